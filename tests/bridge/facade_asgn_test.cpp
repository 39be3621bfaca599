// The facade's global, entity and instance assignments and the device queries.
#include "bridge_test_support.h"

#include "acf/acf.h"

namespace {

class FACADE_ASGN_TEST : public BRIDGE_TEST {};

//------------------------------------------------------------------------------
// Global getters
//------------------------------------------------------------------------------

TEST_F(FACADE_ASGN_TEST, MissingGlobalsGiveTheCallersDefaultInBothFlows) {
  // The HDB flow goes first, because open_ddm switches the DDM flow on for the rest of the test;
  // the two values cannot be turned round.
  for (bool ddm : {false, true}) {
    if (ddm)
      open_ddm();
    EXPECT_TRUE(MORVA_DDM_WRAPPER::get_global_bool_assignment(VAR_A, true, ACF_SECTION_TYPE_NONE));
    EXPECT_EQ(MORVA_DDM_WRAPPER::get_global_int_assignment(VAR_A, -7, ACF_SECTION_TYPE_NONE), -7);
    EXPECT_EQ(MORVA_DDM_WRAPPER::get_global_enum_assignment(
                  VAR_A, static_cast<ACF_ENUM_VALUE_ENUM>(4), ACF_SECTION_TYPE_NONE),
              4);
    EXPECT_EQ(MORVA_DDM_WRAPPER::get_global_string_assignment(VAR_A, "dflt", ACF_SECTION_TYPE_NONE),
              "dflt");
    EXPECT_EQ(
        MORVA_DDM_WRAPPER::get_global_assignment_as_string(VAR_A, "dflt", ACF_SECTION_TYPE_NONE),
        "dflt");
    EXPECT_TRUE(
        MORVA_DDM_WRAPPER::is_global_assignment_default_value(VAR_A, ACF_SECTION_TYPE_NONE));
  }
}

TEST_F(FACADE_ASGN_TEST, HdbTypedGlobalsReadTheEffectiveOption) {
  hdb().add_option(VAR_A, "3");
  hdb().add_option(VAR_A, "12");
  // The last argument marks the option as a default: its value is read like any other, yet
  // is_global_assignment_default_value gives true for it and false for VAR_A.
  hdb().add_option(VAR_B, "on", "", true);
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_global_int_assignment(VAR_A, 0, ACF_SECTION_TYPE_NONE), 12);
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_global_string_assignment(VAR_A, "", ACF_SECTION_TYPE_NONE),
            "12");
  EXPECT_TRUE(MORVA_DDM_WRAPPER::get_global_bool_assignment(VAR_B, false, ACF_SECTION_TYPE_NONE));
  EXPECT_TRUE(MORVA_DDM_WRAPPER::is_global_assignment_default_value(VAR_B, ACF_SECTION_TYPE_NONE));
  EXPECT_FALSE(MORVA_DDM_WRAPPER::is_global_assignment_default_value(VAR_A, ACF_SECTION_TYPE_NONE));
}

TEST_F(FACADE_ASGN_TEST, HdbSectionsAreLookedAtAlone) {
  const auto section = static_cast<ACF_SECTION_TYPE_ENUM>(12);
  hdb().add_option(VAR_A, "in namespace");
  hdb().create_section(section, "")->add_option(VAR_B, "in section");
  // There is no fallback either way: a section does not see the namespace's options, the namespace
  // does not see the section's, and section 13, which was not created, gives the caller's default.
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_global_string_assignment(VAR_A, "none", section), "none");
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_global_string_assignment(VAR_B, "none", section), "in section");
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_global_string_assignment(VAR_B, "none", ACF_SECTION_TYPE_NONE),
            "none");
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_global_string_assignment(VAR_B, "none",
                                                            static_cast<ACF_SECTION_TYPE_ENUM>(13)),
            "none");
}

