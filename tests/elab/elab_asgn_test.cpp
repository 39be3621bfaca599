// Assignments of the elaboration context from attribute texts, end to end: parsing, the
// point-to-point checks, the records on the lists and the messages with their locations.
#include "morva_system_export.h"
#include "morva_test_support.h"

#include "cmp/cmp_facade.h"
#include "hdb/hdb_namespace.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Settings of the platform's catalogue that may be made on entities.
constexpr ACF_VARIABLE_TYPE_ENUM PRESERVE_REGISTER = static_cast<ACF_VARIABLE_TYPE_ENUM>(1004);
// The tests compare these numbers with the type of parsed records, so they must agree with what
// the parser gives for the names written in the attribute texts.
constexpr ACF_VARIABLE_TYPE_ENUM MAX_FANOUT = static_cast<ACF_VARIABLE_TYPE_ENUM>(1006);

class AsgnTest : public MORVA_TEST {
protected:
  void SetUp() override {
    MORVA_TEST::SetUp();
    // The string table is the one collaborator given; registering and exporting assignments must
    // work with the others null.
    m_context.initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &m_table, nullptr,
                         nullptr, nullptr);
  }
  void TearDown() override {
    free_locations(m_out);
    MORVA_TEST::TearDown();
  }

  // The attribute's location; each registration takes one over.
  static MSG_LOCATION_SCHEMA* where() { return new MSG_TEXT_LOCATION_SCHEMA("top.v", 10, 5); }
  // Records on a caller's list carry location copies that the caller frees.
  static void free_locations(MORVA_ASGN_LIST& list) {
    // For lists filled through the out parameter. Lists from export_assignment() are held in a
    // MORVA_ASGN_LIST_PTR and are not passed here.
    for (MORVA_ASGN_TYPE& record : list)
      delete record.location;
    // Emptying the list drops the deleted pointers, so a test may call this and TearDown() may
    // call it again without deleting twice.
    list.clear();
  }
  // The table gives one address for one text, so the tests compare strings in records by pointer.
  // A record holding an equal text from elsewhere would fail.
  const char* interned(const char* text) { return m_table.find_string(text, std::strlen(text)); }

  // Declared before the context so that it is destroyed after it, as the context is given a
  // pointer to the table.
  MORVA_STRING_TABLE m_table;
  MORVA_ELAB_INFO_CORE m_context;
  MORVA_ASGN_LIST m_out;
};

//------------------------------------------------------------------------------
// Entity attributes
//------------------------------------------------------------------------------

TEST_F(AsgnTest, EntityAttributeRecordsGetTheAttributesLocation) {
  MSG_CAPTURE capture;
  // One text mixes both notations, the option form and the assignment form with options in braces.
  // With a null out list the records go to the context's own list.
  EXPECT_TRUE(m_context.register_entity_internal_option(
      "-name PRESERVE_REGISTER on; {-to q} MAX_FANOUT = 4", where(), nullptr));
  EXPECT_TRUE(capture.user_messages().empty());
  const MORVA_ASGN_LIST_PTR list{m_context.export_assignment()};
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 2u);
  const MORVA_ASGN_TYPE& first = list->front();
  EXPECT_EQ(first.type, PRESERVE_REGISTER);
  EXPECT_EQ(first.value, interned("on"));
  EXPECT_EQ(first.target, nullptr);
  ASSERT_NE(first.location, nullptr);
  EXPECT_EQ(first.location->get_line(), 10);
  EXPECT_EQ(first.location->get_column(), 5);
  // Two records sharing one location object would have it deleted twice when their list is freed.
  EXPECT_NE(first.location, list->back().location); // one copy per record
  EXPECT_EQ(list->back().type, MAX_FANOUT);
  EXPECT_EQ(list->back().target, interned("q"));
}

TEST_F(AsgnTest, EntityAttributeWithASourceButNoTargetIsNotRegistered) {
  MSG_CAPTURE capture;
  // The first assignment has a source but no target and is dropped with a message; the second has
  // both and is kept. The result is false as soon as one was refused, so false does not mean that
  // nothing was registered.
  EXPECT_FALSE(m_context.register_entity_internal_option(
      "-from a -name PRESERVE_REGISTER on; -from b -to c -name MAX_FANOUT 3", where(), nullptr));
  const std::vector<MSG_RECORD> messages = capture.user_messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].symbol, "EMORVA_INCOMPLETE_PT2PT");
  EXPECT_EQ(messages[0].id, 271006u);
  EXPECT_EQ(messages[0].file, "top.v");
  // Line and column are those of the attribute given by where(), not a position inside its text.
  EXPECT_EQ(messages[0].line, 10);
  EXPECT_EQ(messages[0].column, 5);
  const MORVA_ASGN_LIST_PTR list{m_context.export_assignment()};
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->front().source, interned("b"));
  EXPECT_EQ(list->front().target, interned("c"));
}

