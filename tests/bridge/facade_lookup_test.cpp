// The facade's flows, design binding, close notification and lookups.
#include "bridge_test_support.h"

#include <algorithm>

namespace {

// Adds nothing to BRIDGE_TEST. It gives these tests their own suite name and is the base of the
// parameterised SOURCE_FILE_EXISTS_TEST below. Googletest builds a new fixture object for each
// test.
class FACADE_LOOKUP_TEST : public BRIDGE_TEST {};

// Keeps the iteration order of the set. The callers compare whole vectors, so an expected {"a",
// "b"} also fails on the right names in the order {"b", "a"}. Elements must not be null, since
// each is dereferenced.
std::vector<std::string> names_of(const MORVA_DDM_WRAPPER::ENTITY_SET& entities) {
  std::vector<std::string> names;
  for (MORVA_ENTITY* entity : entities)
    names.push_back(entity->get_name());
  return names;
}

// Same rule for source files: set order is kept and a duplicate filename stays in the result, so a
// test sees a walk that returned a file twice.
std::vector<std::string> names_of(const MORVA_DDM_WRAPPER::SRC_FILE_SET& files) {
  std::vector<std::string> names;
  for (MORVA_SRC_FILE* file : files)
    names.push_back(file->get_filename());
  return names;
}

//------------------------------------------------------------------------------
// Flows and the service
//------------------------------------------------------------------------------

TEST_F(FACADE_LOOKUP_TEST, GetDdmDbWithoutAnOpenDesignIsAnInternalError) {
  EXPECT_INTERNAL_ERROR(MORVA_DDM_WRAPPER::get_ddm_db(), "dms_design.ddm_db_available()");
  DDM_DB* db = open_ddm();
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_ddm_db(), db);
  close_ddm();
  // After the close the shared handle reports itself expired, and the next request raises the same
  // error as before the first open instead of handing out the old pointer.
  EXPECT_TRUE(MORVA_DDM_WRAPPER::get_dms_design().expired());
  EXPECT_INTERNAL_ERROR(MORVA_DDM_WRAPPER::get_ddm_db(), "dms_design.ddm_db_available()");
}

// create() also switches the flow. From then on get_ddm_db() returns the service's pointer, which
// is null until set_ddm_db(), and does not fall back to the open design.
TEST_F(FACADE_LOOKUP_TEST, TheSasFlowTakesTheServiceDatabaseEvenWithADesignOpen) {
  open_ddm();
  MORVA_SYNTH_AS_SERVICE::create();
  EXPECT_TRUE(MORVA_DDM_WRAPPER::is_sas_flow());
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_ddm_db(), nullptr);
  // A local object that the service refers to by address. clear() drops the instance before the
  // end of the test destroys this database.
  DDM_DB service_db("service");
  MORVA_SYNTH_AS_SERVICE::get()->set_ddm_db(&service_db);
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_ddm_db(), &service_db);
  // Nothing has set this flag yet, so true is the value that create() gives it.
  EXPECT_TRUE(MORVA_SYNTH_AS_SERVICE::get()->get_missing_entity_error());
  MORVA_SYNTH_AS_SERVICE::clear();
  EXPECT_FALSE(MORVA_DDM_WRAPPER::is_sas_flow());
  EXPECT_EQ(MORVA_SYNTH_AS_SERVICE::get(), nullptr);
}

// The flow flag and the service instance are separate states. With the flag on and no instance,
// get_ddm_db() returns null, where the normal flow without a design raises an internal error.
TEST_F(FACADE_LOOKUP_TEST, SasFlowWithoutServiceGivesNoDatabase) {
  MORVA_DDM_WRAPPER::set_sas_flow(true);
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_ddm_db(), nullptr);
  MORVA_SYNTH_AS_SERVICE::clear(); // no instance: the flow stays on
  EXPECT_TRUE(MORVA_DDM_WRAPPER::is_sas_flow());
}

