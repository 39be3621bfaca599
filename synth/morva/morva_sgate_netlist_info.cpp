// Gate-level netlist and state-machine information, group equality, the netlist clone
// information and the cloning settings.
#include "morva_sgate_netlist_info.h"

#include "morva_internal_error.h"
#include "morva_process_info.h"
#include "morva_string_table.h"

#include "cfg/cfg.h"

#include <algorithm>
#include <cstring>

// Keeps the boundary pins of a netlist, the interned name of a state machine, the data a netlist
// clone needs and the switches that permit cloning. Pins live in a vector with a parallel vector
// of buffer flags; name lookups go through two indexes, exact and folded, each filled from the
// pins when it is found empty. Removing a pin therefore has to keep the vectors in step and the
// indexes free of that pin. The cloning switches are read once and then cached for the life of the
// process.
MORVA_UNIT_REGISTRATION()

//------------------------------------------------------------------------------
// Group equality
//------------------------------------------------------------------------------

bool operator==(const MORVA_GROUP_TYPE& lhs, const MORVA_GROUP_TYPE& rhs) {
  if (lhs.m_count != rhs.m_count)
    return false;
  // With equal counts of zero or less no range takes part, so the vectors are not looked at,
  // whatever they hold.
  if (lhs.m_count <= 0)
    return true;
  // Only the first m_count ranges take part; a vector shorter than the count compares as
  // far as both reach and must be as long as the other there.
  const std::size_t count = static_cast<std::size_t>(lhs.m_count);
  // With a count of 3, vectors of 2 and 5 ranges clamp to 2 and 3 and differ, while vectors of 4
  // and 5 both clamp to 3 and compare their first three ranges.
  const std::size_t lhs_size = std::min(count, lhs.m_ranges.size());
  const std::size_t rhs_size = std::min(count, rhs.m_ranges.size());
  return lhs_size == rhs_size &&
         std::equal(lhs.m_ranges.begin(), lhs.m_ranges.begin() + lhs_size, rhs.m_ranges.begin());
}

//------------------------------------------------------------------------------
// Netlist information
//------------------------------------------------------------------------------

MORVA_SGATE_NETLIST_INFO::~MORVA_SGATE_NETLIST_INFO() = default;

void MORVA_SGATE_NETLIST_INFO::insert_boundary_pin(CDB_SGATE_IO* pin, bool is_buffer) {
  MORVA_ASSERT_TEXT(pin != nullptr, "pin != NULL");
  // The flag at a position belongs to the pin at the same position, so both vectors must grow and
  // shrink together.
  m_pins.push_back(pin);
  m_is_buffer.push_back(is_buffer);
}

void MORVA_SGATE_NETLIST_INFO::remove_boundary_pin(CDB_SGATE_IO* pin_to_remove) {
  MORVA_ASSERT_TEXT(pin_to_remove != nullptr, "pin_to_remove != NULL");
  auto flag = m_is_buffer.begin();
  for (auto pin = m_pins.begin(); pin != m_pins.end(); ++pin, ++flag) {
    MORVA_ASSERT_TEXT(*pin != nullptr, "pin != NULL");
    if (*pin != pin_to_remove)
      continue;
    // Both iterators stand at the same position, which removes the pin together with its own flag.
    // The erases invalidate them, so the loop must end right after.
    m_pins.erase(pin);
    m_is_buffer.erase(flag);
    break;
  }
  // A pin inserted twice is still listed after one removal. Otherwise an index that holds it
  // is dropped, to be built again from the remaining pins on its next lookup: the removed pin
  // is never handed out (its netlist may free it), and a namesake it shadowed under the
  // index's ordering is found again.
  if (std::find(m_pins.begin(), m_pins.end(), pin_to_remove) != m_pins.end())
    return;
  // Generic because the two indexes have different types. It compares pins by address, not by
  // name, so an index that holds only a namesake is kept.
  auto drop_if_holding = [pin_to_remove](auto& index) {
    for (const auto& entry : index)
      if (entry.second == pin_to_remove) {
        index.clear();
        // Clearing destroys the entries the loop is walking, so the lambda must leave at once.
        return;
      }
  };
  drop_if_holding(m_exact_index);
  drop_if_holding(m_folded_index);
}

template <typename INDEX>
CDB_SGATE_IO* MORVA_SGATE_NETLIST_INFO::find_in_index(INDEX& index, const char* name) {
  // Empty stands for not built. The caller has already turned away a netlist without pins, so a
  // build enters at least one.
  if (index.empty()) {
    for (CDB_SGATE_IO* pin : m_pins) {
      MORVA_ASSERT_TEXT(pin != nullptr, "pin != NULL");
      index.emplace(pin->get_name(), pin); // the first of equal names stays
    }
  }
  auto found = index.find(name);
  return found == index.end() ? nullptr : found->second;
}

CDB_SGATE_IO* MORVA_SGATE_NETLIST_INFO::get_boundary_pin(const char* name, bool case_sensitive) {
  // A null name must not reach the indexes, whose lookup needs a text to compare.
  if (m_pins.empty() || !name)
    return nullptr;
  return case_sensitive ? find_in_index(m_exact_index, name) : find_in_index(m_folded_index, name);
}

