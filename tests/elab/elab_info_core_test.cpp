// The elaboration context: lifecycle, services, legality, collected lists and cloning.
#include "morva_system_export.h"
#include "morva_test_support.h"

#include "cdb/cdb_sgate.h"
#include "ddm/ddm_db.h"
#include "dms/dms_manager.h"
#include "hdb/hdb_component_schema.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives an elaboration context through its life: it is built, initialized with objects the caller
// owns, filled by the register calls, then read, exported, copied or turned into clone information
// for another context. Initialization comes before the services that need a string table, a map or
// a default value list, and a call that lacks its object is expected to end in an internal error.
// Names are interned in the fixture's string table, so many checks compare pointers with what
// find_string returns. Collected lists are shared between a context, its copies and its clone
// information, and several tests destroy these holders in turn to show that the remaining one can
// still read its records.
constexpr ACF_VARIABLE_TYPE_ENUM type_code(int code) {
  return static_cast<ACF_VARIABLE_TYPE_ENUM>(code);
}

// A context initialized in the hierarchy-database flow with caller-owned maps and lists.
class ElabInfoCoreTest : public MORVA_TEST {
protected:
  // The context deletes a location when another replaces it, but those still in the map at the end
  // belong to the fixture. A test may therefore leave only heap locations in m_locations, since a
  // stack object here would be passed to delete.
  void TearDown() override {
    for (auto& entry : m_locations)
      delete entry.second;
    MORVA_TEST::TearDown();
  }

  // Initializes `context` as the top (no component) or below it, with the fixture's maps.
  void initialize(MORVA_ELAB_INFO_CORE& context, CDB_SGATE_COMPONENT* component = nullptr,
                  MORVA_MSG_LOCATION_MAP* locations = nullptr) {
    // Without a location map the context builds no component schema, so a test that needs one
    // passes &m_locations itself. The remaining null arguments stand for objects that these tests
    // do without.
    context.initialize(nullptr, nullptr, component, locations, &m_groups, nullptr, &m_table,
                       nullptr, &m_defaults, nullptr);
  }

  // Lives as long as the test body, so interned pointers stay comparable after a context has been
  // destroyed.
  MORVA_STRING_TABLE m_table;
  MORVA_MSG_LOCATION_MAP m_locations;
  // This map and m_defaults are plain members, so get_clone_info must not be called on a context
  // initialized with them: the clone information would take ownership of both. Tests that clone
  // call the context's own initialize with null or heap objects instead.
  MORVA_GROUP_MAP m_groups;
  MORVA_DEFAULT_VALUE_LIST m_defaults;
};

//------------------------------------------------------------------------------
// Lifecycle
//------------------------------------------------------------------------------

TEST_F(ElabInfoCoreTest, FreshContextStartsAtItsInitialValues) {
  MORVA_ELAB_INFO_CORE context;
  // No initialize call precedes these checks, so they pin down what the constructor alone sets. A
  // context counts as the top until a component is given.
  EXPECT_TRUE(context.get_is_top_entity());
  EXPECT_TRUE(context.is_all_port_used());
  EXPECT_EQ(context.get_flow_state(), 0);
  EXPECT_FALSE(context.is_successful());
  EXPECT_FALSE(context.get_is_primitive());
  EXPECT_FALSE(context.get_is_full_ddm_flow());
  EXPECT_FALSE(context.is_processing_non_user_hier());
  EXPECT_TRUE(context.get_generate_sgate_netlist());
  EXPECT_EQ(context.export_assignment(), nullptr);
  EXPECT_EQ(context.get_invalid_asgn_list(), nullptr);
  EXPECT_EQ(context.get_architecture(), nullptr);
  // Constructing a context is enough for the shared name buffer to have room for 2048 characters.
  EXPECT_GE(morva_temp_buffer.capacity(), 2048u);
}

TEST_F(ElabInfoCoreTest, ComponentDecidesTheTopAndCarriesTheArchitecture) {
  CDB_SGATE_HIERARCHY hierarchy;
  CDB_SGATE_COMPONENT* component = hierarchy.create_component("u1", nullptr, nullptr);
  component->set_architecture_name("rtl");
  MORVA_ELAB_INFO_CORE context;
  initialize(context, component);
  // A non-null component places the context below the top, which also turns off the assumption
  // that every port is used.
  EXPECT_FALSE(context.get_is_top_entity());
  EXPECT_FALSE(context.is_all_port_used());
  EXPECT_STREQ(context.get_architecture(), "rtl");
  // Whether the context is the top is decided again at each initialization, so leaving out the
  // component turns the same object back into a top.
  initialize(context);
  EXPECT_TRUE(context.get_is_top_entity());
}

