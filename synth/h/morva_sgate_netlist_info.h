//------------------------------------------------------------------------------
// morva_sgate_netlist_info.h
// The library's information objects of gate-level netlists and state machines, the
// netlist clone information, and the settings that decide whether netlists are cloned.
//------------------------------------------------------------------------------
#pragma once

#include "morva_elab_types.h"
#include "morva_export.h"
#include "morva_utility.h"

#include "cdb/cdb_sgate.h"

#include <functional>
#include <list>
#include <map>
#include <memory>

//------------------------------------------------------------------------------
// Netlist information
//------------------------------------------------------------------------------

/// The boundary pins of a gate-level netlist in insertion order, whether each is a buffer,
/// and lookup of the pins by name. Lives in the netlist's information slot.
///
/// Invariants:
///  - the pin list and the buffer-flag list have the same length and run in step;
///  - no pin is owned; the pins belong to the netlist;
///  - each name index is built from the pin list on its first lookup and is not extended
///    afterwards (pins inserted later are reached by iteration only); when two pins have
///    equal names under an index's ordering, the one inserted first stays;
///  - an index never holds a pin that is no longer in the pin list: removing a pin's last
///    entry drops each index holding it, to be built again from the remaining pins on its
///    next lookup, so a lookup never hands out a pin that its netlist may since have freed,
///    and a namesake the removed pin shadowed is found again.
class MORVA_EXPORT MORVA_SGATE_NETLIST_INFO : public CDB_SGATE_NETLIST_INFO {
public:
  using PIN_LIST = std::list<CDB_SGATE_IO*>;
  using FLAG_LIST = std::list<bool>;

  /// @name Construction
  /// @{
  /// An empty information object, not case-sensitive.
  MORVA_SGATE_NETLIST_INFO() = default;
  MORVA_SGATE_NETLIST_INFO(const MORVA_SGATE_NETLIST_INFO&) = delete;
  MORVA_SGATE_NETLIST_INFO& operator=(const MORVA_SGATE_NETLIST_INFO&) = delete;
  /// Destroys the object; the pins are left alone.
  ~MORVA_SGATE_NETLIST_INFO() override;
  /// @}

  /// @name Identification
  /// @{
  /// This object.
  MORVA_SGATE_NETLIST_INFO* dynamic_cast_to_MORVA_SGATE_NETLIST_INFO() override { return this; }
  /// This object.
  const MORVA_SGATE_NETLIST_INFO* dynamic_cast_to_MORVA_SGATE_NETLIST_INFO() const override {
    return this;
  }
  /// @}

  /// @name Boundary pins
  /// @{
  /// Appends `pin` (not null) with its buffer flag.
  void insert_boundary_pin(CDB_SGATE_IO* pin, bool is_buffer);
  /// Removes the first entry of `pin` (not null) and its flag; an absent pin changes
  /// nothing.
  void remove_boundary_pin(CDB_SGATE_IO* pin);
  /// The pin named `name`, matched exactly or ASCII case-insensitively; null when none.
  CDB_SGATE_IO* get_boundary_pin(const char* name, bool case_sensitive);
  /// Iteration over the pins in insertion order.
  PIN_LIST::iterator begin_boundary_pin() { return m_pins.begin(); }
  PIN_LIST::iterator end_boundary_pin() { return m_pins.end(); }
  PIN_LIST::const_iterator begin_boundary_pin() const { return m_pins.begin(); }
  PIN_LIST::const_iterator end_boundary_pin() const { return m_pins.end(); }
  /// Iteration over the buffer flags, in step with the pins.
  FLAG_LIST::const_iterator begin_boundary_pin_is_buffer() const { return m_is_buffer.begin(); }
  FLAG_LIST::const_iterator end_boundary_pin_is_buffer() const { return m_is_buffer.end(); }
  /// @}

  /// @name Case sensitivity (kept for the front ends; the lookups do not read it)
  /// @{
  /// Whether the netlist's names are case-sensitive.
  bool is_case_sensitive() const { return m_is_case_sensitive; }
  /// Sets whether the netlist's names are case-sensitive.
  void set_is_case_sensitive(bool case_sensitive) { m_is_case_sensitive = case_sensitive; }
  /// @}

private:
  template <typename INDEX>
  CDB_SGATE_IO* find_in_index(INDEX& index, const char* name);

  PIN_LIST m_pins;
  FLAG_LIST m_is_buffer;
  bool m_is_case_sensitive = false;
  std::map<const char*, CDB_SGATE_IO*, STL_CASE_SENSITIVE_LESS> m_exact_index;
  std::map<const char*, CDB_SGATE_IO*, STL_CASE_INSENSITIVE_LESS> m_folded_index;
};