// A second create() reuses the object, so pointers obtained from get() stay valid, but its
// database goes back to null and its error flag to true.
TEST_F(FACADE_LOOKUP_TEST, CreatingTheServiceTwiceResetsTheOneInstance) {
  MORVA_SYNTH_AS_SERVICE::create();
  MORVA_SYNTH_AS_SERVICE* first = MORVA_SYNTH_AS_SERVICE::get();
  DDM_DB db("service");
  first->set_ddm_db(&db);
  // Moves the flag away from its initial value. Without this the check for true after the second
  // create() would pass even if nothing were reset.
  first->set_missing_entity_error(false);
  MORVA_SYNTH_AS_SERVICE::create();
  EXPECT_EQ(MORVA_SYNTH_AS_SERVICE::get(), first);
  EXPECT_EQ(first->get_ddm_db(), nullptr);
  EXPECT_TRUE(first->get_missing_entity_error());
  EXPECT_TRUE(MORVA_DDM_WRAPPER::is_sas_flow());
}

TEST_F(FACADE_LOOKUP_TEST, ClearingTheAssignmentCacheIsForTheDdmFlow) {
  // No design has been opened, so the DDM flow is off and the guard raises. open_ddm() below turns
  // the flow on, and the same call then goes through.
  EXPECT_INTERNAL_ERROR(MORVA_DDM_WRAPPER::clear_gtn_asgn_cache(),
                        "MORVA_DDM_WRAPPER::is_ddm_flow()");
  open_ddm();
  // The manager is reached through a static get() and its count may not start at zero, so the test
  // compares against a reading taken just before the call.
  int before = GTN_ASGN_MANAGER::get().clear_count();
  MORVA_DDM_WRAPPER::clear_gtn_asgn_cache();
  EXPECT_EQ(GTN_ASGN_MANAGER::get().clear_count(), before + 1);
}

//------------------------------------------------------------------------------
// Close notification
//------------------------------------------------------------------------------

TEST_F(FACADE_LOOKUP_TEST, ClosingAnyDatabaseDeletesEveryWrapper) {
  DDM_DB* db = open_ddm("first");
  db->create_entity("e1", "work", db->create_source_file(FIO_FILE_TYPE_VHDL, "e1.vhd", "work"));
  // Keeps a handle on the first design before the second is opened, so that the last check can
  // show that closing the second leaves the first database available.
  DMS_DESIGN_HANDLE first = m_design;
  ASSERT_NE(MORVA_DDM_WRAPPER::get_entity("e1", "", true), nullptr);
  // The raw new has no matching delete here: wrappers enroll with the facade, and the close
  // notification deletes them. This one wraps an HDB entity, so it belongs to neither of the DDM
  // databases.
  new MORVA_HDB_ENTITY(hdb().create_entity("h", "work", nullptr));
  DDM_DB* other = open_ddm("second");
  MORVA_SYNTH_AS_SERVICE::create();
  // The service points at the database that is about to close, so the close has to reset this
  // pointer to null or it would dangle.
  MORVA_SYNTH_AS_SERVICE::get()->set_ddm_db(other);
  // Guards the check for zero after the close, which would prove nothing if no wrapper had been
  // enrolled.
  EXPECT_GT(enrolled(), 0u);

  close_ddm(); // the second one: the wrappers of the first go as well
  EXPECT_EQ(enrolled(), 0u);
  EXPECT_EQ(MORVA_SYNTH_AS_SERVICE::get()->get_ddm_db(), nullptr);
  EXPECT_TRUE(first.ddm_db_available());
}

TEST_F(FACADE_LOOKUP_TEST, OpenCloseCyclesLeaveNothingBehind) {
  // Each cycle reuses the same names. If an entity or file of the previous cycle survived the
  // close, the counts of 1 below would fail from the second cycle on.
  for (int cycle = 0; cycle < 3; ++cycle) {
    DDM_DB* db = open_ddm();
    GTN_SOURCE_FILE* file = db->create_source_file(FIO_FILE_TYPE_VERILOG, "a.v", "work");
    db->create_entity("a", "work", file, HDB_DESIGN_UNIT::TYPE_MODULE);
    EXPECT_EQ(MORVA_DDM_WRAPPER::get_all_entities(nullptr, false).size(), 1u);
    EXPECT_EQ(MORVA_DDM_WRAPPER::get_all_source_files(nullptr, true).size(), 1u);
    // Makes a wrapper through the creation path too, after the walks have made theirs, so the
    // close must also remove wrappers that no lookup produced.
    MORVA_DDM_WRAPPER::create_and_add_source_file(nullptr, "b.v", HDB_SOURCE_FILE::TYPE_VERILOG,
                                                  nullptr);
    close_ddm();
    EXPECT_EQ(enrolled(), 0u);
  }
}