TEST_F(ElabInfoCoreTest, SchemaExistsOnlyWithAMessageLocationMap) {
  MORVA_ELAB_INFO_CORE context;
  initialize(context);
  EXPECT_EQ(context.get_curr_comp_schema(), nullptr);
  initialize(context, nullptr, &m_locations);
  ASSERT_NE(context.get_curr_comp_schema(), nullptr);
  // Release moves ownership to the caller, so the schema outlives its place in the context and the
  // getter returns null afterwards.
  std::unique_ptr<HDB_COMPONENT_SCHEMA> schema = context.release_curr_comp_schema();
  EXPECT_NE(schema, nullptr);
  EXPECT_EQ(context.get_curr_comp_schema(), nullptr);
}

TEST_F(ElabInfoCoreTest, ReinitializationDropsCollectedListsButKeepsParserOnlyOnes) {
  MORVA_ELAB_INFO_CORE context;
  initialize(context);
  context.register_assignment("u1", type_code(100), "on", nullptr);
  context.register_invalid_assignment("bad", nullptr, nullptr, MORVA_INVALID_ASSIGNMENT_REASON_NONE,
                                      nullptr);
  context.register_verific_only_assignment("parser", "1", nullptr, nullptr);
  context.register_additional_source("a.v");
  context.register_additional_dependency("b.v");
  context.register_edif_rename_info("x", "key", "y", "z");
  context.set_flag(MORVA_ELAB_INFO_CORE::MODE_MATCH_COMPONENT_PARAMETERS_EXACT);
  context.set_successful(true);
  initialize(context);
  // Null, not an empty list, is the state after initialization: these lists come into being with
  // their first record, and a reader has to test for null.
  EXPECT_EQ(context.export_assignment(), nullptr);
  EXPECT_EQ(context.get_invalid_asgn_list(), nullptr);
  EXPECT_EQ(context.export_additional_source(), nullptr);
  EXPECT_FALSE(context.has_additional_dependencies());
  EXPECT_EQ(context.get_rename_map(), nullptr);
  EXPECT_FALSE(context.check_flag(MORVA_ELAB_INFO_CORE::MODE_MATCH_COMPONENT_PARAMETERS_EXACT));
  EXPECT_FALSE(context.is_successful());
  // The parser-only list is the exception and keeps its one record across the second
  // initialization.
  ASSERT_NE(context.get_verific_only_asgn_list(), nullptr);
  EXPECT_EQ(context.get_verific_only_asgn_list()->size(), 1u);
  // Unlike the other lists, the relevant parameter list exists right after initialization and is
  // merely empty.
  ASSERT_NE(context.get_relevant_parameter_list(), nullptr);
  EXPECT_TRUE(context.get_relevant_parameter_list()->empty());
}

TEST_F(ElabInfoCoreTest, CopiesShareTheListsAndFreeThemOnce) {
  auto context = std::make_unique<MORVA_ELAB_INFO_CORE>();
  initialize(*context, nullptr, &m_locations);
  context->register_assignment("u1", type_code(100), "on", nullptr);
  MORVA_ELAB_INFO_CORE copy(*context);
  // The copy holds the same list object rather than equal records, while the schema below is a
  // separate one for each context.
  EXPECT_EQ(copy.share_assignment(), context->share_assignment());
  EXPECT_NE(copy.get_curr_comp_schema(), context->get_curr_comp_schema());
  // Destroying the original must not free the shared list, because the copy still appends to it.
  // The record for u1 plus the one for u2 gives the expected size of 2.
  context.reset();
  copy.register_assignment("u2", type_code(100), "off", nullptr);
  EXPECT_EQ(copy.share_assignment()->size(), 2u);
}

TEST_F(ElabInfoCoreTest, ListsOutliveTheContextOnlyThroughTheirHolders) {
  auto context = std::make_unique<MORVA_ELAB_INFO_CORE>();
  // The group map and default value list are null here because clone information is taken below
  // and would own them.
  context->initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &m_table, nullptr,
                      nullptr, nullptr);
  MSG_TEXT_LOCATION_SCHEMA where("top.v", 8);
  context->register_assignment("u1", type_code(100), "on", &where);
  std::shared_ptr<MORVA_ASGN_LIST> shared = context->share_assignment();
  // Three holders now share the list: the context, this clone information and the pointer above.
  std::unique_ptr<NL_CLONE_INFO> info(context->get_clone_info());
  // Re-initializing and destroying the context leave the holders' lists alone.
  context->initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &m_table, nullptr,
                      nullptr, nullptr);
  EXPECT_EQ(context->export_assignment(), nullptr);
  context.reset();
  // With the context and the clone information gone, the shared pointer is the last holder. Its
  // record must still have a readable location, so the location's lifetime follows the list and
  // not the context.
  info.reset();
  ASSERT_EQ(shared->size(), 1u);
  EXPECT_EQ(shared->front().location->get_line(), 8);
}