TEST_F(FACADE_ASGN_TEST, DdmTypedGlobalsReadTheLastStatement) {
  DDM_DB* db = open_ddm();
  // Both statements stay in the database and the later one wins, so the value is 9 and the default
  // flag read is that of the second statement, whose last argument is true.
  gtn_add_global_assignment(db, VAR_A, "5");
  gtn_add_global_assignment(db, VAR_A, "9", "", 0, true);
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_global_int_assignment(VAR_A, 0, ACF_SECTION_TYPE_NONE), 9);
  EXPECT_TRUE(MORVA_DDM_WRAPPER::is_global_assignment_default_value(VAR_A, ACF_SECTION_TYPE_NONE));
  // Built by hand, because the value has to be a bool argument and not a text; the as-string
  // getter then shows it as "ON".
  GTN_CONSTRAINT_STMT* flag = db->create_constraint_stmt("set_global_assignment", "", 0);
  flag->add_string_arg("-name", acf_get_variable_user_name(VAR_B));
  flag->add_bool_arg("value", true);
  EXPECT_TRUE(MORVA_DDM_WRAPPER::get_global_bool_assignment(VAR_B, false, ACF_SECTION_TYPE_NONE));
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_global_assignment_as_string(VAR_B, "", ACF_SECTION_TYPE_NONE),
            "ON");
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_global_assignment_as_string(VAR_A, "", ACF_SECTION_TYPE_NONE),
            "9");
}

TEST_F(FACADE_ASGN_TEST, AnAssignmentWithoutStatementHasNoDefaultFlagToRead) {
  DDM_DB* db = open_ddm();
  // This gives a value with no statement behind it. The value can be read, but the default flag
  // belongs to the statement, so asking for it is an internal error naming stmt.
  gtn_add_global_default_value(db, VAR_A, "x");
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_global_string_assignment(VAR_A, "", ACF_SECTION_TYPE_NONE), "x");
  EXPECT_INTERNAL_ERROR(
      MORVA_DDM_WRAPPER::is_global_assignment_default_value(VAR_A, ACF_SECTION_TYPE_NONE), "stmt");
}

TEST_F(FACADE_ASGN_TEST, TheNetlistDatabaseAnswersStringGlobalsFirst) {
  DDM_DB netlist("netlist");
  gtn_add_global_assignment(&netlist, VAR_A, "from netlist");
  hdb().add_option(VAR_A, "from hdb");
  // The netlist database is bound while the DDM flow is still off, so the HDB option exists but
  // neither string getter reaches it.
  CDB_SNAW::set_ddm(true, &netlist);
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_global_string_assignment(VAR_A, "", ACF_SECTION_TYPE_NONE),
            "from netlist");
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_global_assignment_as_string(VAR_A, "", ACF_SECTION_TYPE_NONE),
            "from netlist");

  // With the design open and the DDM flow on, the two getters part: the string getter still asks
  // the netlist first, while the as-string getter reads the design.
  DDM_DB* db = open_ddm();
  gtn_add_global_assignment(db, VAR_A, "from design");
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_global_string_assignment(VAR_A, "", ACF_SECTION_TYPE_NONE),
            "from netlist");
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_global_assignment_as_string(VAR_A, "", ACF_SECTION_TYPE_NONE),
            "from design");
}

TEST_F(FACADE_ASGN_TEST, MultiValueGettersAppendWithTheirOrigins) {
  hdb().add_option(VAR_A, "h1", "top.ksf:3");
  hdb().add_option(VAR_A, "h2");
  std::vector<std::string> values{"kept"};
  MORVA_DDM_WRAPPER::get_global_multi_string_assignment(VAR_A, values);
  EXPECT_EQ(values, (std::vector<std::string>{"kept", "h1", "h2"}));
  std::vector<std::pair<std::string, std::string>> origins{{"kept", "here"}};
  MORVA_DDM_WRAPPER::get_global_multi_string_assignment_to_origin_map(VAR_A, origins);
  EXPECT_EQ(origins, (std::vector<std::pair<std::string, std::string>>{
                         {"kept", "here"}, {"h1", "top.ksf:3"}, {"h2", "default"}}));

  DDM_DB* db = open_ddm();
  gtn_add_global_assignment(db, VAR_A, "d1", "a.sdc", 7);
  gtn_add_global_assignment(db, VAR_A, "d2", "b.sdc", 10);
  // The same containers are passed again without clearing, so the DDM values follow the HDB ones:
  // 1 kept, 2 from HDB and 2 from DDM make 5. An origin here is the file and line joined by a
  // colon, so "b.sdc" and 10 give "b.sdc:10".
  MORVA_DDM_WRAPPER::get_global_multi_string_assignment(VAR_A, values);
  EXPECT_EQ(values, (std::vector<std::string>{"kept", "h1", "h2", "d1", "d2"}));
  MORVA_DDM_WRAPPER::get_global_multi_string_assignment_to_origin_map(VAR_A, origins);
  EXPECT_EQ(origins.back(), (std::pair<std::string, std::string>{"d2", "b.sdc:10"}));
  EXPECT_EQ(origins.size(), 5u);
}