//------------------------------------------------------------------------------
// Entities
//------------------------------------------------------------------------------

TEST_F(FACADE_LOOKUP_TEST, RepeatedLookupsGiveOneWrapperAndCleanupANewOne) {
  // No design is open, so this half runs against the HDB namespace. An empty library, the exact
  // library and the full walk must all lead to the same wrapper object.
  HDB_SOURCE_FILE* file = hdb().create_source_file("alu.v", HDB_SOURCE_FILE::TYPE_VERILOG);
  hdb().create_entity("alu", "work", file);
  MORVA_ENTITY* first = MORVA_DDM_WRAPPER::get_entity("alu", "", true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_entity("alu", "work", true), first);
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_all_entities(&hdb(), false).front(), first);
  // The counter records wrappers made, not wrappers alive: cleanup does not lower it. One more
  // than this value therefore proves that a new wrapper was built, which comparing addresses could
  // not.
  int made = MORVA_DDM_WRAPPER::get_wrappers().m_entity_count;
  MORVA_DDM_WRAPPER::cleanup_wrappers();
  MORVA_ENTITY* after = MORVA_DDM_WRAPPER::get_entity("alu", "", true);
  ASSERT_NE(after, nullptr); // a new wrapper (the old address may be reused)
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_wrappers().m_entity_count, made + 1);
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_entity("alu", "", true), after);

  // Opening a design switches the same facade calls to the DDM database. Lookup by name, through a
  // module and by walk again share one wrapper.
  DDM_DB* db = open_ddm();
  GTN_ENTITY* entity = db->create_entity("ctrl", "work", nullptr);
  DDM_MODULE* module = db->create_module("ctrl", entity, nullptr);
  MORVA_ENTITY* gtn = MORVA_DDM_WRAPPER::get_entity("ctrl", "", true);
  ASSERT_NE(gtn, nullptr);
  EXPECT_EQ(gtn->get_gtn_entity(), entity);
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_morva_entity(module), gtn);
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_all_entities(nullptr, true).front(), gtn);
  // An empty library matched the entity in "work" above, but a library that is named must match,
  // so "other" finds nothing.
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_entity("ctrl", "other", true), nullptr);
}

TEST_F(FACADE_LOOKUP_TEST, ModulesWithoutEntityOrFileGiveNull) {
  DDM_DB* db = open_ddm();
  // Neither an entity nor a source file is attached, so both lookups return null without raising
  // an error.
  DDM_MODULE* bare = db->create_module("bare", nullptr, nullptr);
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_morva_entity(bare), nullptr);
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_morva_source_file(bare), nullptr);
  GTN_SOURCE_FILE* file = db->create_source_file(FIO_FILE_TYPE_VHDL, "m.vhd", "work");
  // Has a file but no entity: the file wrapper is found from the module's own file, and a second
  // lookup returns the same wrapper.
  DDM_MODULE* module = db->create_module("m", nullptr, file);
  MORVA_SRC_FILE* wrapper = MORVA_DDM_WRAPPER::get_morva_source_file(module);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->get_gtn_file(), file);
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_morva_source_file(module), wrapper);
}

