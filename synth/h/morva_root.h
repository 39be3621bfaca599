//------------------------------------------------------------------------------
// morva_root.h
// The interfaces through which an HDL front end plugs into the library: the analyzer and
// elaborator bases, the analysis information record and the elaboration context interface.
//------------------------------------------------------------------------------
#pragma once

#include "morva_export.h"

#include "acf/acf_types.h"
#include "fio/fio_path.h"
#include "hdb/hdb_source_component_col.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CDB_SGATE_COMPONENT;
class CDB_SGATE_HIERARCHY;
class CDB_SGATE_IO;
class CDB_SGATE_NETLIST;
class CMP_FACADE;
class DDM_DB;
class DDM_MODULE;
class DDMX_CONNECTIVITY_UTIL;
class DMS_DESIGN_HANDLE;
class HDB_COMPONENT_SCHEMA;
class HDB_INSTANCE_NAME;
class HDB_NAMESPACE;
class HDB_OPTION;
class MORVA_ENTITY;
class MORVA_SRC_FILE;
class MORVA_STRING_TABLE;
class MSG_LOCATION_SCHEMA;
class MSG_POST;
class NL_CLONE_INFO;
struct MORVA_ASGN_TYPE;

//------------------------------------------------------------------------------
// Analyzer and elaborator bases
//------------------------------------------------------------------------------

/// Base of a front end's analyzer. No data; copying copies nothing.
class MORVA_EXPORT MORVA_ANALYZER {
public:
  MORVA_ANALYZER() = default;
  MORVA_ANALYZER(const MORVA_ANALYZER&) = default;
  MORVA_ANALYZER& operator=(const MORVA_ANALYZER&) = default;
  /// Destroys the analyzer.
  virtual ~MORVA_ANALYZER();

  /// The analyzer's entry point; its arguments and result are the front end's business,
  /// the library never calls it. Returns true when the analysis succeeded.
  virtual bool analyze() = 0;
};

/// What a front end extracts from a design; the library only passes it by pointer.
class MORVA_EXPORT MORVA_EXTRACT_INFO {
public:
  virtual ~MORVA_EXTRACT_INFO();
};

/// Base of a front end's elaborator. No data; copying copies nothing.
class MORVA_EXPORT MORVA_ELABORATOR {
public:
  MORVA_ELABORATOR() = default;
  MORVA_ELABORATOR(const MORVA_ELABORATOR&) = default;
  MORVA_ELABORATOR& operator=(const MORVA_ELABORATOR&) = default;
  /// Destroys the elaborator.
  virtual ~MORVA_ELABORATOR();

  /// Elaboration driven by extracted information. Front ends that support extraction
  /// override it; the base reports an internal error and does not return.
  virtual bool elaborate(MORVA_EXTRACT_INFO* extract_info);
  /// The elaborator's entry point; the library never calls it. Returns true on success.
  virtual bool elaborate_entity() = 0;
};

//------------------------------------------------------------------------------
// Analysis information
//------------------------------------------------------------------------------

/// How a macro was used; filled and read by front ends, carried by the library.
struct MORVA_MACRO_USAGE {
  int m_use_count = 0;     ///< how many times the macro was expanded
  int m_first_line = 0;    ///< the line of the first use
  std::string m_file_name; ///< the file of the first use
};

/// How a pragma was used; filled and read by front ends, carried by the library.
struct MORVA_PRAGMA_USAGE {
  int m_line = 0;     ///< the line of the pragma
  std::string m_text; ///< the pragma's text
};

/// Describes one analysis run: the file, its includes and dependents, the entities, the
/// compiler facade and the string table.
///
/// Invariants: the record owns none of its nine pointers; its creator keeps every
/// pointed-to object alive at least as long as the record.
class MORVA_EXPORT MORVA_ANALYZE_INFO {
public:
  /// Macro usage by file, then by macro name.
  using MACRO_USAGE_MAP =
      std::map<std::string, std::map<std::string, MORVA_MACRO_USAGE, std::less<>>, std::less<>>;
  /// Pragma usage by file.
  using PRAGMA_USAGE_MAP = std::map<std::string, std::vector<MORVA_PRAGMA_USAGE>>;