//------------------------------------------------------------------------------
// State-machine information
//------------------------------------------------------------------------------

/// A state machine's name, hierarchy name id and original. Lives in the state machine's
/// information slot.
///
/// Invariants: the name, once set, is interned in the process-wide string table and is
/// never set again; the original is not owned.
class MORVA_EXPORT MORVA_STATE_MACHINE_INFO : public CDB_STATE_MACHINE_INFO {
public:
  /// @name Construction
  /// @{
  /// No name, no original.
  MORVA_STATE_MACHINE_INFO() = default;
  MORVA_STATE_MACHINE_INFO(const MORVA_STATE_MACHINE_INFO&) = delete;
  MORVA_STATE_MACHINE_INFO& operator=(const MORVA_STATE_MACHINE_INFO&) = delete;
  /// Destroys the object.
  ~MORVA_STATE_MACHINE_INFO() override;
  /// @}

  /// @name Identification
  /// @{
  /// This object.
  MORVA_STATE_MACHINE_INFO* dynamic_cast_to_MORVA_STATE_MACHINE_INFO() override { return this; }
  /// This object.
  const MORVA_STATE_MACHINE_INFO* dynamic_cast_to_MORVA_STATE_MACHINE_INFO() const override {
    return this;
  }
  /// @}

  /// @name Accessors
  /// @{
  /// The interned machine name, or null.
  const char* get_machine_name() const { return m_machine_name; }
  /// Interns and sets the name once (the library must be initialized); null changes
  /// nothing; a second name is an internal error.
  void set_machine_name(const char* name);
  /// The hierarchy name id (meaningful once set).
  unsigned int get_hier_name_id() const { return m_hier_name_id; }
  /// Sets the hierarchy name id.
  void set_hier_name_id(unsigned int id) { m_hier_name_id = id; }
  /// The machine this one was made from, or null.
  CDB_STATE_MACHINE* get_original() const { return m_original; }
  /// Sets the original (not owned).
  void set_original(CDB_STATE_MACHINE* original) { m_original = original; }
  /// @}

private:
  const char* m_machine_name = nullptr;
  unsigned int m_hier_name_id = 0;
  CDB_STATE_MACHINE* m_original = nullptr;
};

//------------------------------------------------------------------------------
// Clone information
//------------------------------------------------------------------------------

/// What an elaboration context hands on when netlists are cloned.
class MORVA_EXPORT NL_CLONE_INFO {
public:
  NL_CLONE_INFO() = default;
  NL_CLONE_INFO(const NL_CLONE_INFO&) = default;
  NL_CLONE_INFO& operator=(const NL_CLONE_INFO&) = default;
  /// Destroys the information.
  virtual ~NL_CLONE_INFO();
  /// A new copy that the caller owns; the base returns null.
  virtual NL_CLONE_INFO* clone();
};

/// The snapshot of an elaboration context's results.
///
/// Ownership (see morva_elab_types.h): every list and map is held in shared ownership, so
/// the context it came from, clones made by clone() and contexts given it by set_clone_info
/// may all hold it; the last holder frees it, exactly once. The group map and the
/// default-value list, which came from the context's caller, are adopted when the
/// information is created, so the clone informations (and contexts) then own them.
/// The used-port list and the port-entry list are copied in, so they stay valid after the
/// context is gone. The netlist, the string table, the message-location map and the used
/// ordered-port array are not owned.
class MORVA_EXPORT NL_CLONE_INFO_CORE : public NL_CLONE_INFO {
public:
  /// @name Construction
  /// @{
  /// Takes the fifteen members in this order; the used ports and port entries are copied
  /// (null gives empty lists), the group map and the default-value list are adopted.
  NL_CLONE_INFO_CORE(CDB_SGATE_NETLIST* netlist, MORVA_STRING_TABLE* string_table,
                     MORVA_MSG_LOCATION_MAP* msg_location_map,
                     std::shared_ptr<MORVA_GROUP_MAP> group_map,
                     std::shared_ptr<MORVA_ASGN_LIST> asgn_list,
                     std::shared_ptr<MORVA_VERIFIC_ONLY_ASGN_LIST> verific_only_list,
                     std::shared_ptr<MORVA_INVALID_ASGN_LIST> invalid_list,
                     std::shared_ptr<MORVA_STRING_LIST> additional_source_list,
                     std::shared_ptr<MORVA_DEFAULT_VALUE_LIST> default_value_list,
                     std::shared_ptr<MORVA_RENAME_MAP> rename_map,
                     const std::list<const char*>* used_port_list,
                     const bool* used_ordered_port_array,
                     const std::list<MORVA_PORT_ENTRY>* port_entry_list,
                     std::shared_ptr<MORVA_STRING_LIST> additional_dependency_list,
                     std::shared_ptr<MORVA_PARAM_OPTION_LIST> relevant_parameter_list);
  NL_CLONE_INFO_CORE(const NL_CLONE_INFO_CORE&) = default;
  NL_CLONE_INFO_CORE& operator=(const NL_CLONE_INFO_CORE&) = delete;
  /// Lets go of every list; each is freed by its last holder.
  ~NL_CLONE_INFO_CORE() override;
  /// A new information sharing every list with this one.
  NL_CLONE_INFO* clone() override;
  /// @}