TEST_F(FACADE_LOOKUP_TEST, HdbGetEntityRetriesCaseBlindOnlyWhenAsked) {
  hdb().create_entity("Alu", "work", nullptr);
  // Baseline for counting database lookups. The exact search for "alu" misses "Alu" and costs one
  // lookup, giving calls + 1, with no retry because the last argument is true.
  int calls = hdb().find_entity_call_count();
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_entity("alu", "", true), nullptr);
  EXPECT_EQ(hdb().find_entity_call_count(), calls + 1);
  // With false the exact lookup runs first and misses, then a case-blind one succeeds. That is two
  // more lookups, giving calls + 3.
  MORVA_ENTITY* found = MORVA_DDM_WRAPPER::get_entity("alu", "", false);
  EXPECT_EQ(hdb().find_entity_call_count(), calls + 3);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->get_name(), "Alu");
  // The exact spelling hits at the first attempt, so the case-blind retry is skipped and the total
  // rises by just one, to calls + 4.
  MORVA_DDM_WRAPPER::get_entity("Alu", "", false);
  EXPECT_EQ(hdb().find_entity_call_count(), calls + 4);
}

TEST_F(FACADE_LOOKUP_TEST, DdmGetEntityIsCaseBlindOnRequest) {
  DDM_DB* db = open_ddm();
  // Stored in "lib", so the calls with an empty library also show that such a lookup is not
  // limited to "work".
  db->create_entity("Ctrl", "lib", nullptr);
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_entity("ctrl", "", true), nullptr);
  ASSERT_NE(MORVA_DDM_WRAPPER::get_entity("ctrl", "", false), nullptr);
  EXPECT_NE(MORVA_DDM_WRAPPER::get_entity("CTRL", "lib", false), nullptr);
}

TEST_F(FACADE_LOOKUP_TEST, AllEntitiesLeaveOutTheSettingsFileAndKeepEntitiesWithoutFile) {
  // An entity is left out because of the type of its file, not because of its name. "settings"
  // goes since its file is a settings file, while "floating" has no file to judge by and stays.
  HDB_SOURCE_FILE* ksf = hdb().create_source_file("top.ksf", HDB_SOURCE_FILE::TYPE_SETTINGS);
  HDB_SOURCE_FILE* rtl = hdb().create_source_file("top.v", HDB_SOURCE_FILE::TYPE_VERILOG);
  hdb().create_entity("settings", "work", ksf);
  hdb().create_entity("top", "work", rtl);
  hdb().create_entity("floating", "work", nullptr);
  // Shared by both flows and in creation order. The HDB walk keeps this order with the unique flag
  // set as well; sorting by name would put "floating" first.
  std::vector<std::string> expected{"top", "floating"};
  EXPECT_EQ(names_of(MORVA_DDM_WRAPPER::get_all_entities(&hdb(), false)), expected);
  EXPECT_EQ(names_of(MORVA_DDM_WRAPPER::get_all_entities(&hdb(), true)), expected);
  EXPECT_EQ(names_of(MORVA_DDM_WRAPPER::get_all_source_files(&hdb(), false)),
            std::vector<std::string>{"top.v"});

  DDM_DB* db = open_ddm();
  GTN_SOURCE_FILE* gtn_ksf = db->create_source_file(FIO_FILE_TYPE_SETTINGS_KSF, "top.ksf", "");
  GTN_SOURCE_FILE* gtn_rtl = db->create_source_file(FIO_FILE_TYPE_VERILOG, "top.v", "work");
  db->create_entity("settings", "work", gtn_ksf);
  db->create_entity("top", "work", gtn_rtl);
  db->create_entity("floating", "work", nullptr);
  EXPECT_EQ(names_of(MORVA_DDM_WRAPPER::get_all_entities(nullptr, false)), expected);
  EXPECT_EQ(names_of(MORVA_DDM_WRAPPER::get_all_source_files(nullptr, false)),
            std::vector<std::string>{"top.v"});
}