  /// @name Construction
  /// @{
  /// Stores the nine pointers in this order; none is owned.
  MORVA_ANALYZE_INFO(std::list<MORVA_ENTITY*>* entities, std::list<std::string>* path,
                     MORVA_SRC_FILE* src, std::list<MORVA_SRC_FILE*>* includes,
                     std::list<MORVA_SRC_FILE*>* dependents, CMP_FACADE* facade,
                     MORVA_STRING_TABLE* string_table, MACRO_USAGE_MAP* macro_usage,
                     PRAGMA_USAGE_MAP* pragma_usage);
  /// @}

  /// @name Plain getters
  /// @{
  /// The entities of the analyzed file.
  std::list<MORVA_ENTITY*>* get_entities() const { return m_entities; }
  /// The search path.
  std::list<std::string>* get_path() const { return m_path; }
  /// The file being analyzed.
  MORVA_SRC_FILE* get_src() const { return m_src; }
  /// The files the analyzed file includes.
  std::list<MORVA_SRC_FILE*>* get_includes() const { return m_includes; }
  /// The files that depend on the analyzed file.
  std::list<MORVA_SRC_FILE*>* get_dependents() const { return m_dependents; }
  /// The string table of the run.
  MORVA_STRING_TABLE* get_string_table() const { return m_string_table; }
  /// The macro usage maps.
  MACRO_USAGE_MAP* get_macro_usage() const { return m_macro_usage; }
  /// The pragma usage map.
  PRAGMA_USAGE_MAP* get_pragma_usage() const { return m_pragma_usage; }
  /// @}

  /// @name Queries answered by the compiler facade (which must be given)
  /// @{
  /// The facade's project name.
  std::string get_project_name() const;
  /// The facade's project path.
  FIO_PATH get_project_path() const;
  /// The facade's action-point instance, where global settings are looked up.
  HDB_NAMESPACE* get_action_pt_inst() const;
  /// Bit 5 of the facade's flag word.
  bool is_create_default_include_file() const;
  /// Bit 6 of the facade's flag word.
  bool is_create_default_instantiation_file() const;
  /// Bit 7 of the facade's flag word.
  bool is_create_default_component_file() const;
  /// Bit 8 of the facade's flag word.
  bool is_create_default_symbol_file() const;
  /// Bit 26 of the facade's flag word.
  bool is_create_xml_interface_file() const;
  /// The option `setting` of the section of kind `section` with the empty identifier in
  /// the action-point instance; null when the instance, the section or the option is
  /// missing.
  HDB_OPTION* get_global_assignment(ACF_SECTION_TYPE_ENUM section,
                                    ACF_VARIABLE_TYPE_ENUM setting) const;
  /// @}

private:
  // The compiler facade; a record made without one is an internal error here.
  const CMP_FACADE& facade() const;
  // Bit `bit` of the facade's flag word.
  bool facade_flag(unsigned bit) const;

  std::list<MORVA_ENTITY*>* m_entities;
  std::list<std::string>* m_path;
  MORVA_SRC_FILE* m_src;
  std::list<MORVA_SRC_FILE*>* m_includes;
  std::list<MORVA_SRC_FILE*>* m_dependents;
  CMP_FACADE* m_facade;
  MORVA_STRING_TABLE* m_string_table;
  MACRO_USAGE_MAP* m_macro_usage;
  PRAGMA_USAGE_MAP* m_pragma_usage;
};

//------------------------------------------------------------------------------
// Elaboration context interface
//------------------------------------------------------------------------------

/// Why the front end rejected an assignment; the values are the front ends' to choose.
enum MORVA_INVALID_ASSIGNMENT_REASON : std::int32_t {
  MORVA_INVALID_ASSIGNMENT_REASON_NONE = 0,
};