TEST_F(AsgnTest, EntityAttributeThatDoesNotParseLeavesTheOutListAlone) {
  MSG_TEXT_LOCATION_SCHEMA earlier("old.v", 1);
  m_out.push_back(MORVA_ASGN_TYPE{});
  // The record gets a heap copy, since free_locations() deletes it in TearDown(); the object on
  // the stack must not be put on the list itself.
  m_out.back().location = new MSG_TEXT_LOCATION_SCHEMA(earlier);
  MSG_CAPTURE capture;
  EXPECT_FALSE(
      m_context.register_entity_internal_option("-name PRESERVE_REGISTER", where(), &m_out));
  ASSERT_EQ(m_out.size(), 1u);
  EXPECT_EQ(m_out.front().location->get_line(), 1);
  // With nothing registered, exporting gives null and not an empty list, so callers must check
  // before using it.
  EXPECT_EQ(m_context.export_assignment(), nullptr);
  const std::vector<MSG_RECORD> messages = capture.user_messages();
  ASSERT_FALSE(messages.empty());
  // The message about the whole attribute comes last, after whatever the parser reported about the
  // syntax, and it quotes the text.
  EXPECT_EQ(messages.back().symbol, "EMORVA_BAD_TOVARI_ATTRIBUTE");
  EXPECT_NE(messages.back().text.find("-name PRESERVE_REGISTER"), std::string::npos);
  EXPECT_EQ(messages.back().file, "top.v");
  EXPECT_EQ(messages.back().line, 10);
}

TEST_F(AsgnTest, SuccessfulAttributeReplacesTheOutListsContents) {
  // This record has a null location, so nothing is leaked when the registration replaces it.
  m_out.push_back(MORVA_ASGN_TYPE{});
  EXPECT_TRUE(m_context.register_entity_internal_option("MAX_FANOUT = 2", where(), &m_out));
  ASSERT_EQ(m_out.size(), 1u);
  EXPECT_EQ(m_out.front().type, MAX_FANOUT);
  ASSERT_NE(m_out.front().location, nullptr);
  EXPECT_EQ(m_context.export_assignment(), nullptr); // the context's list is not touched
}

TEST_F(AsgnTest, AttributesAfterAParseCutShortByAnInternalErrorAreRegisteredAsUsual) {
  cfg_set_switch("morva_enable_hex_pragmas", true);
  // The first assignment is already read when the second one raises the internal error, so the
  // parse stops halfway with its state still in place.
  EXPECT_INTERNAL_ERROR(
      m_context.register_entity_internal_option(
          "-name MAX_FANOUT 3; -name hextoasciiidentifier616 on", where(), &m_out),
      "*src != 0");
  // The assignment read before the error must not reach the caller's list.
  EXPECT_TRUE(m_out.empty());
  cfg_set_switch("morva_enable_hex_pragmas", false);
  MSG_CAPTURE capture;
  // The first round shows that nothing is left over from the broken parse, such as the half-built
  // list; the second shows that an ordinary parse also leaves a clean start. The line break in the
  // text moves the parser's line position as well.
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(m_context.register_entity_internal_option(
        "-name PRESERVE_REGISTER on;\n {-to q} MAX_FANOUT = 4", where(), &m_out));
    ASSERT_EQ(m_out.size(), 2u);
    EXPECT_EQ(m_out.front().type, PRESERVE_REGISTER);
    EXPECT_EQ(m_out.back().target, interned("q"));
    // The next registration replaces the list's contents, so the location copies are deleted while
    // the list still points to them.
    free_locations(m_out);
  }
  // The column of a syntax error counts from the start of this text's own line.
  EXPECT_FALSE(m_context.register_entity_internal_option("x = y;\n  a = b c", where(), &m_out));
  std::vector<MSG_RECORD> messages = capture.user_messages();
  ASSERT_GE(messages.size(), 2u);
  // The last message is the one about the whole attribute; the syntax error stands just before it.
  EXPECT_EQ(messages[messages.size() - 2].symbol, "EMORVA_PARSING_ERROR");
  // The second line of the text, "  a = b c", has nine characters, so the place just after "c" is
  // column 10. The attribute's own column 5 is added, giving 15. A column left over from an
  // earlier text would make it larger.
  EXPECT_EQ(messages[messages.size() - 2].column, 5 + 10); // just after "c"
}