TEST_F(FACADE_LOOKUP_TEST, UniqueDdmWalksGiveOnePerNameAcrossLeafDatabases) {
  DDM_DB* db = open_ddm();
  GTN_SOURCE_FILE* file = db->create_source_file(FIO_FILE_TYPE_VERILOG, "a.v", "work");
  db->create_entity("b", "work", file);
  db->create_entity("a", "work", file);
  // The walks descend into leaf databases. "A" here differs from "a" in the parent by case alone,
  // and the hidden entity must appear in neither walk.
  DDM_DB* leaf = db->add_leaf_db("leaf");
  leaf->create_entity("A", "work", leaf->create_source_file(FIO_FILE_TYPE_VERILOG, "a.v", "work"));
  leaf->create_entity("hidden", "work", nullptr)->set_hidden(true);
  // Without the unique flag the parent's entities come first, in creation order, and then the
  // leaf's. With it, names are compared case-blind and sorted: "A" falls to "a", and "a" comes
  // before "b".
  EXPECT_EQ(names_of(MORVA_DDM_WRAPPER::get_all_entities(nullptr, false)),
            (std::vector<std::string>{"b", "a", "A"}));
  EXPECT_EQ(names_of(MORVA_DDM_WRAPPER::get_all_entities(nullptr, true)),
            (std::vector<std::string>{"a", "b"}));
  // The two a.v files are separate objects in two databases, so the plain walk counts both and the
  // unique walk, which goes by name, counts one.
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_all_source_files(nullptr, false).size(), 2u);
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_all_source_files(nullptr, true).size(), 1u);
}

TEST_F(FACADE_LOOKUP_TEST, DdmWalksWithoutAnOpenDatabase) {
  // Turns the flow on without a database behind it. The two walks differ in this state: source
  // files give an empty set, entities raise an internal error.
  MORVA_DDM_WRAPPER::enable_ddm_flow(true);
  EXPECT_TRUE(MORVA_DDM_WRAPPER::get_all_source_files(nullptr, false).empty());
  EXPECT_INTERNAL_ERROR(MORVA_DDM_WRAPPER::get_all_entities(nullptr, false),
                        "dms_design.ddm_db_available()");
}

//------------------------------------------------------------------------------
// Source files
//------------------------------------------------------------------------------

TEST_F(FACADE_LOOKUP_TEST, HdbSourceFileExistsTriesTheLibraryThenAny) {
  HDB_SOURCE_FILE* file = hdb().create_source_file("a.v", HDB_SOURCE_FILE::TYPE_VERILOG);
  file->set_library("lib1");
  // Baseline for the two-step search. The file is in "lib1", so asking for "lib2" misses once and
  // then succeeds without a library: calls + 2.
  int calls = hdb().find_source_file_call_count();
  MORVA_SRC_FILE* found = MORVA_DDM_WRAPPER::source_file_exists(&hdb(), "a.v", "lib2");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->get_hdb_file(), file);
  EXPECT_EQ(hdb().find_source_file_call_count(), calls + 2);
  EXPECT_EQ(MORVA_DDM_WRAPPER::source_file_exists(&hdb(), "a.v", "lib1"), found);
  EXPECT_EQ(MORVA_DDM_WRAPPER::source_file_exists(&hdb(), "b.v", nullptr), nullptr);
}

// One row of the count table. Both numbers are increases during a single source_file_exists()
// call, not totals.
struct EXISTS_CASE {
  const char* library;    ///< library asked for, null for none
  bool located_elsewhere; ///< whether the search path knows the file under another path
  int finds;              ///< expected lookups in the database
  int searches;           ///< expected searches of the search path
};

class SOURCE_FILE_EXISTS_TEST : public FACADE_LOOKUP_TEST,
                                public ::testing::WithParamInterface<EXISTS_CASE> {};

TEST_P(SOURCE_FILE_EXISTS_TEST, DdmLookupCountsOfAMissingFile) {
  const EXISTS_CASE& c = GetParam();
  open_ddm();
  // Makes the search for "x.v" yield "/lib/x.v", a second name to look up. The file is never
  // created in the database, so each fallback step is tried and the result is null.
  if (c.located_elsewhere) {
    gen_set_search_path({"/lib"});
    gen_add_known_file("/lib/x.v");
  }
  // Both counters are read after the setup and before the call, so only the lookup under test is
  // measured.
  int finds = GTN_SOURCE_FILE_MANAGER::get().find_call_count();
  int searches = gen_find_file_call_count();
  EXPECT_EQ(MORVA_DDM_WRAPPER::source_file_exists(nullptr, "x.v", c.library), nullptr);
  EXPECT_EQ(GTN_SOURCE_FILE_MANAGER::get().find_call_count() - finds, c.finds);
  EXPECT_EQ(gen_find_file_call_count() - searches, c.searches);
}

