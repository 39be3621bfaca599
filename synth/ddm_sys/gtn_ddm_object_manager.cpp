// The library's instantiations of the object index, one per kind of identifier.
#include "gtn_ddm_object_managers.h"

#include "morva_internal_error.h"

MORVA_UNIT_REGISTRATION()

template class GTN_DDM_OBJECT_MANAGER<DDM_SOURCE_FILE, GTN_SOURCE_FILE_ID,
                                      GTN_DDM_SOURCE_FILE_RANGE>;
template class GTN_DDM_OBJECT_MANAGER<DDM_ENTITY, GTN_ENTITY_ID, GTN_DDM_ENTITY_RANGE>;
template class GTN_DDM_OBJECT_MANAGER<DDM_ENTITY, GTN_LOWER_CASE_ENTITY_ID, GTN_DDM_ENTITY_RANGE>;