TEST_F(AsgnTest, MissingLocationIsAnInternalError) {
  EXPECT_INTERNAL_ERROR(m_context.register_entity_internal_option("X = 1", nullptr, nullptr),
                        "location");
  EXPECT_INTERNAL_ERROR(
      m_context.register_instance_internal_option("u1", "X = 1", nullptr, nullptr), "location");
}

TEST_F(AsgnTest, ParseFailureEmptiesAListGivenDirectly) {
  m_out.push_back(MORVA_ASGN_TYPE{});
  MSG_TEXT_LOCATION_SCHEMA at("top.v", 3);
  // The semicolon separates assignments and does not end them, so a trailing one is a syntax
  // error. Unlike the registering methods, this one empties the list it was given when it fails.
  EXPECT_FALSE(m_context.parse_internal_option("MAX_FANOUT = 2;", &m_out, &at));
  EXPECT_TRUE(m_out.empty());
  EXPECT_TRUE(m_context.parse_internal_option("MAX_FANOUT = 2", &m_out, &at));
  ASSERT_EQ(m_out.size(), 1u);
  // Parsing alone leaves the location null even though one was passed in; the registering methods
  // put the copies into the records.
  EXPECT_EQ(m_out.front().location, nullptr);
  // A null text is an ordinary failure, not an internal error, and the location may be null here
  // too.
  EXPECT_FALSE(m_context.parse_internal_option(nullptr, &m_out, nullptr));
}

//------------------------------------------------------------------------------
// Instance attributes
//------------------------------------------------------------------------------

TEST_F(AsgnTest, InstanceAttributeWithoutTargetTargetsTheInstance) {
  EXPECT_TRUE(
      m_context.register_instance_internal_option("u1", "MAX_FANOUT = 4", where(), nullptr));
  const MORVA_ASGN_LIST_PTR list{m_context.export_assignment()};
  ASSERT_EQ(list->size(), 1u);
  // An empty target is filled with the instance's name, while the source stays empty.
  EXPECT_EQ(list->front().target, interned("u1"));
  EXPECT_EQ(list->front().source, nullptr);
}

TEST_F(AsgnTest, FullySpecifiedInstanceAttributeIsReportedAndStillRegistered) {
  MSG_CAPTURE capture;
  // False here goes with a record that is registered all the same, with the source and target as
  // written and not replaced by "u1". An entity attribute with a source alone is dropped instead.
  EXPECT_FALSE(m_context.register_instance_internal_option("u1", "-from a -to b -name MAX_FANOUT 4",
                                                           where(), &m_out));
  ASSERT_EQ(m_out.size(), 1u);
  EXPECT_EQ(m_out.front().source, interned("a"));
  EXPECT_EQ(m_out.front().target, interned("b"));
  const std::vector<MSG_RECORD> messages = capture.user_messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].symbol, "EMORVA_FULLY_SPECIFIED");
  EXPECT_NE(messages[0].text.find("a"), std::string::npos);
  EXPECT_EQ(messages[0].line, 10);
  EXPECT_EQ(messages[0].column, 5);
}

TEST_F(AsgnTest, InstanceAttributeThatDoesNotParseNamesTheInstance) {
  MSG_CAPTURE capture;
  EXPECT_FALSE(m_context.register_instance_internal_option("u7", "= =", where(), &m_out));
  EXPECT_TRUE(m_out.empty());
  const std::vector<MSG_RECORD> messages = capture.user_messages();
  ASSERT_FALSE(messages.empty());
  // Instance attributes have their own message, which names the instance; syntax messages may come
  // before it.
  EXPECT_EQ(messages.back().symbol, "EMORVA_BAD_INST_TOVARI_ATTRIBUTE");
  EXPECT_NE(messages.back().text.find("u7"), std::string::npos);
  EXPECT_EQ(messages.back().file, "top.v");
}

