//------------------------------------------------------------------------------
// morva_elab_info_core.h
// The library's elaboration context: what an elaborator knows about the entity it
// elaborates and what it reports back (parameters, assignments, pins, names, clones).
//------------------------------------------------------------------------------
#pragma once

#include "morva_elab_types.h"
#include "morva_export.h"
#include "morva_root.h"

#include "dms/dms_manager.h"

#include <boost/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class HDB_COMPONENT_SCHEMA;

/// The process-wide scratch text in which generated names and parameter literals are
/// built; shared by every context and emptied after each use.
MORVA_EXPORT extern std::string morva_temp_buffer;

/// The built-in value of rv2 parameter `name` (matched exactly): the facade's device-family
/// user text for "DEVICE_FAMILY", else the defaults of "STYLE", "OPTIMIZE_FOR_SPEED",
/// "CARRY_CHAIN", "CASCADE_CHAIN" and "ENABLE_CLK_LATENCY". On a match `value` and, when
/// asked for, `matched_name` receive the value and the name, and the result is true;
/// otherwise both are left as they were.
MORVA_EXPORT bool morva_get_rv2_parameter_value(const char* name,
                                                boost::optional<std::string>& value,
                                                CMP_FACADE* facade, std::string* matched_name);

/// The elaboration context of one entity (one module, one instance of it).
///
/// Invariants:
///  - every text the context stores is interned in its string table, except the rename
///    records' texts and the additional sources and dependencies (copied);
///  - is-top-entity is true exactly when the context has no gate-level component (in the
///    hierarchy-database flow) or no module (in the design-data-model flow);
///  - the full-design-data-model flag is set exactly by initialize_for_ddm.
///
/// Ownership (see morva_elab_types.h for the sharing scheme):
///  - the lists the context creates (assignments, invalid and parser-only assignments,
///    rename map, additional sources and dependencies, relevant parameters) are held in
///    shared ownership with copies of the context and with clone informations; each is
///    freed by its last holder, so no list is freed twice or used after it was freed,
///    whether or not a clone information is taken and whatever the cloning settings;
///  - the assignment list's holders also own the text locations its records carry (copies
///    the context made); an exported list is given: it and its locations are the caller's;
///  - the group map and the default-value list stay the caller's until a clone
///    information is taken; from then on the clone informations and the contexts holding
///    them own them;
///  - the component schema is owned; a copy of the context gets a copy of the schema;
///  - the message-location map, the used ordered-port array and every database object are
///    the caller's.
class MORVA_EXPORT MORVA_ELAB_INFO_CORE : public MORVA_ELABORATE_INFO {
public:
  /// Bits of the mode flags. 1 and 2 steer component-parameter matching; the front ends
  /// use the others.
  enum MODE : std::uint32_t {
    MODE_NONE = 0,
    MODE_MATCH_COMPONENT_PARAMETERS_FOLDED = 1, ///< component parameters by folded name
    MODE_MATCH_COMPONENT_PARAMETERS_EXACT = 2,  ///< component parameters by exact name
  };

  /// @name Construction and initialization
  /// @{
  /// Every member at its initial value; makes sure morva_temp_buffer holds 2048 characters.
  MORVA_ELAB_INFO_CORE();
  /// Copies every member; lists are shared with `other`, the component schema is copied.
  MORVA_ELAB_INFO_CORE(const MORVA_ELAB_INFO_CORE& other);
  MORVA_ELAB_INFO_CORE& operator=(const MORVA_ELAB_INFO_CORE&) = delete;
  /// Destroys the context; every shared list is freed by its last holder.
  ~MORVA_ELAB_INFO_CORE() override;

  /// Hierarchy-database flow. The maps, the default-value list and every object stay the
  /// caller's.
  void initialize(MORVA_ENTITY* entity, HDB_INSTANCE_NAME* iname, CDB_SGATE_COMPONENT* comp,
                  MORVA_MSG_LOCATION_MAP* msg_location_map, MORVA_GROUP_MAP* group_map,
                  HDB_NAMESPACE* action_pt_inst, MORVA_STRING_TABLE* string_table,
                  CMP_FACADE* facade, MORVA_DEFAULT_VALUE_LIST* default_value_list,
                  HDB_NAMESPACE* root_cap_inst);
  /// Design-data-model flow; the facade is the process's compiler facade.
  void initialize_for_ddm(MORVA_ENTITY* entity, DDM_MODULE* module,
                          MORVA_MSG_LOCATION_MAP* msg_location_map, MORVA_GROUP_MAP* group_map,
                          MORVA_STRING_TABLE* string_table,
                          MORVA_DEFAULT_VALUE_LIST* default_value_list,
                          HDB_NAMESPACE* root_cap_inst, DDMX_CONNECTIVITY_UTIL* conn_util);
  /// @}