// Finds are names tried times library attempts. With "lib" each name is tried in the library and
// then in any, so two names give 2 x 2 = 4 and one name gives 2. A null library needs one attempt
// per name, giving 2 and 1. The path is searched once in each case.
INSTANTIATE_TEST_SUITE_P(Counts, SOURCE_FILE_EXISTS_TEST,
                         ::testing::Values(EXISTS_CASE{"lib", true, 4, 1},
                                           EXISTS_CASE{"lib", false, 2, 1},
                                           EXISTS_CASE{nullptr, true, 2, 1},
                                           EXISTS_CASE{nullptr, false, 1, 1}));

TEST_F(FACADE_LOOKUP_TEST, DdmSourceFileExistsFindsTheLocatedPath) {
  DDM_DB* db = open_ddm();
  // Stored under the full path and in another library, so a request for "x.v" in "lib" succeeds
  // only after both fallbacks: the located path and the search in any library.
  GTN_SOURCE_FILE* file = db->create_source_file(FIO_FILE_TYPE_VERILOG, "/lib/x.v", "other");
  gen_set_search_path({"/nowhere", "/lib"});
  gen_add_known_file("/lib/x.v");
  MORVA_SRC_FILE* found = MORVA_DDM_WRAPPER::source_file_exists(nullptr, "x.v", "lib");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->get_gtn_file(), file);
}

TEST_F(FACADE_LOOKUP_TEST, CreatingAnExistingFileGivesANewWrapperThatIsFoundFromThenOn) {
  MORVA_SRC_FILE* first = MORVA_DDM_WRAPPER::create_and_add_source_file(
      &hdb(), FIO_PATH("a.v"), FIO_FILE_TYPE_VERILOG, "text", "lib", "extra",
      MORVA_SRC_FILE_FLAGS(1u << 8));
  EXPECT_EQ(first->get_library(), "lib");
  EXPECT_TRUE(first->is_encrypted_file());
  // Same path, type and library as before. The database file is reused, but a second wrapper is
  // made, and find_base_sf_wrp() returns the newer one from then on.
  MORVA_SRC_FILE* second = MORVA_DDM_WRAPPER::create_and_add_source_file(
      &hdb(), FIO_PATH("a.v"), FIO_FILE_TYPE_VERILOG, "text", "lib", "extra",
      MORVA_SRC_FILE_FLAGS(1u << 8));
  EXPECT_NE(first, second);
  EXPECT_EQ(first->get_hdb_file(), second->get_hdb_file());
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_sf_wrp(first->get_hdb_file()), second);
  MORVA_SRC_FILE* named = MORVA_DDM_WRAPPER::create_and_add_source_file(
      &hdb(), "b.vhd", HDB_SOURCE_FILE::TYPE_VHDL, "lib2");
  EXPECT_EQ(named->get_library(), "lib2");

  DDM_DB* db = open_ddm();
  MORVA_SRC_FILE* gtn_first = MORVA_DDM_WRAPPER::create_and_add_source_file(
      nullptr, FIO_PATH("c.v"), FIO_FILE_TYPE_VERILOG, "", "lib", nullptr,
      MORVA_SRC_FILE_FLAGS(1u << 18));
  EXPECT_TRUE(gtn_first->is_ip_generated_file());
  // Creates the file again with flags 0. Flags belong to the shared database file, not to the
  // wrapper, so the older wrapper stops reporting an IP-generated file too.
  MORVA_SRC_FILE* gtn_second = MORVA_DDM_WRAPPER::create_and_add_source_file(
      nullptr, FIO_PATH("c.v"), FIO_FILE_TYPE_VERILOG, "", "lib", nullptr, MORVA_SRC_FILE_FLAGS(0));
  EXPECT_NE(gtn_first, gtn_second);
  EXPECT_EQ(gtn_first->get_gtn_file(), gtn_second->get_gtn_file());
  EXPECT_FALSE(gtn_first->is_ip_generated_file());
  // This overload takes an HDB file type even in the DDM flow, and the type is translated to its
  // FIO counterpart. A null library is accepted.
  MORVA_SRC_FILE* gtn_named = MORVA_DDM_WRAPPER::create_and_add_source_file(
      nullptr, "d.vhd", HDB_SOURCE_FILE::TYPE_VHDL, nullptr);
  EXPECT_EQ(gtn_named->get_fio_type(), FIO_FILE_TYPE_VHDL);
  // Four wrappers were asked for by name or path in this test's DDM half at most, yet the database
  // holds two files: c.v once and d.vhd.
  EXPECT_EQ(db->get_source_files().size(), 2u);
}