// The auto-fill switch is read once per process, so each setting is checked in a process
// of its own. The child reports through its exit status.
void check_auto_fill(bool on) {
  // Set before the first registration, because the value read then holds for the rest of the
  // process.
  cfg_set_switch("morva_auto_fill_source_for_instance_asgn_with_target", on);
  // The log text is part of what is checked below, so debug output is turned up before anything is
  // registered.
  msg_set_debug_level("MORVA", MSG_D_LEVEL_2);
  // The function uses its own table and context, not the fixture's, since it runs in the child
  // process and never returns to the test.
  MORVA_STRING_TABLE table;
  MORVA_ELAB_INFO_CORE context;
  context.initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &table, nullptr, nullptr,
                     nullptr);
  MSG_CAPTURE capture;
  const bool ok = context.register_instance_internal_option(
      "u1", "-to q -name MAX_FANOUT 4", new MSG_TEXT_LOCATION_SCHEMA("top.v", 1), nullptr);
  const MORVA_ASGN_LIST_PTR list{context.export_assignment()};
  const MORVA_ASGN_TYPE& record = list->front();
  const std::string expected = std::string(on ? "Setting" : "Not setting") +
                               " source u1 on assignment MAX_FANOUT value 4 target q";
  bool logged = false;
  // Other debug texts may be captured too, so one containing the expected sentence is enough.
  for (const std::string& text : capture.debug_texts())
    logged = logged || text.find(expected) != std::string::npos;
  // With the switch on, the source must be the interned "u1"; with it off, it must stay null. The
  // target "q" was given in the text and is the same in both cases.
  const bool source_ok =
      on ? record.source == table.find_string("u1", 2) : record.source == nullptr;
  // Status 0 needs all four conditions. _Exit ends the child at once without running destructors
  // or exit handlers, so nothing else can change the status.
  std::_Exit(ok && logged && source_ok && record.target == table.find_string("q", 1) ? 0 : 1);
}

TEST_F(AsgnTest, AutoFillSetsTheInstanceAsSourceWhenOn) {
  // In this style the child runs the test program afresh instead of continuing a fork of it, so a
  // switch value already read by earlier tests is not inherited.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(check_auto_fill(true), ::testing::ExitedWithCode(0), "");
}

TEST_F(AsgnTest, AutoFillLeavesTheSourceEmptyWhenOff) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(check_auto_fill(false), ::testing::ExitedWithCode(0), "");
}

//------------------------------------------------------------------------------
// Read queries
//------------------------------------------------------------------------------

TEST_F(AsgnTest, AssignmentsAreReadFromTheInstanceAndTheActionPoint) {
  HDB_NAMESPACE ns("top");
  HDB_INSTANCE_NAME* iname = ns.create_instance_name("u1", nullptr, ns.create_component("sub"));
  // The two settings are put in different places, this one on the instance and the other on the
  // action point, to show which query reads where.
  iname->get_section()->add_option(MAX_FANOUT, "6");
  HDB_NAMESPACE action_point("ap");
  action_point.create_section(ACF_SECTION_TYPE_SOURCE_COMPONENT, "")
      ->add_option(PRESERVE_REGISTER, "ON");
  CMP_FACADE facade;
  facade.set_action_point_instance(&action_point);
  // Bits 9 and 26 switch on the VHDL and XML interface files; the Verilog bit is left clear, so
  // its query must be false.
  facade.set_flags((1u << 9) | (1u << 26));
  facade.set_project_name("proj");
  MORVA_ELAB_INFO_CORE context;
  context.initialize(nullptr, iname, nullptr, nullptr, nullptr, &action_point, &m_table, &facade,
                     nullptr, nullptr);
  ASSERT_NE(context.get_assignment(MAX_FANOUT), nullptr);
  EXPECT_EQ(context.get_assignment(MAX_FANOUT)->get_string_value(), "6");
  // This setting exists on the action point alone, and the instance query does not fall back to
  // it.
  EXPECT_EQ(context.get_assignment(PRESERVE_REGISTER), nullptr);
  ASSERT_NE(context.get_global_assignment(ACF_SECTION_TYPE_SOURCE_COMPONENT, PRESERVE_REGISTER),
            nullptr);
  // The section kind has to match as well: the same setting asked for under another kind is not
  // found.
  EXPECT_EQ(context.get_global_assignment(ACF_SECTION_TYPE_NONE, PRESERVE_REGISTER), nullptr);
  EXPECT_EQ(context.get_project_name(), "proj");
  EXPECT_TRUE(context.is_create_vhdl_file());
  EXPECT_FALSE(context.is_create_verilog_file());
  EXPECT_TRUE(context.is_create_xml_interface_file());
  // Compares addresses, so the context must hand out the action point's own collection and not a
  // copy.
  EXPECT_EQ(context.get_source_components(), &action_point.get_source_components());
}