  /// @name Entity, scopes and databases
  /// @{
  MORVA_ENTITY* get_entity() const override { return m_entity; }
  void set_entity(MORVA_ENTITY* entity) override { m_entity = entity; }
  HDB_NAMESPACE* get_action_pt_inst() const override { return m_action_pt_inst; }
  HDB_NAMESPACE* get_root_cap_inst() const override { return m_root_cap_inst; }
  CMP_FACADE* get_facade() override { return m_facade; }
  HDB_INSTANCE_NAME* get_iname() const override { return m_iname; }
  /// The instance name's short hierarchy path (empty without an instance name).
  const std::string& get_hpath() const { return m_hpath; }
  MORVA_STRING_TABLE* get_string_table() const override { return m_string_table; }
  CDB_SGATE_HIERARCHY* get_sgate_hierarchy() const override { return m_sgate_hierarchy; }
  void set_sgate_hierarchy(CDB_SGATE_HIERARCHY* hierarchy) override {
    m_sgate_hierarchy = hierarchy;
  }
  CDB_SGATE_COMPONENT* get_sgate_comp() const override { return m_sgate_comp; }
  CDB_SGATE_COMPONENT* get_sgate_parent_comp() const override { return m_sgate_parent_comp; }
  void set_sgate_parent_comp(CDB_SGATE_COMPONENT* component) override {
    m_sgate_parent_comp = component;
  }
  HDB_COMPONENT_SCHEMA* get_curr_comp_schema() const override { return m_curr_comp_schema.get(); }
  /// Hands the component schema to the caller and clears the member.
  std::unique_ptr<HDB_COMPONENT_SCHEMA> release_curr_comp_schema();
  void set_dms_design(DMS_DESIGN_HANDLE design) override;
  DMS_DESIGN_HANDLE get_dms_design() const override;
  DDM_DB* get_ddm_db() override { return m_ddm_db; }
  void set_ddm_db(DDM_DB* db) override { m_ddm_db = db; }
  DDM_MODULE* get_ddm_module() const override { return m_ddm_module; }
  void set_current_ddm_module(DDM_MODULE* module) override { m_ddm_module = module; }
  const std::vector<DDM_MODULE*>& get_new_ddm_modules() const override { return m_new_ddm_modules; }
  void add_new_ddm_module(DDM_MODULE* module) override { m_new_ddm_modules.push_back(module); }
  DDMX_CONNECTIVITY_UTIL* get_ddmx_conn_util() override { return m_ddmx_conn_util; }
  bool get_is_full_ddm_flow() const override { return m_is_full_ddm_flow; }
  /// @}

  /// @name Elaboration state
  /// @{
  void set_successful(bool successful) override { m_successful = successful; }
  /// Whether the front end marked the elaboration successful.
  bool is_successful() const { return m_successful; }
  void set_is_primitive() override { m_is_primitive = true; }
  /// Whether the entity was marked a primitive.
  bool get_is_primitive() const { return m_is_primitive; }
  bool get_is_top_entity() const override { return m_is_top_entity; }
  bool is_all_port_used() const override { return m_is_top_entity; }
  const std::list<const char*>& get_used_port_list() const override { return m_used_port_list; }
  /// Replaces the used ports by copies of `ports`' elements.
  void set_used_port_list(const std::list<const char*>& ports) { m_used_port_list = ports; }
  const bool* get_used_ordered_port_array() const override { return m_used_ordered_port_array; }
  /// Sets the used ordered-port array (the caller's).
  void set_used_ordered_port_array(bool* array) { m_used_ordered_port_array = array; }
  int get_ordered_port_size() const override { return m_ordered_port_size; }
  /// Sets the size of the used ordered-port array.
  void set_ordered_port_size(int size) { m_ordered_port_size = size; }
  const std::list<MORVA_PORT_ENTRY>& get_port_entry_list() const override {
    return m_port_entry_list;
  }
  /// Replaces the port entries by copies of `entries`.
  void set_port_entry_list(const std::list<MORVA_PORT_ENTRY>& entries) {
    m_port_entry_list = entries;
  }
  /// Adds the MODE bits of `flags`.
  void set_flag(std::uint32_t flags) { m_mode_flags |= flags; }
  /// True when every MODE bit of `flags` is set.
  bool check_flag(std::uint32_t flags) const { return (m_mode_flags & flags) == flags; }
  void set_flow_state(int state) override { m_flow_state = state; }
  int get_flow_state() const override { return m_flow_state; }
  bool is_processing_non_user_hier() override { return m_processing_non_user_hier; }
  void set_processing_non_user_hier(bool processing) override {
    m_processing_non_user_hier = processing;
  }
  /// @}

