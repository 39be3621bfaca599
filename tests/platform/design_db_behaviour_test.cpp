// Meanings the design-database stand-ins choose and that the bridge relies on.
#include "acf/acf.h"
#include "cdb/cdb_snaw.h"
#include "dev/dev_family.h"
#include "dms/dms_manager.h"
#include "gen/gen_file.h"
#include "gtn/gtn_asgn.h"
#include "gtn/gtn_managers.h"
#include "hdb/hdb_namespace.h"

#include "morva_test_support.h"

#include <string>
#include <vector>

namespace {

// The design manager, the current database of CDB_SNAW and the file settings are shared by the
// whole process, so what a test leaves in them is undone here before the base tears down.
class DESIGN_DB_TEST : public MORVA_TEST {
protected:
  void TearDown() override {
    DMS_MANAGER::get().close_all();
    // Closing a design clears the current database pointer but leaves the flag that is_ddm reads,
    // so closing everything is not enough and both are reset here.
    CDB_SNAW::set_ddm(false, nullptr);
    gen_reset_file_settings();
    MORVA_TEST::TearDown();
  }
};

// Gathers the names in the order of the walk, so that one comparison checks order, skipping and
// completeness together. A null database gives an empty list.
std::vector<std::string> entity_names(const DDM_DB* db) {
  std::vector<std::string> names;
  for (DDM_ENTITY* entity : ddm_hier_entities(db))
    names.push_back(entity->get_name());
  return names;
}

//------------------------------------------------------------------------------
// Walks over a database and its leaf databases
//------------------------------------------------------------------------------

TEST_F(DESIGN_DB_TEST, TheWalkVisitsLeafDatabasesDepthFirstAndPassesOverHiddenEntities) {
  DDM_DB db("top");
  // Hidden entities stand where an iterator most easily slips: before the first visible one, alone
  // in a database, and at the end of one.
  db.create_entity("hidden_first", "w", nullptr)->set_hidden(true);
  db.create_entity("a", "w", nullptr);
  DDM_DB* leaf1 = db.add_leaf_db("l1");
  leaf1->create_entity("hidden_only", "w", nullptr)->set_hidden(true);
  DDM_DB* leaf11 = leaf1->add_leaf_db("l11");
  leaf11->create_entity("b", "w", nullptr);
  leaf11->create_entity("hidden_last", "w", nullptr)->set_hidden(true);
  // A leaf without entities must be stepped over and not end the walk, or "c" in the next leaf
  // would be lost.
  db.add_leaf_db("empty");
  db.add_leaf_db("l2")->create_entity("c", "w", nullptr);
  // The top database gives "a", l1 has nothing visible itself but its own leaf l11 gives "b", the
  // empty leaf gives nothing, and l2 gives "c".
  EXPECT_EQ(entity_names(&db), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(DESIGN_DB_TEST, SetupSaysWhetherTheDatabaseItselfHasAnObject) {
  DDM_DB db("top");
  db.add_leaf_db("leaf")->create_entity("only", "w", nullptr);
  DDM_DB_HIER_ENTITY_ITER it;
  // False means only that the top database has no entity of its own. It does not mean that the
  // walk is empty, so a caller must not stop here.
  EXPECT_FALSE(it.setup(&db));
  // This second step moves the iterator on into the leaf databases, where the only entity is.
  it.setup_leaf_dbs_iter();
  ASSERT_FALSE(it.at_end());
  EXPECT_EQ((*it)->get_name(), "only");
  // The range form does both steps itself and finds the same entity.
  EXPECT_EQ(entity_names(&db), std::vector<std::string>{"only"});
  DDM_DB empty("empty");
  EXPECT_TRUE(entity_names(&empty).empty());
  EXPECT_TRUE(entity_names(nullptr).empty());
}

//------------------------------------------------------------------------------
// Design management
//------------------------------------------------------------------------------

TEST_F(DESIGN_DB_TEST, ClosingNotifiesWhileTheDatabaseStillExistsThenExpiresTheHandle) {
  // The list is declared before the connections whose handlers refer to it. Locals are destroyed
  // in reverse order, so the handlers are disconnected before the list goes.
  std::vector<std::string> seen;
  boost::signals2::scoped_connection opened = DMS_MANAGER::get().ddm_db_opened().connect(
      [&](const DMS_DDM_HANDLE& h) { seen.push_back("opened " + h.get_ddm_db()->get_name()); });
  // The handler reads the name through the handle, which works only if the signal is sent before
  // the database is destroyed.
  boost::signals2::scoped_connection closing = DMS_MANAGER::get().ddm_db_closing().connect(
      [&](const DMS_DDM_HANDLE& h) { seen.push_back("closing " + h.get_ddm_db()->get_name()); });
  auto db = std::make_unique<DDM_DB>("d1");
  // The address is taken before ownership moves to the manager. It must not be followed once the
  // design is closed.
  DDM_DB* raw = db.get();
  DMS_DESIGN_HANDLE design = DMS_MANAGER::get().open_design(std::move(db));
  // Copies of a handle refer to the same design, so closing it through one must expire the other
  // too.
  DMS_DESIGN_HANDLE copy = design;
  // Making this the current database lets the test see that closing the design also clears that
  // pointer.
  CDB_SNAW::set_ddm(true, raw);
  EXPECT_TRUE(copy.is_valid());
  EXPECT_TRUE(copy.is_db_open());
  DMS_MANAGER::get().close_design(design);
  DMS_MANAGER::get().close_design(copy); // closing an expired design does nothing
  // There is one closing entry although close_design was called twice.
  EXPECT_EQ(seen, (std::vector<std::string>{"opened d1", "closing d1"}));
  EXPECT_TRUE(copy.expired());
  EXPECT_FALSE(copy.is_valid());
  EXPECT_EQ(copy.get_ddm_db(), nullptr);
  // Only the pointer is dropped; the flag set along with it stays true.
  EXPECT_EQ(CDB_SNAW::get_ddm_db(), nullptr);
  EXPECT_TRUE(CDB_SNAW::is_ddm());
  EXPECT_TRUE(DMS_DESIGN_HANDLE().expired());
}

//------------------------------------------------------------------------------
// Assignment cache and global assignments
//------------------------------------------------------------------------------

TEST_F(DESIGN_DB_TEST, TheCacheIsKeptUntilCleared) {
  const auto variable = ACF_VARIABLE_TYPE_ANY_VALUE;
  DDM_DB db("d");
  gtn_add_entity_assignment(&db, "alu", variable, "one");
  // The manager outlives single tests, so clearing makes the next lookup build its cache from the
  // statement just written.
  GTN_ASGN_MANAGER::get().clear();
  // This reference points into the cache, so it may be used only until the next clear.
  const auto& before = GTN_ASGN_MANAGER::get()
                           .get_asgn_cache(&db)
                           .get_assignments_for_variable(variable)
                           .get_entity_assignments("alu");
  EXPECT_EQ(before.size(), 1u);
  gtn_add_entity_assignment(&db, "alu", variable, "two");
  // The same address shows that the list was not rebuilt: the cache does not notice "two". Code
  // that writes assignments and then reads them through the cache has to clear it in between.
  EXPECT_EQ(&GTN_ASGN_MANAGER::get()
                 .get_asgn_cache(&db)
                 .get_assignments_for_variable(variable)
                 .get_entity_assignments("alu"),
            &before);
  // The rebuilt cache holds both statements, so the count goes from 1 to 2.
  GTN_ASGN_MANAGER::get().clear();
  EXPECT_EQ(GTN_ASGN_MANAGER::get()
                .get_asgn_cache(&db)
                .get_assignments_for_variable(variable)
                .get_entity_assignments("alu")
                .size(),
            2u);
}

TEST_F(DESIGN_DB_TEST, TheLastGlobalStatementIsEffectiveAndDefaultsComeFirst) {
  const auto variable = ACF_VARIABLE_TYPE_DEVICE;
  DDM_DB db("d");
  // The ordinary statement is written before the default, so the result below can have the default
  // first only if the lookup puts it there.
  gtn_add_global_assignment(&db, variable, "first");
  gtn_add_global_default_value(&db, variable, "default");
  // An entity assignment for the same variable must not turn up among the global ones.
  gtn_add_entity_assignment(&db, "alu", variable, "not global");
  DDM_DB* leaf = db.add_leaf_db("leaf");
  gtn_add_global_assignment(leaf, variable, "from leaf");
  std::vector<std::string> values;
  for (const auto& info : gtn_get_global_asgn_infos(&db, variable))
    values.push_back(info.get_string_value());
  // Defaults come first, then the statements of the database itself, then those of its leaves. As
  // the last one is effective, "from leaf" wins over "first".
  EXPECT_EQ(values, (std::vector<std::string>{"default", "first", "from leaf"}));
  EXPECT_EQ(gtn_get_global_asgn_info(&db, variable)->get_string_value(), "from leaf");
  // The result is empty when there is no statement for the variable or no database, so it must be
  // tested before it is dereferenced.
  EXPECT_FALSE(gtn_get_global_asgn_info(&db, ACF_VARIABLE_TYPE_FAMILY));
  EXPECT_FALSE(gtn_get_global_asgn_info(nullptr, variable));
}

TEST_F(DESIGN_DB_TEST, SettingNamesRoundTrip) {
  for (ACF_VARIABLE_TYPE_ENUM variable : {ACF_VARIABLE_TYPE_DEVICE, ACF_VARIABLE_TYPE_FAMILY})
    EXPECT_EQ(acf_user_name_to_variable_type(acf_get_variable_user_name(variable)), variable);
  EXPECT_EQ(acf_user_name_to_variable_type(nullptr), ACF_VARIABLE_TYPE_NONE);
  EXPECT_EQ(acf_user_name_to_variable_type("no such setting"), ACF_VARIABLE_TYPE_NONE);
}

//------------------------------------------------------------------------------
// Source files and entities of the generic-netlist layer
//------------------------------------------------------------------------------

TEST_F(DESIGN_DB_TEST, FileLookupsMatchLibraryExtraAndOnRequestTheLastComponent) {
  DDM_DB db("d");
  GTN_SOURCE_FILE* file = db.create_source_file(FIO_FILE_TYPE_VERILOG, "/rtl/a.v", "lib", "x");
  GTN_SOURCE_FILE_MANAGER& manager = GTN_SOURCE_FILE_MANAGER::get();
  EXPECT_EQ(manager.find(&db, "/rtl/a.v", "", "", true), file);
  EXPECT_EQ(manager.find(&db, "/rtl/a.v", "lib", "x", true), file);
  // A library or extra text that differs from the file's own rules the file out, even when the
  // path matches.
  EXPECT_EQ(manager.find(&db, "/rtl/a.v", "other", "", true), nullptr);
  EXPECT_EQ(manager.find(&db, "/rtl/a.v", "", "y", true), nullptr);
  // The last argument asks for the full path. With true "a.v" finds nothing; with false it matches
  // the last component of "/rtl/a.v".
  EXPECT_EQ(manager.find(&db, "a.v", "", "", true), nullptr);
  EXPECT_EQ(manager.find(&db, "a.v", "", "", false), file);
  // When path, library and extra text all agree, the existing file is returned and no second one
  // is made.
  EXPECT_EQ(manager.find_or_create(&db, FIO_FILE_TYPE_VERILOG, "/rtl/a.v", "lib", "x"), file);
  EXPECT_NE(manager.find_or_create(&db, FIO_FILE_TYPE_VERILOG, "/rtl/a.v", "", ""), file);
  EXPECT_EQ(manager.find_or_create(nullptr, FIO_FILE_TYPE_VERILOG, "a.v", "", ""), nullptr);
}

TEST_F(DESIGN_DB_TEST, EntityLookupsTakeTheFirstVisibleMatch) {
  DDM_DB db("d");
  // This is the only entity spelled exactly "Alu". Since it is hidden, the exact lookup finds
  // nothing, and the case-blind one goes on to the next entity.
  db.create_entity("Alu", "lib1", nullptr)->set_hidden(true);
  GTN_ENTITY* second = db.create_entity("ALU", "lib2", nullptr);
  GTN_ENTITY* leaf = db.add_leaf_db("l")->create_entity("alu", "lib3", nullptr);
  GTN_ENTITY_MANAGER& manager = GTN_ENTITY_MANAGER::get();
  EXPECT_EQ(manager.find_entity(&db, "Alu", true, nullptr, nullptr), nullptr);
  // Both "ALU" and "alu" match without case. The database itself is searched before its leaves, so
  // the first of them is returned.
  EXPECT_EQ(manager.find_entity(&db, "alu", false, nullptr, nullptr), second);
  EXPECT_EQ(manager.find_entity(&db, "alu", true, "", nullptr), leaf);
  EXPECT_EQ(manager.find_entity(&db, "alu", false, "lib3", nullptr), leaf);
  // "ALU" and "alu" count separately, while the hidden "Alu" is left out.
  EXPECT_EQ(manager.get_unique_entities(&db).size(), 2u);
}

TEST_F(DESIGN_DB_TEST, HdbEntityLookupGivesTheEarliestAndCollectsCandidates) {
  HDB_NAMESPACE ns;
  HDB_ENTITY* first = ns.create_entity("x", "a", nullptr);
  HDB_ENTITY* second = ns.create_entity("X", "b", nullptr);
  std::vector<HDB_ENTITY*> candidates;
  // The search does not stop at its result: it returns the earliest match, and the list receives
  // both.
  EXPECT_EQ(ns.find_entity("x", false, nullptr, &candidates), first);
  EXPECT_EQ(candidates.size(), 2u);
  // Naming a library narrows the search, so the later entity is found.
  EXPECT_EQ(ns.find_entity("x", false, "b", nullptr), second);
}

//------------------------------------------------------------------------------
// Hierarchy-database settings
//------------------------------------------------------------------------------

TEST_F(DESIGN_DB_TEST, OptionLookupSearchesOutwardsUnlessToldNotTo) {
  const auto variable = ACF_VARIABLE_TYPE_ANY_VALUE;
  HDB_NAMESPACE ns;
  ns.add_option(variable, "outer1");
  ns.add_option(variable, "outer2");
  // The inner section gets no options of its own, so a value found from it must come from the
  // namespace around it.
  HDB_SECTION* inner = ns.create_section(static_cast<ACF_SECTION_TYPE_ENUM>(3), "");
  // With two options for one variable in the same place, true picks the last and false picks the
  // first.
  EXPECT_EQ(HDB_OPTION::get_option(inner, variable, true, 0)->get_string_value(), "outer2");
  EXPECT_EQ(HDB_OPTION::get_option(inner, variable, false, 0)->get_string_value(), "outer1");
  // This flag stops the search at the inner section, where nothing is set, so the outer values are
  // not seen.
  EXPECT_EQ(HDB_OPTION::get_option(inner, variable, true, HDB_OPTION::PROCESSING_THIS_SECTION_ONLY),
            nullptr);
  EXPECT_EQ(HDB_OPTION::get_option(nullptr, variable, true, 0), nullptr);
  // Asking for a section with the same type and name again gives the existing one.
  EXPECT_EQ(ns.create_section(static_cast<ACF_SECTION_TYPE_ENUM>(3), ""), inner);
}

TEST_F(DESIGN_DB_TEST, FlagWordsIgnoreNumbersBeyondTheirWidth) {
  HDB_GEN_ENUM_FLAG<HDB_SOURCE_FILE::FLAG_ENUM, unsigned> flags;
  // Flag n is bit n of the word. Shifting by the width of the type or more is undefined in C++, so
  // 40 must be turned away before any shift, both when setting and when testing.
  flags.set(HDB_SOURCE_FILE::FLAG_ENUM(40));
  EXPECT_EQ(flags.get_word(), 0u);
  EXPECT_FALSE(flags.test(HDB_SOURCE_FILE::FLAG_ENUM(40)));
  // The highest flag that fits in 32 bits: bit 31 alone is 0x80000000.
  flags.set(HDB_SOURCE_FILE::FLAG_ENUM(31));
  EXPECT_EQ(flags.get_word(), 0x80000000u);
}

//------------------------------------------------------------------------------
// Netlist nodes, names, device families, files
//------------------------------------------------------------------------------

TEST_F(DESIGN_DB_TEST, NodesAnswerForTheirKindOnly) {
  DDM_DB db("d");
  DDM_MODULE* module = db.create_module("core", nullptr, nullptr);
  DDM_INSTANCE* instance = db.create_instance("u1", module, module);
  DDM_HIER_INSTANCE hier(instance);
  // A node can wrap several kinds of object. Each accessor gives null for a kind it does not
  // serve, so callers can try one after another.
  EXPECT_EQ(CDB_SNAW::get_ddm_module(SNAW_NODE(module)), module);
  EXPECT_EQ(CDB_SNAW::get_ddm_instance(SNAW_NODE(module)), nullptr);
  // A hierarchical instance also answers with the plain instance it was made from.
  EXPECT_EQ(CDB_SNAW::get_ddm_instance(SNAW_NODE(&hier)), instance);
  EXPECT_EQ(CDB_SNAW::get_hdb_name(SNAW_NODE(instance)), nullptr);
  EXPECT_EQ(CDB_SNAW::get_short_hpath(SNAW_NODE(&hier), 0), "u1");
  EXPECT_EQ(CDB_SNAW::get_short_hpath(SNAW_NODE(), 0), "");
}

TEST_F(DESIGN_DB_TEST, UnfoldedNamesRunFromTheTop) {
  DDM_DB db("d");
  DDM_MODULE* module = db.create_module("m", nullptr, nullptr);
  DDM_UNFOLDED_INSTANCE* top =
      db.create_unfolded_instance(db.create_instance("top", nullptr, module), nullptr);
  // The pair is the index range of this instance, first 7 and then 4, and it shows in the name
  // only when a format is given.
  DDM_UNFOLDED_INSTANCE* leaf = db.create_unfolded_instance(db.create_instance("u", module, module),
                                                            top, std::make_pair(7, 4));
  // The separator stands between the levels and the format takes the two numbers, so "top", "u"
  // and (7, 4) become "top|u[7:4]".
  EXPECT_EQ(leaf->get_full_name(false, "|", "[%d:%d]"), "top|u[7:4]");
  // The leading "|" does not follow the chosen separator, which is "/" here. A null format leaves
  // the range out.
  EXPECT_EQ(leaf->get_full_name(true, "/", nullptr), "|top/u");
}

TEST_F(DESIGN_DB_TEST, FamiliesAreNamedCaseBlind) {
  DEV_FAMILY_MANAGER families;
  EXPECT_EQ(families.get_family_enum_by_string("kestrel ii"), DEV_FAMILY_KESTREL_II);
  EXPECT_EQ(families.get_family_enum_by_string(""), DEV_FAMILY_UNKNOWN);
  EXPECT_STREQ(families.get_family_name(DEV_FAMILY_DEFAULT), "Default");
}

TEST_F(DESIGN_DB_TEST, FilesAreFoundOnTheSearchPathAndMadeRelativeToTheProject) {
  // One directory ends in a slash and the other does not. "/b/" and "x.v" must join with a single
  // slash, or the registered name would not match.
  gen_set_search_path({"/a", "/b/"});
  gen_add_known_file("/b/x.v");
  EXPECT_EQ(gen_find_file("x.v"), "/b/x.v");
  // A name that is not found comes back unchanged, so the result alone does not prove that the
  // file exists.
  EXPECT_EQ(gen_find_file("y.v"), "y.v");
  // An absolute path is returned as it is, although it was never registered.
  EXPECT_EQ(gen_find_file("/abs/x.v"), "/abs/x.v");
  EXPECT_EQ(gen_find_file(static_cast<const char*>(nullptr)), "");
  gen_set_project_dir("/proj/");
  EXPECT_EQ(gen_get_relative_path_if_starts_with_project_dir("/proj/rtl/a.v"), "rtl/a.v");
  // "/project" begins with the letters of "/proj" but is another directory, so the match must end
  // at a slash. The project directory itself is not shortened either.
  EXPECT_EQ(gen_get_relative_path_if_starts_with_project_dir("/project/a.v"), "/project/a.v");
  EXPECT_EQ(gen_get_relative_path_if_starts_with_project_dir("/proj"), "/proj");
}

} // namespace