TEST_F(AsgnTest, AnalyzeInfoAnswersFromTheFacade) {
  HDB_NAMESPACE action_point("ap");
  action_point.create_section(ACF_SECTION_TYPE_SOURCE_COMPONENT, "")
      ->add_option(PRESERVE_REGISTER, "ON");
  CMP_FACADE facade;
  MORVA_ANALYZE_INFO info(nullptr, nullptr, nullptr, nullptr, nullptr, &facade, &m_table, nullptr,
                          nullptr);
  // A facade without an action point gives no setting, which is a plain null and not an internal
  // error.
  EXPECT_EQ(info.get_global_assignment(ACF_SECTION_TYPE_SOURCE_COMPONENT, PRESERVE_REGISTER),
            nullptr);
  // The action point is set on the facade after the record was built and is still found, so the
  // record must ask the facade at each call and keep no copy.
  facade.set_action_point_instance(&action_point);
  EXPECT_NE(info.get_global_assignment(ACF_SECTION_TYPE_SOURCE_COMPONENT, PRESERVE_REGISTER),
            nullptr);
  EXPECT_EQ(info.get_global_assignment(ACF_SECTION_TYPE_SOURCE_COMPONENT, MAX_FANOUT), nullptr);
  const struct {
    unsigned bit;
    bool (MORVA_ANALYZE_INFO::*query)() const;
  } switches[] = {{5, &MORVA_ANALYZE_INFO::is_create_default_include_file},
                  {6, &MORVA_ANALYZE_INFO::is_create_default_instantiation_file},
                  {7, &MORVA_ANALYZE_INFO::is_create_default_component_file},
                  {8, &MORVA_ANALYZE_INFO::is_create_default_symbol_file},
                  {26, &MORVA_ANALYZE_INFO::is_create_xml_interface_file}};
  for (const auto& entry : switches) {
    // Each query is tried with all bits set but its own and then with its own bit alone. Both
    // together pin it to exactly that bit: reading a wrong bit would give true in the first case
    // and false in the second.
    facade.set_flags(~0u & ~(1u << entry.bit));
    EXPECT_FALSE((info.*entry.query)()) << entry.bit;
    facade.set_flags(1u << entry.bit);
    EXPECT_TRUE((info.*entry.query)()) << entry.bit;
  }
}

// Both variants read global settings the same way: section kinds are 8 bits wide in the
// hierarchy database, so a kind is matched by its low 8 bits.
TEST_F(AsgnTest, GlobalSettingsAreFoundAlikeByTheAnalysisRecordAndTheContext) {
  HDB_NAMESPACE action_point("ap");
  action_point.create_section(ACF_SECTION_TYPE_SOURCE_COMPONENT, "")
      ->add_option(PRESERVE_REGISTER, "ON");
  CMP_FACADE facade;
  facade.set_action_point_instance(&action_point);
  MORVA_ANALYZE_INFO info(nullptr, nullptr, nullptr, nullptr, nullptr, &facade, &m_table, nullptr,
                          nullptr);
  MORVA_ELAB_INFO_CORE context;
  // The context is given the action point directly as well as through the facade, while the
  // analysis record can reach it through the facade alone.
  context.initialize(nullptr, nullptr, nullptr, nullptr, nullptr, &action_point, &m_table, &facade,
                     nullptr, nullptr);
  const struct {
    // Kept as an int because the table adds 1 and 256 to a kind. Adding 256 leaves the low 8 bits
    // unchanged and still matches; adding 1 changes them and does not.
    int section;
    ACF_VARIABLE_TYPE_ENUM setting;
    bool found;
  } cases[] = {
      {ACF_SECTION_TYPE_SOURCE_COMPONENT, PRESERVE_REGISTER, true},
      {ACF_SECTION_TYPE_SOURCE_COMPONENT + 256, PRESERVE_REGISTER, true},
      {ACF_SECTION_TYPE_SOURCE_COMPONENT + 1, PRESERVE_REGISTER, false},
      {ACF_SECTION_TYPE_SOURCE_COMPONENT, MAX_FANOUT, false},
  };
  for (const auto& c : cases) {
    const auto section = static_cast<ACF_SECTION_TYPE_ENUM>(c.section);
    HDB_OPTION* from_info = info.get_global_assignment(section, c.setting);
    EXPECT_EQ(from_info != nullptr, c.found) << c.section;
    // Compares the option's address, so both must give the very same object, or both null where
    // nothing is found.
    EXPECT_EQ(context.get_global_assignment(section, c.setting), from_info) << c.section;
  }
}

TEST_F(AsgnTest, AnalyzeInfoWithoutAFacadeIsAnInternalError) {
  // Building the record without a facade is allowed; the check comes with each query below that
  // needs it.
  MORVA_ANALYZE_INFO info(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &m_table, nullptr,
                          nullptr);
  EXPECT_INTERNAL_ERROR(info.get_project_name(), "m_facade != nullptr");
  EXPECT_INTERNAL_ERROR(info.is_create_xml_interface_file(), "m_facade != nullptr");
  EXPECT_INTERNAL_ERROR(
      info.get_global_assignment(ACF_SECTION_TYPE_SOURCE_COMPONENT, PRESERVE_REGISTER),
      "m_facade != nullptr");
}

} // namespace