  /// @name Computed queries
  /// @{
  const char* get_architecture() const override;
  HDB_SOURCE_COMPONENT_COL* get_source_components() const override;
  std::string get_project_name() const override;
  FIO_PATH get_project_path() const override;
  bool is_create_vhdl_file() const override;
  bool is_create_verilog_file() const override;
  bool is_create_xml_interface_file() const override;
  bool get_generate_sgate_netlist() const override { return true; }
  /// @}

  /// @name Services
  /// @{
  /// Records where `name` comes from; the map then owns `location` and frees the one it
  /// replaces. A null name is the internal error "Name is empty".
  void register_msg_location(const char* name, MSG_LOCATION_SCHEMA* location) const override;
  void post_msg(MSG_POST** post) override;
  const char* generate_string_name(const char* path, const char* prefix, const char* suffix,
                                   int index1, int index2, int kind) override;
  /// @}

  /// @name Parameters
  /// @{
  const char* get_parameter_value(const char* name, int position, ACF_VARIABLE_TYPE_ENUM* out_type,
                                  std::string* out_origin) const override;
  /// Where the setting of parameter `name` was made; empty when that cannot be told.
  std::string get_parameter_origin(const char* name) const;
  bool check_parameter_values_legality(const char* value, ACF_VARIABLE_TYPE_ENUM type) override;
  /// Optional sign (when allowed), then decimal digits; the empty text passes.
  static bool check_integer_parameter(const char* text, bool allow_sign);
  /// Digits below `radix` ('X' also with radix 2), no sign or prefix; empty passes.
  static bool check_based_number_parameter(const char* text, int radix);
  /// Optional sign (when allowed), digits, one point, exponents with a sign; empty passes.
  static bool check_float_parameter(const char* text, bool allow_sign);
  /// One of 0 1 x X z Z, alone or between apostrophes.
  static bool check_unsized_bit_literal_parameter(const char* text);
  void register_relevant_parameter(const char* name, const char* value, ACF_VARIABLE_TYPE_ENUM type,
                                   bool flag, bool second_flag) const override;
  /// @}

  /// @name Assignments
  /// @{
  HDB_OPTION* get_assignment(ACF_VARIABLE_TYPE_ENUM setting) const override;
  HDB_OPTION* get_global_assignment(ACF_SECTION_TYPE_ENUM section,
                                    ACF_VARIABLE_TYPE_ENUM setting) const override;
  void register_assignment(const char* name, ACF_VARIABLE_TYPE_ENUM setting, const char* value,
                           MSG_LOCATION_SCHEMA* location) override;
  void register_entity_assignment(ACF_VARIABLE_TYPE_ENUM setting, const char* value,
                                  MSG_LOCATION_SCHEMA* location) override;
  bool register_entity_internal_option(const char* text, MSG_LOCATION_SCHEMA* location,
                                       MORVA_ASGN_LIST* out_list) override;
  bool register_instance_internal_option(const char* instance, const char* text,
                                         MSG_LOCATION_SCHEMA* location,
                                         MORVA_ASGN_LIST* out_list) override;
  /// Parses `text` into `list`; on a parse failure `list` is emptied. True when it parsed.
  bool parse_internal_option(const char* text, MORVA_ASGN_LIST* list,
                             MSG_LOCATION_SCHEMA* location);
  bool register_invalid_assignment(const char* name, const char* value,
                                   MSG_LOCATION_SCHEMA* location,
                                   MORVA_INVALID_ASSIGNMENT_REASON reason,
                                   const char* detail) override;
  void register_verific_only_assignment(const char* name, const char* value,
                                        MSG_LOCATION_SCHEMA* location, const char* detail) override;
  void register_edif_rename_info(const char* first, const char* key, const char* second,
                                 const char* third) override;
  void register_additional_source(const char* source) override;
  void register_additional_dependency(const char* dependency) override;
  /// @}

