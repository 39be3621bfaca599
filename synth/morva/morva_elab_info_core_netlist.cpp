// The elaboration context's gate-level netlist services: boundary pins, group names, and
// the clone information through which its results pass to another context.
#include "morva_elab_info_core.h"

#include "morva_internal_error.h"
#include "morva_sgate_netlist_info.h"
#include "morva_string_table.h"

#include "cdb/cdb_sgate.h"

#include <cstring>
#include <vector>

MORVA_UNIT_REGISTRATION()

void MORVA_ELAB_INFO_CORE::insert_boundary_pin_from_lsb(CDB_SGATE_NETLIST* netlist,
                                                        CDB_SGATE_IO* pin,
                                                        DEFAULT_VALUE default_value,
                                                        bool is_buffer) const {
  MORVA_ASSERT_TEXT(netlist != nullptr, "netlist != NULL");
  MORVA_SGATE_NETLIST_INFO* netlist_info = nullptr;
  if (CDB_SGATE_NETLIST_INFO* attached = netlist->get_info()) {
    netlist_info = attached->dynamic_cast_to_MORVA_SGATE_NETLIST_INFO();
    MORVA_ASSERT_TEXT(netlist_info != nullptr, "netlist_info != NULL");
  } else {
    netlist_info = new MORVA_SGATE_NETLIST_INFO;
    netlist->set_info(netlist_info); // the netlist owns it from now on
  }
  netlist_info->insert_boundary_pin(pin, is_buffer);
  MORVA_ASSERT_TEXT(m_default_value_list != nullptr, "m_default_value_list != NULL");
  m_default_value_list->push_back(default_value);
}

void MORVA_ELAB_INFO_CORE::register_group_name(
    const char* name, int count, const std::vector<std::pair<int, int>>& ranges) const {
  MORVA_ASSERT(m_group_map != nullptr);
  MORVA_ASSERT_TEXT(name != nullptr, "Name is empty");
  (*m_group_map)[intern(name)] = MORVA_GROUP_TYPE{count, ranges};
}

NL_CLONE_INFO* MORVA_ELAB_INFO_CORE::get_clone_info() {
  return new NL_CLONE_INFO_CORE(nullptr, m_string_table, m_msg_location_map, m_group_map,
                                m_asgn_list, m_verific_only_asgn_list, m_invalid_asgn_list,
                                m_additional_source_list, m_default_value_list, m_rename_map,
                                &m_used_port_list, m_used_ordered_port_array, &m_port_entry_list,
                                m_additional_dependency_list, m_relevant_parameter_list);
}

void MORVA_ELAB_INFO_CORE::set_clone_info(NL_CLONE_INFO* info) {
  auto* core = dynamic_cast<NL_CLONE_INFO_CORE*>(info);
  MORVA_ASSERT_TEXT(core != nullptr, "clone_info != NULL");
  // Recorded again from a snapshot: the info's list may be this context's own, which
  // register_relevant_parameter appends to.
  if (const std::shared_ptr<MORVA_PARAM_OPTION_LIST>& relevant =
          core->get_relevant_parameter_list()) {
    std::vector<PARAM_OPTION_SET> snapshot;
    for (const std::unique_ptr<PARAM_OPTION_SET>& parameter : *relevant)
      snapshot.push_back(*parameter);
    for (const PARAM_OPTION_SET& parameter : snapshot)
      register_relevant_parameter(parameter.m_name.c_str(), parameter.m_value.c_str(),
                                  parameter.m_type, parameter.m_flag, false);
  }
  // From now on the context shares the info's lists; what it held before is let go and
  // freed only when nobody else holds it.
  m_string_table = core->get_string_table();
  m_msg_location_map = core->get_msg_location_map();
  m_group_map = core->get_group_map();
  m_asgn_list = core->get_asgn_list();
  m_verific_only_asgn_list = core->get_verific_only_asgn_list();
  m_invalid_asgn_list = core->get_invalid_asgn_list();
  m_additional_source_list = core->get_additional_source_list();
  m_default_value_list = core->get_default_value_list();
  m_rename_map = core->get_rename_map();
}