TEST_F(ElabInfoCoreTest, MissingCallersObjectsAreInternalErrors) {
  MORVA_ELAB_INFO_CORE context;
  // The context was never initialized, so its pointers to the caller's objects are null. Each
  // service checks its own pointer when it is used, which is why construction alone raises no
  // error.
  EXPECT_INTERNAL_ERROR(context.generate_string_name("a", nullptr, nullptr, 0, 0, 0),
                        "m_string_table != nullptr");
  EXPECT_INTERNAL_ERROR(context.get_project_name(), "m_facade != nullptr");
  EXPECT_INTERNAL_ERROR(context.register_msg_location("a", nullptr),
                        "m_msg_location_map != nullptr");
  EXPECT_INTERNAL_ERROR(context.register_group_name("g", 0, {}), "m_group_map != nullptr");
}

TEST_F(ElabInfoCoreTest, NullNamesAreInternalErrorsAndChangeNothing) {
  MORVA_ELAB_INFO_CORE context;
  initialize(context, nullptr, &m_locations);
  MSG_TEXT_LOCATION_SCHEMA where("a.v", 3); // the caller's: a refused call does not take it
  EXPECT_INTERNAL_ERROR(context.register_msg_location(nullptr, &where), "Name is empty");
  EXPECT_INTERNAL_ERROR(context.register_group_name(nullptr, 1, {{0, 0}}), "Name is empty");
  // The name has to be checked before the map is touched. An entry left behind would point at the
  // stack object above, which TearDown would then delete.
  EXPECT_TRUE(m_locations.empty());
  EXPECT_TRUE(m_groups.empty());
}

TEST_F(ElabInfoCoreTest, DesignHandleIsCopied) {
  MORVA_ELAB_INFO_CORE context;
  EXPECT_FALSE(context.get_dms_design().is_valid());
  DMS_DESIGN_HANDLE design = DMS_MANAGER::get().open_design(std::make_unique<DDM_DB>("d"));
  context.set_dms_design(design);
  EXPECT_EQ(context.get_dms_design().get_ddm_db(), design.get_ddm_db());
  DMS_MANAGER::get().close_design(design);
  // The context holds a handle, not the design. Closing the design through the caller's handle
  // also makes the context's copy invalid, so the handle has to be tested before use.
  EXPECT_FALSE(context.get_dms_design().is_valid());
}

TEST_F(ElabInfoCoreTest, FlagsAndPlainState) {
  MORVA_ELAB_INFO_CORE context;
  context.set_flag(1);
  EXPECT_TRUE(context.check_flag(1));
  // A mask passes only if every bit in it is set: with 1 set, asking for 1 | 2 = 3 finds one bit
  // of two and fails.
  EXPECT_FALSE(context.check_flag(1 | 2));
  context.set_flow_state(3);
  EXPECT_EQ(context.get_flow_state(), 3);
  context.set_is_primitive();
  EXPECT_TRUE(context.get_is_primitive());
  std::list<const char*> ports{"a", "b"};
  context.set_used_port_list(ports);
  // Emptying the caller's list leaves the context's two entries in place, so the list itself was
  // copied.
  ports.clear();
  EXPECT_EQ(context.get_used_port_list().size(), 2u);
  std::unordered_map<std::string, std::string> cache{{"f.kdb", "p1"}};
  context.set_kdb_file_partition_assignment_cache(cache);
  EXPECT_EQ(context.get_kdb_file_partition_assignment_cache(), cache);
}

//------------------------------------------------------------------------------
// Services
//------------------------------------------------------------------------------

TEST_F(ElabInfoCoreTest, MessageLocationIsReplacedAndTheFormerOneDestroyed) {
  MORVA_ELAB_INFO_CORE context;
  initialize(context, nullptr, &m_locations);
  std::string name = "sig";
  context.register_msg_location(name.c_str(), new MSG_TEXT_LOCATION_SCHEMA("a.v", 1));
  auto* second = new MSG_TEXT_LOCATION_SCHEMA("a.v", 2);
  context.register_msg_location("sig", second); // ASan reports the first if it leaked
  ASSERT_EQ(m_locations.size(), 1u);
  // The map is keyed by the interned pointer, not by the caller's buffer. That is why the
  // std::string text and the literal "sig" reach the same entry and the size stays 1.
  EXPECT_EQ(m_locations.begin()->first, m_table.find_string("sig", 3));
  EXPECT_EQ(m_locations.begin()->second, second);
  // Registering the location that is already stored must not delete it first, or the next line
  // would read freed memory.
  context.register_msg_location("sig", second);
  EXPECT_EQ(m_locations.begin()->second->get_line(), 2);
}

TEST_F(ElabInfoCoreTest, PostedMessageIsAlwaysDisposedOf) {
  MORVA_ELAB_INFO_CORE context;
  MSG_CAPTURE capture;
  MSG_POST* message = new MSG_E;
  message->fill_args("shown/ESHOWN");
  context.post_msg(&message);
  EXPECT_EQ(message, nullptr);
  // The filter now turns down every message. The message must still be deleted and the caller's
  // pointer cleared, just as when it is shown.
  msg_set_default_report_filter([](const MSG_BASE&) { return false; });
  message = new MSG_E;
  context.post_msg(&message);
  EXPECT_EQ(message, nullptr);
  // The pointer is already null after the previous call, so this covers a null message, and the
  // next line covers a null address. Both are accepted and do nothing.
  context.post_msg(&message);
  context.post_msg(nullptr);
  ASSERT_EQ(capture.user_messages().size(), 1u);
  EXPECT_EQ(capture.user_messages()[0].text, "shown");
}