  /// @name Export and collected lists
  /// @{
  /// Hands the assignment list over (null when nothing was registered since the context
  /// was initialized or last exported) and clears the context's list. The list and its
  /// records' locations belong to the caller from then on and outlive the context, its
  /// copies and its clone informations; the caller frees them once, with
  /// morva_delete_asgn_list (or MORVA_ASGN_LIST_PTR), or by deleting each record's location
  /// and then the list. Copies and clone informations that share the context's list keep
  /// their own records: the caller then gets copies with locations of its own.
  MORVA_ASGN_LIST* export_assignment();
  /// The assignment list in shared ownership (null before the first registration), for a
  /// caller that reads it while the context keeps collecting, or after it is gone. Its
  /// holders free the list, its records and their locations when the last of them lets go;
  /// nobody deletes it directly.
  std::shared_ptr<MORVA_ASGN_LIST> share_assignment() const { return m_asgn_list; }
  /// Hands the additional sources to the caller (null when there are none) and clears the
  /// context's list. A clone information that holds the list keeps its own entries.
  std::unique_ptr<MORVA_STRING_LIST> export_additional_source();
  /// True when a dependency was registered.
  bool has_additional_dependencies() const;
  /// Iteration over the dependencies; internal error when none were ever registered.
  MORVA_STRING_LIST::const_iterator get_additional_dependencies_iter_begin() const;
  MORVA_STRING_LIST::const_iterator get_additional_dependencies_iter_end() const;
  const MORVA_INVALID_ASGN_LIST* get_invalid_asgn_list() const override {
    return m_invalid_asgn_list.get();
  }
  /// The parser-only assignments, or null.
  const MORVA_VERIFIC_ONLY_ASGN_LIST* get_verific_only_asgn_list() const {
    return m_verific_only_asgn_list.get();
  }
  /// The rename map, or null.
  const MORVA_RENAME_MAP* get_rename_map() const { return m_rename_map.get(); }
  /// The relevant parameters, or null before the first initialization.
  const MORVA_PARAM_OPTION_LIST* get_relevant_parameter_list() const {
    return m_relevant_parameter_list.get();
  }
  /// The group map, or null.
  MORVA_GROUP_MAP* get_group_map() const { return m_group_map.get(); }
  /// The default-value list, or null.
  MORVA_DEFAULT_VALUE_LIST* get_default_value_list() const { return m_default_value_list.get(); }
  std::unordered_map<std::string, std::string>
  get_kdb_file_partition_assignment_cache() const override;
  /// Replaces the partition-assignment cache.
  void set_kdb_file_partition_assignment_cache(std::unordered_map<std::string, std::string> cache);
  /// @}

  /// @name Gate-level netlist information and cloning
  /// @{
  void insert_boundary_pin_from_lsb(CDB_SGATE_NETLIST* netlist, CDB_SGATE_IO* pin,
                                    DEFAULT_VALUE default_value, bool is_buffer) const override;
  /// Records group `name` in the group map. A null name is the internal error
  /// "Name is empty".
  void register_group_name(const char* name, int count,
                           const std::vector<std::pair<int, int>>& ranges) const override;
  /// A new NL_CLONE_INFO_CORE (the caller owns it) sharing this context's lists.
  NL_CLONE_INFO* get_clone_info() override;
  /// Records the info's relevant parameters again and works on its lists from now on.
  void set_clone_info(NL_CLONE_INFO* info) override;
  /// @}

private:
  // A uniquely owned object that is deep-copied along with its holder.
  template <typename T>
  class COPIED_OWNER {
  public:
    COPIED_OWNER() = default;
    COPIED_OWNER(const COPIED_OWNER& other)
        : m_object(other.m_object ? std::make_unique<T>(*other.m_object) : nullptr) {}
    COPIED_OWNER& operator=(const COPIED_OWNER&) = delete;
    T* get() const { return m_object.get(); }
    void reset(T* object) { m_object.reset(object); }
    std::unique_ptr<T> release() { return std::move(m_object); }

  private:
    std::unique_ptr<T> m_object;
  };