/// A record of two machine words written and read by front ends; the library copies it by
/// value and never looks into it.
struct MORVA_PORT_ENTRY {
  const void* m_first = nullptr; ///< the front end's first word
  std::uintptr_t m_second = 0;   ///< the front end's second word
};

/// The per-entity elaboration context as a front end's elaborator sees it. Implemented in
/// the library by MORVA_ELAB_INFO_CORE. No data.
///
/// The 66 operations keep their slot order: 1-60 are pure, 61-66 have default bodies.
class MORVA_EXPORT MORVA_ELABORATE_INFO {
public:
  /// A front end's default-value kind; the library only stores the values, in call order.
  enum DEFAULT_VALUE : int {
    DEFAULT_VALUE_NONE = 0,
  };

  /// One assignment the front end rejected.
  struct MORVA_INVALID_ASSIGNMENT {
    const char* name = nullptr;              ///< interned, always present
    const char* value = nullptr;             ///< interned or null
    MSG_LOCATION_SCHEMA* location = nullptr; ///< not owned
    MORVA_INVALID_ASSIGNMENT_REASON reason = MORVA_INVALID_ASSIGNMENT_REASON_NONE; ///< why
    const char* detail = nullptr; ///< interned or null
  };

  /// One assignment meant only for the HDL parser.
  struct VERIFIC_ONLY_ASSIGNMENT {
    const char* name = nullptr;              ///< interned, always present
    const char* value = nullptr;             ///< interned or null
    MSG_LOCATION_SCHEMA* location = nullptr; ///< not owned
    const char* detail = nullptr;            ///< interned or null
  };

  MORVA_ELABORATE_INFO() = default;
  MORVA_ELABORATE_INFO(const MORVA_ELABORATE_INFO&) = default;
  MORVA_ELABORATE_INFO& operator=(const MORVA_ELABORATE_INFO&) = default;
  /// Destroys the context.
  virtual ~MORVA_ELABORATE_INFO();

  /// @name Slots 1-10
  /// @{
  /// 1: the entity being elaborated.
  virtual MORVA_ENTITY* get_entity() const = 0;
  /// 2: the value of a parameter by name or position, interned; null when it has none.
  virtual const char* get_parameter_value(const char* name, int position,
                                          ACF_VARIABLE_TYPE_ENUM* out_type,
                                          std::string* out_origin) const = 0;
  /// 3: the option `setting` on the context's instance.
  virtual HDB_OPTION* get_assignment(ACF_VARIABLE_TYPE_ENUM setting) const = 0;
  /// 4: a global option.
  virtual HDB_OPTION* get_global_assignment(ACF_SECTION_TYPE_ENUM section,
                                            ACF_VARIABLE_TYPE_ENUM setting) const = 0;
  /// 5: whether every port counts as used.
  virtual bool is_all_port_used() const = 0;
  /// 6: the names of the used ports.
  virtual const std::list<const char*>& get_used_port_list() const = 0;
  /// 7: the rejected assignments, or null.
  virtual const std::list<MORVA_INVALID_ASSIGNMENT>* get_invalid_asgn_list() const = 0;
  /// 8: the size of the used ordered-port array.
  virtual int get_ordered_port_size() const = 0;
  /// 9: the used ordered-port array.
  virtual const bool* get_used_ordered_port_array() const = 0;
  /// 10: the port entries.
  virtual const std::list<MORVA_PORT_ENTRY>& get_port_entry_list() const = 0;
  /// @}