TEST_F(ElabInfoCoreTest, GeneratedNames) {
  MORVA_ELAB_INFO_CORE context;
  initialize(context);
  // The prefix goes before the last segment of the path, split at the final '|', and is joined
  // with ':', so "a|b|c" with "p" becomes "a|b|p:c". A suffix is joined with '~', and the suffixes
  // "~" and " " both end up as "~ ". A null path gives an empty name.
  struct CASE {
    const char* path;
    const char* prefix;
    const char* suffix;
    int index1;
    int index2;
    // Decides how many indexes are appended. With 2 the second index comes first, so index1 = 3
    // and index2 = 1 give "[1][3]". With 1 only index1 is used and the 9 in the "n" row is
    // ignored. With 0 or 7 no index appears.
    int kind;
    const char* expected;
  } cases[] = {
      {"a|b|c", "inst", nullptr, 3, 1, 2, "a|b|inst:c[1][3]"},
      {"a|b|c", "p", nullptr, 0, 0, 0, "a|b|p:c"},
      {"abc", "p", nullptr, 0, 0, 0, "p:abc"},
      {"n", nullptr, nullptr, 4, 9, 1, "n[4]"},
      {"n", nullptr, "~", 0, 0, 0, "n~ "},
      {"n", nullptr, " ", 0, 0, 0, "n~ "},
      {"n", nullptr, "x", 0, 0, 7, "n~x"},
      {nullptr, nullptr, nullptr, 0, 0, 0, ""},
      {"a|", "p", nullptr, 0, 0, 0, "a|p:"},
  };
  for (const CASE& c : cases) {
    const char* name =
        context.generate_string_name(c.path, c.prefix, c.suffix, c.index1, c.index2, c.kind);
    EXPECT_STREQ(name, c.expected);
    // Compares addresses, not text: generating the same name twice must return the same interned
    // string.
    EXPECT_EQ(name,
              context.generate_string_name(c.path, c.prefix, c.suffix, c.index1, c.index2, c.kind));
    // The buffer is shared by successive calls, so text left in it would run into the next
    // generated name.
    EXPECT_TRUE(morva_temp_buffer.empty());
  }
}

//------------------------------------------------------------------------------
// Legality
//------------------------------------------------------------------------------

TEST_F(ElabInfoCoreTest, LegalityOfParameterTexts) {
  MORVA_ELAB_INFO_CORE context;
  // The check looks at which characters occur and in what order, not at whether the text is a
  // complete value. That is why "+", "." and "1e+" are legal for some types, and why an empty text
  // is legal for several of them.
  struct CASE {
    // In these rows 530 takes digits without a sign, and 531 also allows a sign in first place but
    // not later. 533 and 534 take hexadecimal digits in either case without "0x", 535 and 536 take
    // 0, 1 and x, and 537 and 538 refuse the digit 8.
    int type;
    // For 541 an 'e' must be followed by a sign, so "1e+5" passes and "1e5" fails. The exponent
    // may repeat, a second point is refused, and a leading sign is refused although 543 accepts
    // it. For 542 the text is exactly one of 0, 1, x or z, in either case, bare or between two
    // single quotes.
    const char* text;
    bool legal;
  } cases[] = {
      {530, "", true},         {530, "123", true},      {530, "+123", false},
      {530, "12a", false},     {531, "-123", true},     {531, "+", true},
      {531, "1-", false},      {532, "any text", true}, {533, "DEADbeef", true},
      {534, "DEADbeef", true}, {533, "0xFF", false},    {534, "-1", false},
      {533, "G", false},       {535, "10x1", true},     {536, "XX", true},
      {535, "2", false},       {536, "-1", false},      {537, "777", true},
      {538, "8", false},       {537, "", true},         {541, "3.14", true},
      {541, "1e+5", true},     {541, "1E-5", true},     {541, ".", true},
      {541, "1e+", true},      {541, "1e5", false},     {541, "1.2.3", false},
      {541, "-1.0", false},    {541, "1e", false},      {541, "", true},
      {541, "1e+5e-2", true},  {541, "e+1.", true},     {541, "+", false},
      {543, "-1.0", true},     {543, "+", true},        {543, "1x", false},
      {542, "0", true},        {542, "1", true},        {542, "x", true},
      {542, "X", true},        {542, "z", true},        {542, "Z", true},
      {542, "'1'", true},      {542, "'z'", true},      {542, "2", false},
      {542, "'1", false},      {542, "'10'", false},    {542, "ab", false},
      {542, "", false},        {542, "a1'", false},     {539, "", true},
      {540, "x", true},        {544, "e", true},        {545, "", true},
      {546, "10 ns", true},    {547, "", true},         {415, "q", true},
  };
  for (const CASE& c : cases)
    EXPECT_EQ(context.check_parameter_values_legality(c.text, type_code(c.type)), c.legal)
        << c.type << " \"" << c.text << "\"";
}