  // The part both initializations share.
  void initialize_common(MORVA_ENTITY* entity, MORVA_MSG_LOCATION_MAP* msg_location_map,
                         MORVA_GROUP_MAP* group_map, MORVA_STRING_TABLE* string_table,
                         CMP_FACADE* facade, MORVA_DEFAULT_VALUE_LIST* default_value_list,
                         HDB_NAMESPACE* root_cap_inst);
  // Interns `text` (its first `length` characters) in the context's string table, which
  // must have been given.
  const char* intern(const char* text) const;
  const char* intern(const char* text, std::size_t length) const;
  // The compiler facade, which must have been given.
  const CMP_FACADE& facade() const;
  // Bit `bit` of the facade's flag word.
  bool facade_flag(unsigned bit) const;
  // The entity's design-unit type (the entity must have been given).
  int design_unit_type() const;
  // The design-data-model flow of get_parameter_value.
  const char* get_parameter_value_ddm(const char* name, int position,
                                      ACF_VARIABLE_TYPE_ENUM* out_type,
                                      std::string* out_origin) const;
  // The hierarchy-database flow of get_parameter_value.
  const char* get_parameter_value_hdb(const char* name, int position,
                                      ACF_VARIABLE_TYPE_ENUM* out_type) const;
  // The interned value, or its literal form when the caller does not want the type.
  const char* post_process_param_value_and_type(const char* value, ACF_VARIABLE_TYPE_ENUM type,
                                                ACF_VARIABLE_TYPE_ENUM* out_type) const;
  // Fills the process-wide rv2 set once.
  void initialize_rv2_params() const;
  // The assignment list, created on first use.
  MORVA_ASGN_LIST& asgn_list();
  // A rejected or parser-only assignment record with interned texts.
  template <typename RECORD>
  RECORD make_front_end_record(const char* name, const char* value, MSG_LOCATION_SCHEMA* location,
                               const char* detail) const;
  // Appends `record` with a copy of `location` to `out_list` or the assignment list.
  void append_parsed_record(MORVA_ASGN_TYPE record, MSG_LOCATION_SCHEMA* location,
                            MORVA_ASGN_LIST* out_list);

  bool m_processing_non_user_hier = false;
  MORVA_ENTITY* m_entity = nullptr;
  HDB_NAMESPACE* m_action_pt_inst = nullptr;
  HDB_NAMESPACE* m_root_cap_inst = nullptr;
  CMP_FACADE* m_facade = nullptr;
  HDB_INSTANCE_NAME* m_iname = nullptr;
  std::string m_hpath;
  MORVA_STRING_TABLE* m_string_table = nullptr;
  CDB_SGATE_HIERARCHY* m_sgate_hierarchy = nullptr;
  CDB_SGATE_COMPONENT* m_sgate_comp = nullptr;
  CDB_SGATE_COMPONENT* m_sgate_parent_comp = nullptr;
  COPIED_OWNER<HDB_COMPONENT_SCHEMA> m_curr_comp_schema;
  MORVA_MSG_LOCATION_MAP* m_msg_location_map = nullptr;
  std::shared_ptr<MORVA_GROUP_MAP> m_group_map;
  std::shared_ptr<MORVA_RENAME_MAP> m_rename_map;
  std::shared_ptr<MORVA_ASGN_LIST> m_asgn_list;
  std::shared_ptr<MORVA_INVALID_ASGN_LIST> m_invalid_asgn_list;
  std::shared_ptr<MORVA_VERIFIC_ONLY_ASGN_LIST> m_verific_only_asgn_list;
  bool m_successful = false;
  std::shared_ptr<MORVA_DEFAULT_VALUE_LIST> m_default_value_list;
  std::list<const char*> m_used_port_list;
  bool* m_used_ordered_port_array = nullptr;
  int m_ordered_port_size = 0;
  bool m_is_primitive = false;
  bool m_is_top_entity = true;
  std::list<MORVA_PORT_ENTRY> m_port_entry_list;
  std::uint32_t m_mode_flags = MODE_NONE;
  std::shared_ptr<MORVA_STRING_LIST> m_additional_dependency_list;
  std::shared_ptr<MORVA_STRING_LIST> m_additional_source_list;
  std::shared_ptr<MORVA_PARAM_OPTION_LIST> m_relevant_parameter_list;
  DMS_DESIGN_HANDLE m_dms_design;
  DDM_DB* m_ddm_db = nullptr;
  DDM_MODULE* m_ddm_module = nullptr;
  std::vector<DDM_MODULE*> m_new_ddm_modules;
  DDMX_CONNECTIVITY_UTIL* m_ddmx_conn_util = nullptr;
  std::unordered_map<std::string, std::string> m_kdb_file_partition_assignment_cache;
  bool m_is_full_ddm_flow = false;
  int m_flow_state = 0;
};