  /// @name Slots 11-20
  /// @{
  /// 11: the current component schema.
  virtual HDB_COMPONENT_SCHEMA* get_curr_comp_schema() const = 0;
  /// 12: the gate-level component of the instance.
  virtual CDB_SGATE_COMPONENT* get_sgate_comp() const = 0;
  /// 13: the architecture name of the gate-level component.
  virtual const char* get_architecture() const = 0;
  /// 14: whether the entity is elaborated as the top.
  virtual bool get_is_top_entity() const = 0;
  /// 15: whether the context runs in the design-data-model flow.
  virtual bool get_is_full_ddm_flow() const = 0;
  /// 16: whether an interface file is to be written.
  virtual bool is_create_xml_interface_file() const = 0;
  /// 17: marks the elaboration as successful or not.
  virtual void set_successful(bool successful) = 0;
  /// 18: the gate-level hierarchy.
  virtual CDB_SGATE_HIERARCHY* get_sgate_hierarchy() const = 0;
  /// 19: sets the gate-level hierarchy.
  virtual void set_sgate_hierarchy(CDB_SGATE_HIERARCHY* hierarchy) = 0;
  /// 20: appends a boundary pin to a netlist's information.
  virtual void insert_boundary_pin_from_lsb(CDB_SGATE_NETLIST* netlist, CDB_SGATE_IO* pin,
                                            DEFAULT_VALUE default_value, bool is_buffer) const = 0;
  /// @}

  /// @name Slots 21-30
  /// @{
  /// 21: builds and interns a generated object name.
  virtual const char* generate_string_name(const char* path, const char* prefix, const char* suffix,
                                           int index1, int index2, int kind) = 0;
  /// 22: records a group's count and index ranges.
  virtual void register_group_name(const char* name, int count,
                                   const std::vector<std::pair<int, int>>& ranges) const = 0;
  /// 23: records a parameter relevant to the component schema.
  virtual void register_relevant_parameter(const char* name, const char* value,
                                           ACF_VARIABLE_TYPE_ENUM type, bool flag,
                                           bool second_flag) const = 0;
  /// 24: records where a named object comes from.
  virtual void register_msg_location(const char* name, MSG_LOCATION_SCHEMA* location) const = 0;
  /// 25: registers an assignment on a target.
  virtual void register_assignment(const char* name, ACF_VARIABLE_TYPE_ENUM setting,
                                   const char* value, MSG_LOCATION_SCHEMA* location) = 0;
  /// 26: registers an assignment on the entity.
  virtual void register_entity_assignment(ACF_VARIABLE_TYPE_ENUM setting, const char* value,
                                          MSG_LOCATION_SCHEMA* location) = 0;
  /// 27: registers the assignments of an entity's attribute text.
  virtual bool register_entity_internal_option(const char* text, MSG_LOCATION_SCHEMA* location,
                                               std::list<MORVA_ASGN_TYPE>* out_list) = 0;
  /// 28: registers the assignments of an instance's attribute text.
  virtual bool register_instance_internal_option(const char* instance, const char* text,
                                                 MSG_LOCATION_SCHEMA* location,
                                                 std::list<MORVA_ASGN_TYPE>* out_list) = 0;
  /// 29: records an assignment the front end rejected.
  virtual bool register_invalid_assignment(const char* name, const char* value,
                                           MSG_LOCATION_SCHEMA* location,
                                           MORVA_INVALID_ASSIGNMENT_REASON reason,
                                           const char* detail) = 0;
  /// 30: records an assignment meant only for the HDL parser.
  virtual void register_verific_only_assignment(const char* name, const char* value,
                                                MSG_LOCATION_SCHEMA* location,
                                                const char* detail) = 0;
  /// @}