TEST_F(ElabInfoCoreTest, UnsupportedTypeFailsWithADebugText) {
  MORVA_ELAB_INFO_CORE context;
  MSG_CAPTURE capture;
  msg_set_debug_level("MORVA", MSG_D_LEVEL_2);
  EXPECT_FALSE(context.check_parameter_values_legality("1", type_code(600)));
  // A null text is refused before the type matters and without a debug text, so the two failing
  // calls leave one captured text.
  EXPECT_FALSE(context.check_parameter_values_legality(nullptr, type_code(530)));
  ASSERT_EQ(capture.debug_texts().size(), 1u);
  EXPECT_NE(capture.debug_texts()[0].find("Unsupported parameter type"), std::string::npos);
}

//------------------------------------------------------------------------------
// Collected lists
//------------------------------------------------------------------------------

TEST_F(ElabInfoCoreTest, AssignmentsFromTheFrontEnd) {
  MORVA_ELAB_INFO_CORE context;
  initialize(context);
  MSG_TEXT_LOCATION_SCHEMA where("top.v", 12, 3);
  context.register_assignment("u1", type_code(100), "on", nullptr);
  context.register_entity_assignment(type_code(101), "7", &where);
  // The smart pointer takes over the exported list, which from here on belongs to the test.
  const MORVA_ASGN_LIST_PTR list{context.export_assignment()};
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ(list->front().target, m_table.find_string("u1", 2));
  EXPECT_EQ(list->front().location, nullptr);
  // An entity assignment applies to the entity as a whole, so its record has a null target where
  // register_assignment stores an interned name.
  EXPECT_EQ(list->back().target, nullptr);
  EXPECT_EQ(list->back().value, m_table.find_string("7", 1));
  ASSERT_NE(list->back().location, nullptr);
  // The record gets its own copy of the location, so the caller's object may live on the stack and
  // end before the list does.
  EXPECT_NE(list->back().location, &where);
  EXPECT_EQ(list->back().location->get_line(), 12);
}

TEST_F(ElabInfoCoreTest, ExportHandsTheListOverOnceAndLaterRecordsStartANewList) {
  auto context = std::make_unique<MORVA_ELAB_INFO_CORE>();
  initialize(*context);
  MSG_TEXT_LOCATION_SCHEMA where("top.v", 5);
  context->register_entity_assignment(type_code(101), "7", &where);
  MORVA_ASGN_LIST_PTR first(context->export_assignment());
  ASSERT_NE(first, nullptr);
  // The first export emptied the context, so a second export and a share both return null until
  // another record is made.
  EXPECT_EQ(context->export_assignment(), nullptr);
  EXPECT_EQ(context->share_assignment(), nullptr);
  // This starts a new list. It must not reach the one already handed over, whose size is still 1
  // below.
  context->register_assignment("u1", type_code(100), "on", &where);
  MORVA_ASGN_LIST_PTR second(context->export_assignment());
  context.reset(); // both lists and their locations are the caller's now
  ASSERT_EQ(first->size(), 1u);
  EXPECT_EQ(first->front().location->get_line(), 5);
  ASSERT_EQ(second->size(), 1u);
  EXPECT_EQ(second->front().target, m_table.find_string("u1", 2));
  EXPECT_EQ(second->front().location->get_line(), 5);
}

TEST_F(ElabInfoCoreTest, ExportBesideACopyAndACloneInformationGivesRecordsOfTheirOwn) {
  auto context = std::make_unique<MORVA_ELAB_INFO_CORE>();
  context->initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &m_table, nullptr,
                      nullptr, nullptr);
  MSG_TEXT_LOCATION_SCHEMA where("top.v", 9);
  context->register_entity_assignment(type_code(101), "7", &where);
  auto copy = std::make_unique<MORVA_ELAB_INFO_CORE>(*context);
  std::unique_ptr<NL_CLONE_INFO> info(context->get_clone_info());
  // The copy and the clone information still hold the list, so ownership cannot simply move as it
  // does for a lone holder. The export duplicates the records instead.
  MORVA_ASGN_LIST* exported = context->export_assignment();
  ASSERT_NE(exported, nullptr);
  ASSERT_EQ(copy->share_assignment()->size(), 1u); // the holders keep their records
  // The locations must be different objects, because the exported list and the holders' list each
  // free their own.
  EXPECT_NE(copy->share_assignment()->front().location, exported->front().location);
  context.reset();
  copy.reset();
  info.reset();
  ASSERT_EQ(exported->size(), 1u);
  // The value is still the interned pointer. Duplicating a record copies its location but not the
  // strings, which stay with the string table.
  EXPECT_EQ(exported->front().value, m_table.find_string("7", 1));
  EXPECT_EQ(exported->front().location->get_line(), 9);
  for (MORVA_ASGN_TYPE& record : *exported) // the caller's other way of freeing
    delete record.location;
  delete exported;
}

