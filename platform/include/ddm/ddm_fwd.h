//------------------------------------------------------------------------------
// ddm_fwd.h
// Declarations of the design data model's object types, for code that only names them.
//------------------------------------------------------------------------------
#pragma once

class DDM_DB;
class DDM_ENTITY;
class DDM_SOURCE_FILE;
class DDM_MODULE;
class DDM_INSTANCE;
class DDM_HIER_INSTANCE;
class DDM_UNFOLDED_INSTANCE;
class DDM_CONSTRAINT_STMT;
class DDM_CONSTRAINT_ARG;
class DDM_CONSTRAINT_COLLECTION;
class DDM_PROPERTY_VALUE;
// Netlist objects the stand-in does not model beyond their names.
class DDM_INST_PORT;
class DDM_INSTANCE_BUS;
class DDM_NET;
class DDM_NET_BUS;
class DDM_PORT;
class DDM_PORT_BUS;
class DDM_INTERFACE;
class DDM_INTERFACE_BUS;
class DDM_INTF_NET;
class DDM_INTF_NET_SEGMENT;
class DDM_INST_INTERFACE;
class DDM_RELATIVE_OBJECT;
class DDM_SDC_CLOCK;