TEST_F(FACADE_LOOKUP_TEST, DdmCreationWithoutADatabaseGivesNoWrapper) {
  // With the flow on and the service lacking a database, both overloads return null, and no
  // half-built wrapper stays enrolled.
  MORVA_DDM_WRAPPER::enable_ddm_flow(true);
  MORVA_SYNTH_AS_SERVICE::create(); // its database is not set yet
  EXPECT_EQ(MORVA_DDM_WRAPPER::create_and_add_source_file(nullptr, FIO_PATH("a.v"),
                                                          FIO_FILE_TYPE_VERILOG, "", "lib", nullptr,
                                                          MORVA_SRC_FILE_FLAGS(1u << 8)),
            nullptr);
  EXPECT_EQ(MORVA_DDM_WRAPPER::create_and_add_source_file(nullptr, "b.vhd",
                                                          HDB_SOURCE_FILE::TYPE_VHDL, nullptr),
            nullptr);
  EXPECT_EQ(enrolled(), 0u);
}

TEST_F(FACADE_LOOKUP_TEST, HdbCreationWithoutNamespaceIsAnInternalError) {
  // The DDM calls above pass a null namespace freely because they do not need one. In the HDB flow
  // the file is created in the namespace, so null raises an error that names "ns".
  EXPECT_INTERNAL_ERROR(MORVA_DDM_WRAPPER::create_and_add_source_file(
                            nullptr, "a.v", HDB_SOURCE_FILE::TYPE_VERILOG, nullptr),
                        "ns");
}

//------------------------------------------------------------------------------
// Secure dependants
//------------------------------------------------------------------------------

TEST_F(FACADE_LOOKUP_TEST, SecureDependantsAreFreshWrappersOnEveryCall) {
  HDB_SOURCE_COMPONENT* component = hdb().create_component("top");
  HDB_INSTANCE_NAME* u1 = hdb().create_instance_name("u1", nullptr, component);
  // u2 is created below u1 and the dependencies are attached to u2, while the query starts at u1.
  // The result therefore shows that the walk covers instances beneath the node.
  HDB_INSTANCE_NAME* u2 = hdb().create_instance_name("u2", u1, component);
  HDB_SOURCE_FILE* secret = hdb().create_source_file("s.v", HDB_SOURCE_FILE::TYPE_VERILOG);
  secret->set_flag(HDB_SOURCE_FILE::FLAG_ENCRYPTED_IP);
  hdb().get_file_dependencies()->add_dependency(
      u2, hdb().create_source_file("plain.v", HDB_SOURCE_FILE::TYPE_VERILOG));
  hdb().get_file_dependencies()->add_dependency(u2, secret);
  // Two files are attached but only the encrypted one is collected. Each call builds its own
  // wrapper, so compare the files behind the pointers, not the pointers themselves.
  KTL_HASH_SET<MORVA_SRC_FILE*> first;
  MORVA_DDM_WRAPPER::get_secure_dependants(SNAW_NODE(u1), first);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ((*first.begin())->get_hdb_file(), secret);
  KTL_HASH_SET<MORVA_SRC_FILE*> second;
  MORVA_DDM_WRAPPER::get_secure_dependants(SNAW_NODE(u1), second);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(*first.begin(), *second.begin());

  DDM_DB db("netlist");
  // Switches node handling to the DDM netlist, so the nodes below are resolved through modules and
  // not through instance names.
  CDB_SNAW::set_ddm(true, &db);
  GTN_SOURCE_FILE* gtn_secret = db.create_source_file(FIO_FILE_TYPE_VERILOG, "s.v", "work");
  gtn_secret->set_flag(HDB_SOURCE_FILE::FLAG_ENCRYPTED);
  DDM_MODULE* module = db.create_module("m", nullptr, nullptr);
  db.add_file_dependency(module, gtn_secret);
  // The same set is passed twice. Calls add to it without clearing, and as the wrappers differ by
  // address the set ends with 2 entries for one file.
  KTL_HASH_SET<MORVA_SRC_FILE*> gtn_first;
  MORVA_DDM_WRAPPER::get_secure_dependants(SNAW_NODE(module), gtn_first);
  MORVA_DDM_WRAPPER::get_secure_dependants(SNAW_NODE(module), gtn_first);
  EXPECT_EQ(gtn_first.size(), 2u);
  KTL_HASH_SET<MORVA_SRC_FILE*> none;
  MORVA_DDM_WRAPPER::get_secure_dependants(SNAW_NODE(), none);
  EXPECT_TRUE(none.empty());
  // The database is a local, so the wrappers that refer to its files are deleted while it still
  // exists.
  MORVA_DDM_WRAPPER::cleanup_wrappers();
}