TEST_F(ElabInfoCoreTest, AssignmentPreconditions) {
  MORVA_ELAB_INFO_CORE context;
  initialize(context);
  MSG_TEXT_LOCATION_SCHEMA where("top.v", 1);
  // Every argument is unusable here, and the message shows that the name is checked first. The
  // next two calls show the type code, where 0 counts as empty, being checked before the value.
  EXPECT_INTERNAL_ERROR(context.register_assignment(nullptr, type_code(0), nullptr, nullptr),
                        "Name is empty");
  EXPECT_INTERNAL_ERROR(context.register_assignment("n", type_code(0), nullptr, nullptr),
                        "Assignment is empty");
  EXPECT_INTERNAL_ERROR(context.register_assignment("n", type_code(1), nullptr, nullptr),
                        "Value is empty");
  EXPECT_INTERNAL_ERROR(context.register_entity_assignment(type_code(0), "v", &where),
                        "Assignment is empty");
  EXPECT_INTERNAL_ERROR(context.register_entity_assignment(type_code(1), nullptr, &where),
                        "Value is empty");
  // An entity assignment has to come with a location, whereas register_assignment accepts null for
  // it.
  EXPECT_INTERNAL_ERROR(context.register_entity_assignment(type_code(1), "v", nullptr),
                        "Location is empty");
  // The list exists but has no record, so none of the refused calls added a partly filled entry.
  EXPECT_TRUE(MORVA_ASGN_LIST_PTR(context.export_assignment())->empty());
}

TEST_F(ElabInfoCoreTest, RejectedAndParserOnlyAssignments) {
  MORVA_ELAB_INFO_CORE context;
  initialize(context);
  MSG_TEXT_LOCATION_SCHEMA where("top.v", 5);
  EXPECT_TRUE(context.register_invalid_assignment(
      "name", nullptr, &where, static_cast<MORVA_INVALID_ASSIGNMENT_REASON>(3), "why"));
  context.register_verific_only_assignment("p", "v", &where, nullptr);
  const auto& invalid = context.get_invalid_asgn_list()->front();
  EXPECT_EQ(invalid.name, m_table.find_string("name", 4));
  EXPECT_EQ(invalid.value, nullptr);
  // The rejected record keeps the caller's pointer itself, unlike register_assignment, which
  // copies the location. The caller's location must therefore outlive the record.
  EXPECT_EQ(invalid.location, &where);
  EXPECT_EQ(invalid.reason, 3);
  EXPECT_EQ(invalid.detail, m_table.find_string("why", 3));
  const auto& parser_only = context.get_verific_only_asgn_list()->front();
  EXPECT_EQ(parser_only.value, m_table.find_string("v", 1));
  EXPECT_EQ(parser_only.detail, nullptr);
}

TEST_F(ElabInfoCoreTest, RenamesSourcesAndDependencies) {
  MORVA_ELAB_INFO_CORE context;
  initialize(context);
  context.register_edif_rename_info("a", "key", "b", "c");
  context.register_edif_rename_info("d", "key", "e", "f");
  // Renames are stored under the second argument, so the later call for "key" replaces the earlier
  // one and "d" is what remains.
  ASSERT_EQ(context.get_rename_map()->size(), 1u);
  EXPECT_STREQ(context.get_rename_map()->at("key").first, "d");

  EXPECT_FALSE(context.has_additional_dependencies());
  // There is no list before the first dependency, and asking for either end of the range is then
  // an error rather than an empty range. Callers need to ask has_additional_dependencies first.
  EXPECT_INTERNAL_ERROR(context.get_additional_dependencies_iter_begin(),
                        "m_additional_dependency_list != NULL");
  EXPECT_INTERNAL_ERROR(context.get_additional_dependencies_iter_end(),
                        "m_additional_dependency_list != NULL");
  context.register_additional_dependency("d.v");
  // Duplicates are kept: the same file registered twice gives a distance of 2.
  context.register_additional_dependency("d.v");
  EXPECT_TRUE(context.has_additional_dependencies());
  EXPECT_EQ(std::distance(context.get_additional_dependencies_iter_begin(),
                          context.get_additional_dependencies_iter_end()),
            2);

  context.register_additional_source("s1.v");
  context.register_additional_source("s2.v");
  std::unique_ptr<MORVA_STRING_LIST> sources = context.export_additional_source();
  ASSERT_NE(sources, nullptr);
  EXPECT_EQ(*sources, (MORVA_STRING_LIST{"s1.v", "s2.v"}));
  EXPECT_EQ(context.export_additional_source(), nullptr);
}