  /// @name Slots 31-40
  /// @{
  /// 31: marks the entity as a primitive.
  virtual void set_is_primitive() = 0;
  /// 32: posts a prepared message and disposes of it.
  virtual void post_msg(MSG_POST** post) = 0;
  /// 33: records rename information for a netlist name.
  virtual void register_edif_rename_info(const char* first, const char* key, const char* second,
                                         const char* third) = 0;
  /// 34: records an additional source file.
  virtual void register_additional_source(const char* source) = 0;
  /// 35: records an additional dependency.
  virtual void register_additional_dependency(const char* dependency) = 0;
  /// 36: whether `value` is a legal literal of parameter type `type`.
  virtual bool check_parameter_values_legality(const char* value, ACF_VARIABLE_TYPE_ENUM type) = 0;
  /// 37: replaces the design handle.
  virtual void set_dms_design(DMS_DESIGN_HANDLE design) = 0;
  /// 38: a copy of the design handle.
  virtual DMS_DESIGN_HANDLE get_dms_design() const = 0;
  /// 39: sets the current design-data-model module.
  virtual void set_current_ddm_module(DDM_MODULE* module) = 0;
  /// 40: the current design-data-model module.
  virtual DDM_MODULE* get_ddm_module() const = 0;
  /// @}

  /// @name Slots 41-50
  /// @{
  /// 41: the modules created during the elaboration.
  virtual const std::vector<DDM_MODULE*>& get_new_ddm_modules() const = 0;
  /// 42: appends a created module.
  virtual void add_new_ddm_module(DDM_MODULE* module) = 0;
  /// 43: sets the design-data-model database.
  virtual void set_ddm_db(DDM_DB* db) = 0;
  /// 44: the design-data-model database.
  virtual DDM_DB* get_ddm_db() = 0;
  /// 45: the connectivity utility.
  virtual DDMX_CONNECTIVITY_UTIL* get_ddmx_conn_util() = 0;
  /// 46: a copy of the partition-assignment cache.
  virtual std::unordered_map<std::string, std::string>
  get_kdb_file_partition_assignment_cache() const = 0;
  /// 47: sets the gate-level parent component.
  virtual void set_sgate_parent_comp(CDB_SGATE_COMPONENT* component) = 0;
  /// 48: the gate-level parent component.
  virtual CDB_SGATE_COMPONENT* get_sgate_parent_comp() const = 0;
  /// 49: sets the entity.
  virtual void set_entity(MORVA_ENTITY* entity) = 0;
  /// 50: the source components of the action-point instance.
  virtual HDB_SOURCE_COMPONENT_COL* get_source_components() const = 0;
  /// @}

  /// @name Slots 51-60
  /// @{
  /// 51: the action-point instance.
  virtual HDB_NAMESPACE* get_action_pt_inst() const = 0;
  /// 52: the instance name.
  virtual HDB_INSTANCE_NAME* get_iname() const = 0;
  /// 53: the string table.
  virtual MORVA_STRING_TABLE* get_string_table() const = 0;
  /// 54: the project name.
  virtual std::string get_project_name() const = 0;
  /// 55: the project path.
  virtual FIO_PATH get_project_path() const = 0;
  /// 56: whether a VHDL file is to be written.
  virtual bool is_create_vhdl_file() const = 0;
  /// 57: whether a Verilog file is to be written.
  virtual bool is_create_verilog_file() const = 0;
  /// 58: whether a gate-level netlist is generated.
  virtual bool get_generate_sgate_netlist() const = 0;
  /// 59: sets the front end's flow state.
  virtual void set_flow_state(int state) = 0;
  /// 60: the front end's flow state.
  virtual int get_flow_state() const = 0;
  /// @}

  /// @name Slots 61-66, with default bodies
  /// @{
  /// 61: a new clone information of the context; the base returns null.
  virtual NL_CLONE_INFO* get_clone_info();
  /// 62: takes over a clone information's state; the base does nothing.
  virtual void set_clone_info(NL_CLONE_INFO* info);
  /// 63: whether a non-user hierarchy is processed; the base answers false.
  virtual bool is_processing_non_user_hier();
  /// 64: sets whether a non-user hierarchy is processed; the base does nothing.
  virtual void set_processing_non_user_hier(bool processing);
  /// 65: the root cap instance; the base returns null.
  virtual HDB_NAMESPACE* get_root_cap_inst() const;
  /// 66: the compiler facade; the base returns null.
  virtual CMP_FACADE* get_facade();
  /// @}
};