TEST_F(FACADE_LOOKUP_TEST, SecureDependantsOfANodeWithoutHdbNameIsAnInternalError) {
  KTL_HASH_SET<MORVA_SRC_FILE*> out;
  // In the HDB flow an empty node has no instance name to start from and raises an error, whereas
  // the DDM flow above returns an empty set for it.
  EXPECT_INTERNAL_ERROR(MORVA_DDM_WRAPPER::get_secure_dependants(SNAW_NODE(), out), "iname");
}

//------------------------------------------------------------------------------
// Locations on messages
//------------------------------------------------------------------------------

TEST_F(FACADE_LOOKUP_TEST, EntityLocationsGoOnMessages) {
  HDB_ENTITY* entity = hdb().create_entity("alu", "work", nullptr);
  MSG_TEXT_LOCATION_SCHEMA location("rtl/alu.v", 14, 2);
  entity->set_location(&location);
  MSG_E hdb_message;
  MORVA_DDM_WRAPPER::add_entity_location_to_msg(&hdb_message, new MORVA_HDB_ENTITY(entity));
  EXPECT_EQ(hdb_message.get_file(), "rtl/alu.v");
  EXPECT_EQ(hdb_message.get_line(), 14);

  // An entity without a location is valid input: the message simply keeps its empty file name.
  MSG_E unlocated;
  MORVA_DDM_WRAPPER::add_entity_location_to_msg(
      &unlocated, new MORVA_HDB_ENTITY(hdb().create_entity("bare", "work", nullptr)));
  EXPECT_EQ(unlocated.get_file(), "");

  DDM_DB db("d");
  GTN_SOURCE_FILE* file = db.create_source_file(FIO_FILE_TYPE_VHDL, "rtl/ctrl.vhd", "work");
  // A GTN entity carries its line, here 33, and takes the path from its source file. It supplies
  // no column, which is why the message reports 0.
  GTN_ENTITY* gtn_entity = db.create_entity("ctrl", "work", file, HDB_DESIGN_UNIT::TYPE_ENTITY, 33);
  MSG_E gtn_message;
  MORVA_DDM_WRAPPER::add_entity_location_to_msg(&gtn_message, new MORVA_GTN_ENTITY(gtn_entity));
  EXPECT_EQ(gtn_message.get_file(), "rtl/ctrl.vhd");
  EXPECT_EQ(gtn_message.get_line(), 33);
  EXPECT_EQ(gtn_message.get_column(), 0);
  // Deletes the wrappers made with new above before the local database they refer to is destroyed.
  MORVA_DDM_WRAPPER::cleanup_wrappers();
}

TEST_F(FACADE_LOOKUP_TEST, ALocationFromAWrapperWithoutEntityIsAnInternalError) {
  // Constructing a wrapper around null is accepted; the error comes later, when the location is
  // requested and the missing entity is needed.
  MORVA_GTN_ENTITY empty(nullptr);
  MSG_E message;
  EXPECT_INTERNAL_ERROR(MORVA_DDM_WRAPPER::add_entity_location_to_msg(&message, &empty),
                        "gtn_entity");
}

} // namespace