//------------------------------------------------------------------------------
// Boundary pins and groups
//------------------------------------------------------------------------------

TEST_F(ElabInfoCoreTest, BoundaryPinsAttachTheLibrarysInformation) {
  MORVA_ELAB_INFO_CORE context;
  initialize(context);
  CDB_SGATE_NETLIST netlist("n");
  CDB_SGATE_IO* a = netlist.create_io("a");
  CDB_SGATE_IO* b = netlist.create_io("b");
  const auto one = static_cast<MORVA_ELABORATE_INFO::DEFAULT_VALUE>(1);
  // The netlist has no information object yet, so this first insertion attaches one, and the
  // second insertion adds to it.
  context.insert_boundary_pin_from_lsb(&netlist, a, one, true);
  context.insert_boundary_pin_from_lsb(&netlist, b, MORVA_ELABORATE_INFO::DEFAULT_VALUE_NONE,
                                       false);
  auto* info = netlist.get_info()->dynamic_cast_to_MORVA_SGATE_NETLIST_INFO();
  ASSERT_NE(info, nullptr);
  // Passing false makes the lookup ignore case, so "B" finds the pin named "b".
  EXPECT_EQ(info->get_boundary_pin("B", false), b);
  // Each insertion appends one default value, which keeps the list in the same order as the
  // inserted pins.
  EXPECT_EQ(m_defaults, (MORVA_DEFAULT_VALUE_LIST{one, MORVA_ELABORATE_INFO::DEFAULT_VALUE_NONE}));

  EXPECT_INTERNAL_ERROR(context.insert_boundary_pin_from_lsb(nullptr, a, one, false),
                        "netlist != NULL");
  CDB_SGATE_NETLIST foreign("f");
  // An information object of another kind is already in place. The insertion refuses the netlist
  // instead of replacing that object.
  foreign.set_info(new CDB_SGATE_NETLIST_INFO);
  EXPECT_INTERNAL_ERROR(context.insert_boundary_pin_from_lsb(&foreign, a, one, false),
                        "netlist_info != NULL");
}

TEST_F(ElabInfoCoreTest, BoundaryPinWithoutDefaultValueListIsInsertedThenRefused) {
  MORVA_ELAB_INFO_CORE context;
  context.initialize(nullptr, nullptr, nullptr, nullptr, &m_groups, nullptr, &m_table, nullptr,
                     nullptr, nullptr);
  CDB_SGATE_NETLIST netlist("n");
  CDB_SGATE_IO* a = netlist.create_io("a");
  // The pin is inserted before the default value list is checked, so the error does not undo the
  // insertion and the lookup below still finds the pin.
  EXPECT_INTERNAL_ERROR(context.insert_boundary_pin_from_lsb(
                            &netlist, a, MORVA_ELABORATE_INFO::DEFAULT_VALUE_NONE, false),
                        "m_default_value_list != NULL");
  auto* info = netlist.get_info()->dynamic_cast_to_MORVA_SGATE_NETLIST_INFO();
  EXPECT_EQ(info->get_boundary_pin("a", true), a);
}

TEST_F(ElabInfoCoreTest, GroupNameIsInternedAndReplaced) {
  MORVA_ELAB_INFO_CORE context;
  initialize(context);
  std::string name = "bus";
  context.register_group_name(name.c_str(), 1, {{7, 0}});
  context.register_group_name("bus", 2, {{3, 0}, {1, 1}});
  ASSERT_EQ(m_groups.size(), 1u);
  EXPECT_EQ(m_groups.begin()->first, m_table.find_string("bus", 3));
  // The entry is replaced as a whole: the range {7, 0} of the first call is gone, not merged with
  // the new ones.
  EXPECT_EQ(m_groups.begin()->second, (MORVA_GROUP_TYPE{2, {{3, 0}, {1, 1}}}));
}

//------------------------------------------------------------------------------
// Clone round trip
//------------------------------------------------------------------------------