//------------------------------------------------------------------------------
// State-machine information
//------------------------------------------------------------------------------

MORVA_STATE_MACHINE_INFO::~MORVA_STATE_MACHINE_INFO() = default;

void MORVA_STATE_MACHINE_INFO::set_machine_name(const char* name) {
  // Checked before the null test, so once a name is set even a call with null is an internal
  // error. A null name on an unnamed machine leaves it unnamed, and a later call may still set it.
  MORVA_ASSERT_TEXT(m_machine_name == nullptr, "Cannot set Machine Name twice");
  if (!name)
    return;
  MORVA_ASSERT(morva_global_proc_info != nullptr);
  // The pointer refers to the table's own characters: it is not freed here and is valid only while
  // the string table lives. The library must be initialized before a name is set.
  m_machine_name = morva_global_proc_info->extractor_str_tbl->find_string(name, std::strlen(name));
}

//------------------------------------------------------------------------------
// Clone information
//------------------------------------------------------------------------------

NL_CLONE_INFO::~NL_CLONE_INFO() = default;

NL_CLONE_INFO* NL_CLONE_INFO::clone() {
  return nullptr;
}

NL_CLONE_INFO_CORE::NL_CLONE_INFO_CORE(
    CDB_SGATE_NETLIST* netlist, MORVA_STRING_TABLE* string_table,
    MORVA_MSG_LOCATION_MAP* msg_location_map, std::shared_ptr<MORVA_GROUP_MAP> group_map,
    std::shared_ptr<MORVA_ASGN_LIST> asgn_list,
    std::shared_ptr<MORVA_VERIFIC_ONLY_ASGN_LIST> verific_only_list,
    std::shared_ptr<MORVA_INVALID_ASGN_LIST> invalid_list,
    std::shared_ptr<MORVA_STRING_LIST> additional_source_list,
    std::shared_ptr<MORVA_DEFAULT_VALUE_LIST> default_value_list,
    std::shared_ptr<MORVA_RENAME_MAP> rename_map, const std::list<const char*>* used_port_list,
    const bool* used_ordered_port_array, const std::list<MORVA_PORT_ENTRY>* port_entry_list,
    std::shared_ptr<MORVA_STRING_LIST> additional_dependency_list,
    std::shared_ptr<MORVA_PARAM_OPTION_LIST> relevant_parameter_list)
    : m_netlist(netlist), m_string_table(string_table), m_msg_location_map(msg_location_map),
      m_group_map(std::move(group_map)), m_asgn_list(std::move(asgn_list)),
      m_verific_only_list(std::move(verific_only_list)), m_invalid_list(std::move(invalid_list)),
      m_additional_source_list(std::move(additional_source_list)),
      m_default_value_list(std::move(default_value_list)), m_rename_map(std::move(rename_map)),
      m_used_ordered_port_array(used_ordered_port_array),
      m_additional_dependency_list(std::move(additional_dependency_list)),
      m_relevant_parameter_list(std::move(relevant_parameter_list)) {
  // A null list leaves the member empty. Only the list of pointers is copied, not the port names,
  // so their characters must stay valid for as long as the list is read.
  if (used_port_list)
    m_used_port_list = *used_port_list;
  if (port_entry_list)
    m_port_entry_list = *port_entry_list;
  // The caller's group map and default-value list now belong to the clone informations.
  morva_adopt_callers_object(m_group_map);
  morva_adopt_callers_object(m_default_value_list);
}

NL_CLONE_INFO_CORE::~NL_CLONE_INFO_CORE() = default;

NL_CLONE_INFO* NL_CLONE_INFO_CORE::clone() {
  // The copy is allocated with new and handed out as a raw pointer, so the caller has to see to
  // its deletion.
  return new NL_CLONE_INFO_CORE(*this);
}

//------------------------------------------------------------------------------
// Cloning settings
//------------------------------------------------------------------------------

namespace {
constexpr const char* TOLVA_CLONE_SWITCH = "tolva_clone_netlists";
constexpr const char* GENERIC_CLONE_SWITCH = "kis_clone_generic_netlists";
} // namespace

bool morva_decide_may_clone_nets(const MORVA_SWITCH_READER& read_switch) {
  // Either switch is enough. The generic one is read only when the first is off.
  return read_switch(TOLVA_CLONE_SWITCH, true) || read_switch(GENERIC_CLONE_SWITCH, true);
}

bool sutil_tolva_cloning_enabled() {
  // Read at the first call; a setting changed later has no effect in this process.
  static const bool enabled = cfg_is_on(TOLVA_CLONE_SWITCH, true);
  return enabled;
}

bool sutil_generic_cloning_enabled() {
  static const bool enabled = cfg_is_on(GENERIC_CLONE_SWITCH, true);
  return enabled;
}

bool sutil_may_clone_nets() {
  // Routes each switch name to its cached getter instead of reading the configuration again, so
  // this answer cannot disagree with the two functions above. The default passed along is ignored,
  // since the getters supply their own.
  static const bool may_clone = morva_decide_may_clone_nets([](const char* name, bool) {
    return std::strcmp(name, TOLVA_CLONE_SWITCH) == 0 ? sutil_tolva_cloning_enabled()
                                                      : sutil_generic_cloning_enabled();
  });
  return may_clone;
}