  /// @name Members
  /// @{
  CDB_SGATE_NETLIST* get_netlist() const { return m_netlist; }
  MORVA_STRING_TABLE* get_string_table() const { return m_string_table; }
  MORVA_MSG_LOCATION_MAP* get_msg_location_map() const { return m_msg_location_map; }
  const std::shared_ptr<MORVA_GROUP_MAP>& get_group_map() const { return m_group_map; }
  const std::shared_ptr<MORVA_ASGN_LIST>& get_asgn_list() const { return m_asgn_list; }
  const std::shared_ptr<MORVA_VERIFIC_ONLY_ASGN_LIST>& get_verific_only_asgn_list() const {
    return m_verific_only_list;
  }
  const std::shared_ptr<MORVA_INVALID_ASGN_LIST>& get_invalid_asgn_list() const {
    return m_invalid_list;
  }
  const std::shared_ptr<MORVA_STRING_LIST>& get_additional_source_list() const {
    return m_additional_source_list;
  }
  const std::shared_ptr<MORVA_DEFAULT_VALUE_LIST>& get_default_value_list() const {
    return m_default_value_list;
  }
  const std::shared_ptr<MORVA_RENAME_MAP>& get_rename_map() const { return m_rename_map; }
  const std::list<const char*>& get_used_port_list() const { return m_used_port_list; }
  const bool* get_used_ordered_port_array() const { return m_used_ordered_port_array; }
  const std::list<MORVA_PORT_ENTRY>& get_port_entry_list() const { return m_port_entry_list; }
  const std::shared_ptr<MORVA_STRING_LIST>& get_additional_dependency_list() const {
    return m_additional_dependency_list;
  }
  const std::shared_ptr<MORVA_PARAM_OPTION_LIST>& get_relevant_parameter_list() const {
    return m_relevant_parameter_list;
  }
  /// @}

private:
  CDB_SGATE_NETLIST* m_netlist;
  MORVA_STRING_TABLE* m_string_table;
  MORVA_MSG_LOCATION_MAP* m_msg_location_map;
  std::shared_ptr<MORVA_GROUP_MAP> m_group_map;
  std::shared_ptr<MORVA_ASGN_LIST> m_asgn_list;
  std::shared_ptr<MORVA_VERIFIC_ONLY_ASGN_LIST> m_verific_only_list;
  std::shared_ptr<MORVA_INVALID_ASGN_LIST> m_invalid_list;
  std::shared_ptr<MORVA_STRING_LIST> m_additional_source_list;
  std::shared_ptr<MORVA_DEFAULT_VALUE_LIST> m_default_value_list;
  std::shared_ptr<MORVA_RENAME_MAP> m_rename_map;
  std::list<const char*> m_used_port_list;
  const bool* m_used_ordered_port_array;
  std::list<MORVA_PORT_ENTRY> m_port_entry_list;
  std::shared_ptr<MORVA_STRING_LIST> m_additional_dependency_list;
  std::shared_ptr<MORVA_PARAM_OPTION_LIST> m_relevant_parameter_list;
};

//------------------------------------------------------------------------------
// Cloning settings
//------------------------------------------------------------------------------

/// Reads one on/off setting by name with its default.
using MORVA_SWITCH_READER = std::function<bool(const char* name, bool default_value)>;

/// Whether netlists may be cloned: "tolva_clone_netlists" when on, else
/// "kis_clone_generic_netlists" (read only then); both on when unset.
MORVA_EXPORT bool morva_decide_may_clone_nets(const MORVA_SWITCH_READER& read_switch);

/// The setting "tolva_clone_netlists" (on when unset), read once per process.
MORVA_EXPORT bool sutil_tolva_cloning_enabled();
/// The setting "kis_clone_generic_netlists" (on when unset), read once per process.
MORVA_EXPORT bool sutil_generic_cloning_enabled();
/// Whether netlists may be cloned, decided once per process.
MORVA_EXPORT bool sutil_may_clone_nets();
