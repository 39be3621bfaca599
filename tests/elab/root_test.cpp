// The analyzer and elaborator bases and the analysis information record.
#include "morva_system_export.h"
#include "morva_test_support.h"

#include "dms/dms_manager.h"

namespace {

class RootTest : public MORVA_TEST {};

// Leaves the elaborate overload that takes extract information with its inherited body. Overriding
// it here would remove the internal error that the first test expects.
class PLAIN_ELABORATOR : public MORVA_ELABORATOR {
public:
  bool elaborate_entity() override { return true; }
};

TEST_F(RootTest, ElaborationFromExtractInfoMustBeOverridden) {
  PLAIN_ELABORATOR elaborator;
  // Copy construction has to compile and give a working object. The copy answers the next check
  // while the original is used for the error.
  PLAIN_ELABORATOR copy(elaborator);
  EXPECT_TRUE(copy.elaborate_entity());
  // The expected text is the message about the missing override, so an error raised for the null
  // argument instead would not match.
  EXPECT_INTERNAL_ERROR(elaborator.elaborate(nullptr),
                        "Elaborate function using Extract Info not implemented");
}

TEST_F(RootTest, AnalyzeInfoKeepsItsPointersUnowned) {
  std::list<MORVA_ENTITY*> entities;
  std::list<std::string> path{"lib"};
  std::list<MORVA_SRC_FILE*> includes;
  std::list<MORVA_SRC_FILE*> dependents;
  MORVA_ANALYZE_INFO::MACRO_USAGE_MAP macros;
  // Each operator[] creates its entry when absent, giving a.v, then WIDTH, then the count 2 that
  // is read back through the copy below.
  macros["a.v"]["WIDTH"].m_use_count = 2;
  MORVA_ANALYZE_INFO::PRAGMA_USAGE_MAP pragmas;
  // The record receives addresses, so the containers must outlive both it and its copy. Three of
  // the nine arguments are null and are not checked afterwards.
  MORVA_ANALYZE_INFO info(&entities, &path, nullptr, &includes, &dependents, nullptr, nullptr,
                          &macros, &pragmas);
  MORVA_ANALYZE_INFO copy(info);
  // Compares addresses, not contents: a record that duplicated the list would fail here even with
  // equal elements.
  EXPECT_EQ(copy.get_entities(), &entities);
  EXPECT_EQ(copy.get_path(), &path);
  EXPECT_EQ(copy.get_includes(), &includes);
  EXPECT_EQ(copy.get_dependents(), &dependents);
  // Reads through both map levels with find, which inserts nothing. Neither result is compared
  // with end, so this line depends on the a.v and WIDTH entries made above.
  EXPECT_EQ(copy.get_macro_usage()->find("a.v")->second.find("WIDTH")->second.m_use_count, 2);
  EXPECT_EQ(copy.get_pragma_usage(), &pragmas);
}

// Overrides exactly the 60 pure operations, nothing else.
class MINIMAL_ELABORATE_INFO : public MORVA_ELABORATE_INFO {
public:
  MORVA_ENTITY* get_entity() const override { return nullptr; }
  // Returns null without writing the type or string outputs, so a caller must not read a result
  // from them.
  const char* get_parameter_value(const char*, int, ACF_VARIABLE_TYPE_ENUM*,
                                  std::string*) const override {
    return nullptr;
  }
  HDB_OPTION* get_assignment(ACF_VARIABLE_TYPE_ENUM) const override { return nullptr; }
  HDB_OPTION* get_global_assignment(ACF_SECTION_TYPE_ENUM, ACF_VARIABLE_TYPE_ENUM) const override {
    return nullptr;
  }
  bool is_all_port_used() const override { return true; }
  // Returned by reference, so the list has to be a member; a local or temporary would be gone
  // before the caller could read it.
  const std::list<const char*>& get_used_port_list() const override { return m_ports; }
  const std::list<MORVA_INVALID_ASSIGNMENT>* get_invalid_asgn_list() const override {
    return nullptr;
  }
  int get_ordered_port_size() const override { return 0; }
  const bool* get_used_ordered_port_array() const override { return nullptr; }
  const std::list<MORVA_PORT_ENTRY>& get_port_entry_list() const override { return m_entries; }
  HDB_COMPONENT_SCHEMA* get_curr_comp_schema() const override { return nullptr; }
  CDB_SGATE_COMPONENT* get_sgate_comp() const override { return nullptr; }
  const char* get_architecture() const override { return nullptr; }
  bool get_is_top_entity() const override { return true; }
  bool get_is_full_ddm_flow() const override { return false; }
  bool is_create_xml_interface_file() const override { return false; }
  void set_successful(bool) override {}
  CDB_SGATE_HIERARCHY* get_sgate_hierarchy() const override { return nullptr; }
  // Setters in this class discard their argument, so the matching getter keeps its fixed answer.
  // Here get_sgate_hierarchy stays null whatever is passed.
  void set_sgate_hierarchy(CDB_SGATE_HIERARCHY*) override {}
  void insert_boundary_pin_from_lsb(CDB_SGATE_NETLIST*, CDB_SGATE_IO*, DEFAULT_VALUE,
                                    bool) const override {}
  const char* generate_string_name(const char*, const char*, const char*, int, int, int) override {
    return nullptr;
  }
  void register_group_name(const char*, int,
                           const std::vector<std::pair<int, int>>&) const override {}
  void register_relevant_parameter(const char*, const char*, ACF_VARIABLE_TYPE_ENUM, bool,
                                   bool) const override {}
  void register_msg_location(const char*, MSG_LOCATION_SCHEMA*) const override {}
  void register_assignment(const char*, ACF_VARIABLE_TYPE_ENUM, const char*,
                           MSG_LOCATION_SCHEMA*) override {}
  void register_entity_assignment(ACF_VARIABLE_TYPE_ENUM, const char*,
                                  MSG_LOCATION_SCHEMA*) override {}
  // Answers false and leaves the assignment type list as the caller passed it.
  bool register_entity_internal_option(const char*, MSG_LOCATION_SCHEMA*,
                                       std::list<MORVA_ASGN_TYPE>*) override {
    return false;
  }
  bool register_instance_internal_option(const char*, const char*, MSG_LOCATION_SCHEMA*,
                                         std::list<MORVA_ASGN_TYPE>*) override {
    return false;
  }
  bool register_invalid_assignment(const char*, const char*, MSG_LOCATION_SCHEMA*,
                                   MORVA_INVALID_ASSIGNMENT_REASON, const char*) override {
    return true;
  }
  void register_verific_only_assignment(const char*, const char*, MSG_LOCATION_SCHEMA*,
                                        const char*) override {}
  void set_is_primitive() override {}
  void post_msg(MSG_POST**) override {}
  void register_edif_rename_info(const char*, const char*, const char*, const char*) override {}
  void register_additional_source(const char*) override {}
  void register_additional_dependency(const char*) override {}
  bool check_parameter_values_legality(const char*, ACF_VARIABLE_TYPE_ENUM) override {
    return false;
  }
  void set_dms_design(DMS_DESIGN_HANDLE) override {}
  DMS_DESIGN_HANDLE get_dms_design() const override { return DMS_DESIGN_HANDLE(); }
  void set_current_ddm_module(DDM_MODULE*) override {}
  DDM_MODULE* get_ddm_module() const override { return nullptr; }
  const std::vector<DDM_MODULE*>& get_new_ddm_modules() const override { return m_modules; }
  void add_new_ddm_module(DDM_MODULE*) override {}
  void set_ddm_db(DDM_DB*) override {}
  DDM_DB* get_ddm_db() override { return nullptr; }
  DDMX_CONNECTIVITY_UTIL* get_ddmx_conn_util() override { return nullptr; }
  // Returned by value, so an empty temporary is enough here and no member has to back it.
  std::unordered_map<std::string, std::string>
  get_kdb_file_partition_assignment_cache() const override {
    return {};
  }
  void set_sgate_parent_comp(CDB_SGATE_COMPONENT*) override {}
  CDB_SGATE_COMPONENT* get_sgate_parent_comp() const override { return nullptr; }
  void set_entity(MORVA_ENTITY*) override {}
  HDB_SOURCE_COMPONENT_COL* get_source_components() const override { return nullptr; }
  HDB_NAMESPACE* get_action_pt_inst() const override { return nullptr; }
  HDB_INSTANCE_NAME* get_iname() const override { return nullptr; }
  MORVA_STRING_TABLE* get_string_table() const override { return nullptr; }
  std::string get_project_name() const override { return {}; }
  FIO_PATH get_project_path() const override { return {}; }
  bool is_create_vhdl_file() const override { return false; }
  bool is_create_verilog_file() const override { return false; }
  bool get_generate_sgate_netlist() const override { return true; }
  // Nothing is stored: after set_flow_state(3), get_flow_state still answers 0.
  void set_flow_state(int) override {}
  int get_flow_state() const override { return 0; }

private:
  // These three members back the getters that return references. Nothing fills them, so callers
  // see empty containers that stay valid as long as this object does.
  std::list<const char*> m_ports;
  std::list<MORVA_PORT_ENTRY> m_entries;
  std::vector<DDM_MODULE*> m_modules;
};

TEST_F(RootTest, OperationsWithDefaultBodiesAnswerNothing) {
  MINIMAL_ELABORATE_INFO info;
  // The calls go through the base type, and the subclass overrides none of the operations used
  // below, so the inherited bodies answer.
  MORVA_ELABORATE_INFO& base = info;
  EXPECT_EQ(base.get_clone_info(), nullptr);
  base.set_clone_info(nullptr);
  EXPECT_FALSE(base.is_processing_non_user_hier());
  // The inherited setter must accept true yet change nothing, so the getter still answers false. A
  // subclass that needs this flag has to override both.
  base.set_processing_non_user_hier(true);
  EXPECT_FALSE(base.is_processing_non_user_hier());
  EXPECT_EQ(base.get_root_cap_inst(), nullptr);
  EXPECT_EQ(base.get_facade(), nullptr);
}

} // namespace