TEST_F(FACADE_ASGN_TEST, HdbMultiValueGettersNeedTheCompilerFacade) {
  // SetUp bound a facade; without it the multi-value getter fails, while the single-value int
  // getter falls back to the caller's default.
  KCU_FACADE_UTIL::get_instance()->set_facade(nullptr);
  std::vector<std::string> values;
  EXPECT_INTERNAL_ERROR(MORVA_DDM_WRAPPER::get_global_multi_string_assignment(VAR_A, values),
                        "facade");
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_global_int_assignment(VAR_A, 3, ACF_SECTION_TYPE_NONE), 3);
}

//------------------------------------------------------------------------------
// Entity assignments
//------------------------------------------------------------------------------

TEST_F(FACADE_ASGN_TEST, DdmEntityAssignmentsAreFoundCaseBlindOnlyAfterAnExactMiss) {
  DDM_DB* db = open_ddm();
  // Two entities that differ only in letter case. "Alu" gives its own value even though a
  // case-blind search is allowed, as the exact hit ends the search. "ALU" has no exact match, so
  // false as the last argument returns both entries and true returns none.
  gtn_add_entity_assignment(db, "Alu", VAR_A, "exact", "a.sdc", 1);
  gtn_add_entity_assignment(db, "alu", VAR_A, "lower", "a.sdc", 2);
  // Cleared after the statements are added, so that the look-ups below are answered from them and
  // not from an earlier filling.
  MORVA_DDM_WRAPPER::clear_gtn_asgn_cache();
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_entity_string_assignment(VAR_A, "Alu", false, "", nullptr),
            "exact");
  const auto& infos = MORVA_DDM_WRAPPER::get_asgn_infos_for_entity_assignment(VAR_A, "ALU", false);
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].get_string_value(), "exact");
  EXPECT_TRUE(MORVA_DDM_WRAPPER::get_asgn_infos_for_entity_assignment(VAR_A, "ALU", true).empty());
  EXPECT_FALSE(MORVA_DDM_WRAPPER::entity_has_string_assignment(VAR_B, "Alu", false, nullptr));
  EXPECT_TRUE(MORVA_DDM_WRAPPER::entity_has_string_assignment(VAR_A, "alu", true, nullptr));
}

TEST_F(FACADE_ASGN_TEST, EntityListsComeFromTheDesignNotTheService) {
  // The flow is on but no design is open yet: the answer is an empty list, not an error.
  MORVA_DDM_WRAPPER::enable_ddm_flow(true);
  EXPECT_TRUE(MORVA_DDM_WRAPPER::get_asgn_infos_for_entity_assignment(VAR_A, "x", true).empty());
  DDM_DB* db = open_ddm();
  gtn_add_entity_assignment(db, "x", VAR_A, "v");
  MORVA_DDM_WRAPPER::clear_gtn_asgn_cache();
  // The service is created without being given a database, so the one assignment found below can
  // only have come from the design.
  MORVA_SYNTH_AS_SERVICE::create();
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_asgn_infos_for_entity_assignment(VAR_A, "x", true).size(), 1u);
}

TEST_F(FACADE_ASGN_TEST, SameValueTwiceKeepsTheLaterOrigin) {
  DDM_DB* db = open_ddm();
  gtn_add_entity_assignment(db, "alu", VAR_A, "v", "a.sdc", 4);
  gtn_add_entity_assignment(db, "alu", VAR_A, "v", "b.sdc", 40);
  gtn_add_entity_assignment(db, "alu", VAR_A, "w", "c.sdc", 5);
  MORVA_DDM_WRAPPER::clear_gtn_asgn_cache();
  MORVA_DDM_WRAPPER::STRING_MAP out{{"other", "kept"}};
  // The map is keyed on the value, so the two statements with "v" share one entry, where the later
  // origin, b.sdc:40, replaces a.sdc:4. The entry "other" was there before and stays.
  MORVA_DDM_WRAPPER::get_entity_string_assignments_and_origins(VAR_A, "alu", true, out, nullptr);
  EXPECT_EQ(
      out, (MORVA_DDM_WRAPPER::STRING_MAP{{"other", "kept"}, {"v", "b.sdc:40"}, {"w", "c.sdc:5"}}));
}

