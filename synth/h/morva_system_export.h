//------------------------------------------------------------------------------
// morva_system_export.h
// The chief public header: including it alone gives a front end the whole public API
// and the export macro.
//------------------------------------------------------------------------------
#pragma once

#include "morva_export.h"

#include "morva_big_int.h"
#include "morva_ddm_wrapper.h"
#include "morva_elab_info_core.h"
#include "morva_elab_types.h"
#include "morva_msgs.h"
#include "morva_port_info.h"
#include "morva_pragma_lexer.h"
#include "morva_pragma_parser.h"
#include "morva_proc_info.h"
#include "morva_root.h"
#include "morva_sgate_netlist_info.h"
#include "morva_string_table.h"
#include "morva_utility.h"
#include "morva_value.h"
