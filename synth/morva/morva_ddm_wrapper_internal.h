//------------------------------------------------------------------------------
// morva_ddm_wrapper_internal.h
// What the units of the database bridge share: the internal-error report under the one
// source name of the bridge, and the find-or-create of wrappers.
//------------------------------------------------------------------------------
#pragma once

#include "morva_ddm_wrapper.h"
#include "morva_internal_error.h"

/// The bridge is split into several units; its internal errors all carry one source name.
#define MORVA_DDM_INTERNAL_ERROR(text)                                                             \
  MSG_INTERNAL_ERROR::report((text), "MORVA", "morva_ddm_wrapper.cpp", __LINE__)

/// Checks `condition`; when it fails, reports `text` as the bridge's internal error.
#define MORVA_DDM_ASSERT(condition, text)                                                          \
  do {                                                                                             \
    if (!(condition))                                                                              \
      MORVA_DDM_INTERNAL_ERROR(text);                                                              \
  } while (0)

/// The enrolled wrapper of `entity`, or a new one of the variant W (which enrols itself).
template <typename W, typename OBJ>
MORVA_ENTITY* morva_find_or_create_entity(OBJ* entity) {
  if (MORVA_ENTITY* found = MORVA_DDM_WRAPPER::find_base_ent_wrp(entity))
    return found;
  return new W(entity);
}

/// The enrolled wrapper of `file`, or a new one of the variant W.
template <typename W, typename OBJ>
MORVA_SRC_FILE* morva_find_or_create_src_file(OBJ* file) {
  if (MORVA_SRC_FILE* found = MORVA_DDM_WRAPPER::find_base_sf_wrp(file))
    return found;
  return new W(file);
}