TEST_F(FACADE_ASGN_TEST, HdbEntityAssignmentsLiveInTheComponentSection) {
  HDB_SOURCE_COMPONENT* component = hdb().create_component("alu");
  component->add_entity_assignment(VAR_A, "v1", "alu.v:3");
  component->add_entity_assignment(VAR_A, "v1", "alu.v:9");
  component->add_entity_assignment(VAR_A, "v2", "alu.v:12");
  EXPECT_TRUE(MORVA_DDM_WRAPPER::entity_has_string_assignment(VAR_A, "alu", true, &hdb()));
  // With the flag true, "ALU" does not match the component "alu"; with false, further down, it
  // does, and the last of the three values added, "v2", is returned.
  EXPECT_FALSE(MORVA_DDM_WRAPPER::entity_has_string_assignment(VAR_A, "ALU", true, &hdb()));
  EXPECT_FALSE(MORVA_DDM_WRAPPER::entity_has_string_assignment(VAR_B, "alu", true, &hdb()));
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_entity_string_assignment(VAR_A, "ALU", false, "d", &hdb()),
            "v2");
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_entity_string_assignment(VAR_A, "none", false, "d", &hdb()),
            "d");
  MORVA_DDM_WRAPPER::STRING_MAP out;
  MORVA_DDM_WRAPPER::get_entity_string_assignments_and_origins(VAR_A, "alu", true, out, &hdb());
  EXPECT_EQ(out, (MORVA_DDM_WRAPPER::STRING_MAP{{"v1", "alu.v:9"}, {"v2", "alu.v:12"}}));
  hdb().create_component("bare");
  EXPECT_FALSE(MORVA_DDM_WRAPPER::entity_has_string_assignment(VAR_A, "bare", true, &hdb()));
  EXPECT_INTERNAL_ERROR(
      MORVA_DDM_WRAPPER::entity_has_string_assignment(VAR_A, "alu", true, nullptr), "ns");
}

//------------------------------------------------------------------------------
// Writes
//------------------------------------------------------------------------------

TEST_F(FACADE_ASGN_TEST, WritesAreForTheDdmFlow) {
  // SetUp leaves the DDM flow off, so each of the three writes must stop at its flow check, whose
  // condition is the expected text.
  const char* text = "MORVA_DDM_WRAPPER::is_ddm_flow()";
  EXPECT_INTERNAL_ERROR(
      MORVA_DDM_WRAPPER::add_global_string_assignment_with_arguments(VAR_A, "v", {}, false, false),
      text);
  EXPECT_INTERNAL_ERROR(
      MORVA_DDM_WRAPPER::add_global_bool_assignment_with_properties(VAR_A, true, {}, false), text);
  EXPECT_INTERNAL_ERROR(
      MORVA_DDM_WRAPPER::modify_existing_string_assignment_with_arguments(VAR_A, {}), text);
}

TEST_F(FACADE_ASGN_TEST, AddedStringGlobalsCarryTheirArgumentsInKeyOrder) {
  DDM_DB* db = open_ddm();
  // The statement lists -section_id before -to although they are passed the other way round,
  // because the map orders its keys.
  MORVA_DDM_WRAPPER::add_global_string_assignment_with_arguments(
      VAR_A, "v", {{"-to", "u1"}, {"-section_id", "s"}}, false, false);
  ASSERT_EQ(db->get_constraint_stmts().size(), 1u);
  auto* stmt = static_cast<GTN_CONSTRAINT_STMT*>(db->get_constraint_stmts()[0]);
  EXPECT_EQ(stmt->to_string(), std::string("set_global_assignment -name ") +
                                   acf_get_variable_user_name(VAR_A) +
                                   " value v -section_id s -to u1");
  // With both bool arguments false, flag 5 stays clear and the apply count stays 0; the second
  // call, with both true, sets the flag and applies the statement once.
  EXPECT_FALSE(stmt->test_flag(5));
  EXPECT_EQ(stmt->get_apply_count(), 0);
  MORVA_DDM_WRAPPER::add_global_string_assignment_with_arguments(VAR_A, "w", {}, true, true);
  auto* marked = static_cast<GTN_CONSTRAINT_STMT*>(db->get_constraint_stmts()[1]);
  EXPECT_TRUE(marked->test_flag(5));
  EXPECT_EQ(marked->get_apply_count(), 1);
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_global_string_assignment(VAR_A, "", ACF_SECTION_TYPE_NONE), "w");
}