TEST_F(ElabInfoCoreTest, CloneInformationCarriesTheResultsToAnotherContext) {
  // The caller's group map and default-value list pass to the clone information.
  auto* groups = new MORVA_GROUP_MAP;
  // Both objects are on the heap and are not deleted by the test, because the clone information
  // taken below becomes their owner.
  auto* defaults = new MORVA_DEFAULT_VALUE_LIST;
  auto source = std::make_unique<MORVA_ELAB_INFO_CORE>();
  source->initialize(nullptr, nullptr, nullptr, &m_locations, groups, nullptr, &m_table, nullptr,
                     defaults, nullptr);
  MSG_TEXT_LOCATION_SCHEMA where("top.v", 4);
  source->register_assignment("u1", type_code(100), "on", &where);
  source->register_invalid_assignment("bad", nullptr, nullptr, MORVA_INVALID_ASSIGNMENT_REASON_NONE,
                                      nullptr);
  // A null value is accepted for parser-only records, though register_assignment refuses it.
  source->register_verific_only_assignment("p", nullptr, nullptr, nullptr);
  source->register_additional_source("extra.v");
  source->register_additional_dependency("dep.v");
  source->register_edif_rename_info("a", "k", "b", "c");
  source->register_group_name("g", 1, {{1, 0}});
  source->register_relevant_parameter("WIDTH", "8", type_code(530), true, true);
  source->set_used_port_list({"clk"});

  std::unique_ptr<NL_CLONE_INFO> info(source->get_clone_info());
  // Only the address is kept, so the test adds no holder and the lists stay alive through the
  // clone information alone.
  const MORVA_ASGN_LIST* assignments = source->share_assignment().get();
  source.reset(); // the clone information keeps every list alive
  std::unique_ptr<NL_CLONE_INFO> copy(info->clone());
  // The cloned information must hold the lists by itself, without relying on the object it was
  // made from.
  info.reset();

  MORVA_ELAB_INFO_CORE target;
  MORVA_MSG_LOCATION_MAP other_locations;
  // The location map is given so that the target has a schema for the carried parameter to enter.
  // Its group map and default value list are null and are filled in by set_clone_info.
  target.initialize(nullptr, nullptr, nullptr, &other_locations, nullptr, nullptr, &m_table,
                    nullptr, nullptr, nullptr);
  // The target receives the group map and default value list as plain pointers to what the copy
  // owns, so the copy has to outlive their use by the target.
  target.set_clone_info(copy.get());
  EXPECT_EQ(target.share_assignment().get(), assignments);
  EXPECT_EQ(target.share_assignment()->front().location->get_line(), 4);
  EXPECT_EQ(target.get_invalid_asgn_list()->size(), 1u);
  EXPECT_EQ(target.get_verific_only_asgn_list()->size(), 1u);
  EXPECT_EQ(target.get_group_map(), groups);
  EXPECT_EQ(target.get_default_value_list(), defaults);
  EXPECT_EQ(target.get_rename_map()->size(), 1u);
  EXPECT_FALSE(target.has_additional_dependencies()); // not taken over
  EXPECT_TRUE(target.get_used_port_list().empty());   // not taken over
  ASSERT_EQ(target.get_relevant_parameter_list()->size(), 1u);
  const HDB_COMPONENT_SCHEMA* schema = target.get_curr_comp_schema();
  ASSERT_NE(schema, nullptr);
  ASSERT_EQ(schema->get_parameters().size(), 1u);
  EXPECT_EQ(schema->get_parameters()[0].name, "WIDTH");
  // The parameter was registered with both flags true, but it enters the target's schema with this
  // one false, so the flag does not survive the round trip.
  EXPECT_FALSE(schema->get_parameters()[0].second_flag);
  // The copy still holds the source list, so the target's export gives a list of its own, and the
  // copy's list keeps its entry below.
  std::unique_ptr<MORVA_STRING_LIST> sources = target.export_additional_source();
  EXPECT_EQ(*sources, (MORVA_STRING_LIST{"extra.v"}));
  // The copy still owns its lists; the target shares them. ASan checks the frees.
  auto* core = dynamic_cast<NL_CLONE_INFO_CORE*>(copy.get());
  EXPECT_EQ(core->get_additional_source_list()->size(), 1u);
  EXPECT_EQ(core->get_used_port_list(), (std::list<const char*>{"clk"}));
}

TEST_F(ElabInfoCoreTest, CloneInformationGivenBackToItsOwnContext) {
  // No caller's group map or default-value list: a clone information would own them.
  MORVA_ELAB_INFO_CORE context;
  context.initialize(nullptr, nullptr, nullptr, &m_locations, nullptr, nullptr, &m_table, nullptr,
                     nullptr, nullptr);
  context.register_relevant_parameter("W", "1", type_code(530), false, false);
  std::unique_ptr<NL_CLONE_INFO> info(context.get_clone_info());
  context.set_clone_info(info.get());
  // Applying clone information adds its parameters to those already present without looking for
  // duplicates: the context's own "W" plus the carried "W" gives 2.
  EXPECT_EQ(context.get_relevant_parameter_list()->size(), 2u);
  EXPECT_INTERNAL_ERROR(context.set_clone_info(nullptr), "clone_info != NULL");
}

TEST_F(ElabInfoCoreTest, RelevantParameterPreconditions) {
  MORVA_ELAB_INFO_CORE context;
  initialize(context, nullptr, &m_locations);
  EXPECT_INTERNAL_ERROR(
      context.register_relevant_parameter(nullptr, "1", type_code(530), false, false),
      "param_name != 0");
  // A null value is refused as well as a null name, so a relevant parameter always has a text to
  // store.
  EXPECT_INTERNAL_ERROR(
      context.register_relevant_parameter("W", nullptr, type_code(530), false, false),
      "value != 0");
}

} // namespace