TEST_F(FACADE_ASGN_TEST, ASettingTheCatalogueLacksIsNamedByItsCode) {
  DDM_DB* db = open_ddm();
  // A code outside the catalogue has no user name, so the name is formed from a prefix and the
  // number: 987654 gives "ACF_VARIABLE_987654".
  const auto unknown = static_cast<ACF_VARIABLE_TYPE_ENUM>(987654);
  MORVA_DDM_WRAPPER::add_global_string_assignment_with_arguments(unknown, "v", {}, false, false);
  EXPECT_EQ(db->get_constraint_stmts().at(0)->find_arg("-name")->get_value_as_string(),
            "ACF_VARIABLE_987654");
}

TEST_F(FACADE_ASGN_TEST, AddedBoolGlobalsCarryProperties) {
  DDM_DB* db = open_ddm();
  MORVA_DDM_WRAPPER::add_global_bool_assignment_with_properties(VAR_B, true, {{"origin", "ip"}},
                                                                true);
  auto* stmt = static_cast<GTN_CONSTRAINT_STMT*>(db->get_constraint_stmts().at(0));
  EXPECT_EQ(stmt->get_properties().at("origin").get_string(), "ip");
  EXPECT_FALSE(stmt->test_flag(5));
  EXPECT_EQ(stmt->get_apply_count(), 1);
  EXPECT_TRUE(MORVA_DDM_WRAPPER::get_global_bool_assignment(VAR_B, false, ACF_SECTION_TYPE_NONE));
}

TEST_F(FACADE_ASGN_TEST, ARefusedStatementIsAnInternalError) {
  open_ddm();
  // The refusal is process-wide state in the manager; the reset in the fixture's TearDown lifts it
  // for later tests.
  GTN_CONSTRAINT_STMT_MANAGER::get().set_refuse_creation(true);
  EXPECT_INTERNAL_ERROR(
      MORVA_DDM_WRAPPER::add_global_string_assignment_with_arguments(VAR_A, "v", {}, false, false),
      "stmt");
}

TEST_F(FACADE_ASGN_TEST, ModifyingTwiceLeavesOneArgumentPerKey) {
  DDM_DB* db = open_ddm();
  GTN_CONSTRAINT_STMT* stmt = gtn_add_global_assignment(db, VAR_A, "old");
  MORVA_DDM_WRAPPER::STRING_MAP arguments{{"value", "new"}, {"-comment", "c"}};
  // The first call replaces value and adds -comment, which with -name makes three arguments. The
  // second call, with the same map, must replace both again, so the count stays 3 and does not
  // grow to 5.
  MORVA_DDM_WRAPPER::modify_existing_string_assignment_with_arguments(VAR_A, arguments);
  MORVA_DDM_WRAPPER::modify_existing_string_assignment_with_arguments(VAR_A, arguments);
  EXPECT_EQ(stmt->get_args().size(), 3u);
  EXPECT_EQ(stmt->get_arg("value")->get_value_as_string(), "new");
  EXPECT_EQ(stmt->get_arg("-comment")->get_value_as_string(), "c");
  // VAR_B has no assignment at first, which fails on the missing result. Once it has a default
  // value there is a result but no statement to modify, which fails on stmt.
  EXPECT_INTERNAL_ERROR(
      MORVA_DDM_WRAPPER::modify_existing_string_assignment_with_arguments(VAR_B, {}),
      "asgn_info_result");
  gtn_add_global_default_value(db, VAR_B, "x");
  EXPECT_INTERNAL_ERROR(
      MORVA_DDM_WRAPPER::modify_existing_string_assignment_with_arguments(VAR_B, {}), "stmt");
}

//------------------------------------------------------------------------------
// New assignments on modules and instances
//------------------------------------------------------------------------------

class CREATE_ASSIGNMENT_TEST : public FACADE_ASGN_TEST {
protected:
  // The instance u1 occurs twice under top, once with the index pair 3 and 0 and once without.
  // Binding the netlist to CDB_SNAW makes create_new_assignment take its DDM path although the
  // facade's own DDM flow stays off.
  void SetUp() override {
    FACADE_ASGN_TEST::SetUp();
    m_module = m_db.create_module("core", nullptr, nullptr);
    m_instance = m_db.create_instance("u1", m_module, m_module);
    DDM_UNFOLDED_INSTANCE* top =
        m_db.create_unfolded_instance(m_db.create_instance("top", nullptr, m_module), nullptr);
    m_db.create_unfolded_instance(m_instance, top, std::make_pair(3, 0));
    m_db.create_unfolded_instance(m_instance, top);
    CDB_SNAW::set_ddm(true, &m_db);
  }

  // Outlives the binding made in SetUp: TearDown unbinds CDB_SNAW before the fixture's members are
  // destroyed.
  DDM_DB m_db{"netlist"};
  DDM_MODULE* m_module = nullptr;
  DDM_INSTANCE* m_instance = nullptr;
};

TEST_F(CREATE_ASSIGNMENT_TEST, OnADdmInstanceEveryUnfoldedInstanceGetsIt) {
  msg_set_debug_level("MORVA", MSG_D_LEVEL_3);
  MSG_CAPTURE capture;
  std::vector<GTN_CONSTRAINT_STMT*> created;
  MORVA_DDM_WRAPPER::create_new_assignment(SNAW_NODE(m_instance), ACF_SECTION_TYPE_NONE, VAR_A, "v",
                                           true, &created);
  ASSERT_EQ(created.size(), 1u);
  GTN_CONSTRAINT_STMT* stmt = created[0];
  EXPECT_TRUE(stmt->test_flag(5));
  EXPECT_EQ(stmt->get_target_path(), "u1");
  for (DDM_UNFOLDED_INSTANCE* unfolded : m_instance->iter_unfolded_instances(false))
    EXPECT_EQ(unfolded->get_applied_stmts(), std::vector<DDM_CONSTRAINT_STMT*>{stmt});
  // The order is part of the check: the creation, one text for each unfolded instance in the order
  // they were made, then the summary. The index pair 3 and 0 shows as "[3:0]" in the path.
  std::vector<std::string> expected{
      "Creating new assignment on DDM Instance (" + stmt->to_string() + ")",
      "Applying assignment " + stmt->to_string() + " on unfolded instance top|u1[3:0]",
      "Applying assignment " + stmt->to_string() + " on unfolded instance top|u1",
      "Added string assignment on u1"};
  EXPECT_EQ(capture.debug_texts(), expected);
}

TEST_F(CREATE_ASSIGNMENT_TEST, OnADdmModuleNothingIsAppliedAndNoListIsNeeded) {
  MSG_CAPTURE capture;
  // The null last argument shows that the list is optional. The statement targets the module
  // itself and has flag 5 set, but no unfolded instance receives it, hence the apply count of 0.
  MORVA_DDM_WRAPPER::create_new_assignment(SNAW_NODE(m_module), ACF_SECTION_TYPE_NONE, VAR_A, "v",
                                           true, nullptr);
  ASSERT_EQ(m_db.get_constraint_stmts().size(), 1u);
  DDM_CONSTRAINT_STMT* stmt = m_db.get_constraint_stmts()[0];
  EXPECT_TRUE(stmt->test_flag(5));
  EXPECT_EQ(stmt->get_target_module(), m_module);
  EXPECT_EQ(stmt->get_apply_count(), 0);
  EXPECT_TRUE(capture.debug_texts().empty());
}

TEST_F(CREATE_ASSIGNMENT_TEST, DdmFailuresAreInternalErrors) {
  // An empty node, then a module outside any database, then a manager that refuses: each failure
  // stops at a different check, told apart by the expected text.
  EXPECT_INTERNAL_ERROR(MORVA_DDM_WRAPPER::create_new_assignment(SNAW_NODE(), ACF_SECTION_TYPE_NONE,
                                                                 VAR_A, "v", false, nullptr),
                        "Calling MORVA_DDM_WRAPPER::create_new_assignment for an unsupported SNAW "
                        "underlying type");
  DDM_MODULE orphan(nullptr, "orphan", nullptr, nullptr);
  EXPECT_INTERNAL_ERROR(MORVA_DDM_WRAPPER::create_new_assignment(
                            SNAW_NODE(&orphan), ACF_SECTION_TYPE_NONE, VAR_A, "v", false, nullptr),
                        "ddm_db");
  GTN_ASGN_MANAGER::get().set_refuse_creation(true);
  EXPECT_INTERNAL_ERROR(MORVA_DDM_WRAPPER::create_new_assignment(SNAW_NODE(m_instance),
                                                                 ACF_SECTION_TYPE_NONE, VAR_A, "v",
                                                                 false, nullptr),
                        "asgn != nullptr");
}

TEST_F(FACADE_ASGN_TEST, OnAnHdbInstanceTheRootComponentMakesTheAssignmentAndOption) {
  HDB_SOURCE_COMPONENT* root = hdb().create_component("top");
  // u2 lies under u1, so the target path joins the names from the outside in, as "u1|u2"; the
  // assignment itself is kept by the root component.
  HDB_INSTANCE_NAME* u1 = hdb().create_instance_name("u1", nullptr, root);
  HDB_INSTANCE_NAME* u2 = hdb().create_instance_name("u2", u1, root);
  const auto section = static_cast<ACF_SECTION_TYPE_ENUM>(7);
  std::vector<GTN_CONSTRAINT_STMT*> created;
  MORVA_DDM_WRAPPER::create_new_assignment(SNAW_NODE(u2), section, VAR_A, "v", false, &created);
  EXPECT_TRUE(created.empty());
  HDB_ASSIGNMENT* asgn = root->get_asgn_container()->find_assignment(VAR_A);
  ASSERT_NE(asgn, nullptr);
  EXPECT_EQ(asgn->get_target_path(), "u1|u2");
  EXPECT_EQ(asgn->get_section(), section);
  // Flag 5 is set although the bool argument was false. What the argument decides on this path is
  // whether u2's own section gets an option as well: none for VAR_A, "w" for VAR_B.
  EXPECT_TRUE(asgn->test_flag(5, nullptr));
  EXPECT_EQ(u2->get_section()->get_option(VAR_A, ""), nullptr);
  MORVA_DDM_WRAPPER::create_new_assignment(SNAW_NODE(u2), section, VAR_B, "w", true, nullptr);
  ASSERT_NE(u2->get_section()->get_option(VAR_B, ""), nullptr);
  EXPECT_EQ(u2->get_section()->get_option(VAR_B, "")->get_string_value(), "w");
  EXPECT_INTERNAL_ERROR(MORVA_DDM_WRAPPER::create_new_assignment(
                            SNAW_NODE(u2), section, ACF_VARIABLE_TYPE_NONE, "v", false, nullptr),
                        "asgn != nullptr");
  EXPECT_INTERNAL_ERROR(
      MORVA_DDM_WRAPPER::create_new_assignment(SNAW_NODE(), section, VAR_A, "v", false, nullptr),
      "iname");
}

//------------------------------------------------------------------------------
// Device
//------------------------------------------------------------------------------

TEST_F(FACADE_ASGN_TEST, HdbDeviceIsTheFirstChips) {
  // Without a chip even reading fails, and once a chip exists, writing still fails until it has a
  // device: set_device_name renames an existing device and does not make one.
  EXPECT_INTERNAL_ERROR(MORVA_DDM_WRAPPER::get_device_name(), "hdb_chip != 0");
  HDB_CHIP* chip = hdb().create_chip("top");
  EXPECT_INTERNAL_ERROR(MORVA_DDM_WRAPPER::set_device_name("K2"), "device");
  chip->set_device("K1");
  // The second chip shows that the order decides: K1 is read and not K9, and the write changes the
  // first chip.
  hdb().create_chip("second")->set_device("K9");
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_device_name(), "K1");
  MORVA_DDM_WRAPPER::set_device_name("K2");
  EXPECT_EQ(chip->get_device()->get_name(), "K2");
}

TEST_F(FACADE_ASGN_TEST, DdmDeviceIsGlobalAssignment777) {
  DDM_DB* db = open_ddm();
  gtn_add_global_assignment(db, VAR_DEVICE, "K1");
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_device_name(), "K1");
  MORVA_DDM_WRAPPER::set_device_name("K3");
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_device_name(), "K3");
  EXPECT_EQ(db->get_constraint_stmts().size(), 1u);
}

TEST_F(FACADE_ASGN_TEST, BaseFamily) {
  m_facade.set_current_family(DEV_FAMILY_MERLIN);
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_base_family_enum(), DEV_FAMILY_MERLIN);
  DDM_DB* db = open_ddm();
  MORVA_SYNTH_AS_SERVICE::create();
  MORVA_SYNTH_AS_SERVICE::get()->set_ddm_db(db);
  // With the service and its database in place, the facade's family is no longer used: without a
  // family assignment the result is 55, and once one is added its text "osprey" is turned into the
  // enum value.
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_base_family_enum(), 55);
  gtn_add_global_assignment(db, VAR_FAMILY, "osprey");
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_base_family_enum(), DEV_FAMILY_OSPREY);
}

} // namespace
