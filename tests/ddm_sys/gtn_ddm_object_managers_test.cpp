// The three object indexes over real design-data-model databases, opened and closed
// through the design management service.
#include "gtn_ddm_object_managers.h"

#include "dms/dms_manager.h"
#include "gtn/gtn_objects.h"
#include "morva_test_support.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

//------------------------------------------------------------------------------
// Identifiers
//------------------------------------------------------------------------------

TEST(GTN_IDS_TEST, EntityIdentifiersCompareAsTheirKindSays) {
  // Two expected results per pair, because both identifier kinds are built from the same texts and
  // differ in how they compare the name.
  struct CASE {
    const char *name_a, *lib_a, *name_b, *lib_b;
    bool exact_equal, lower_case_equal;
  };
  // The row "ab"/"c" against "a"/"bc" has the same letters when name and library are joined, so it
  // fails an identifier that compares or stores the two texts without keeping their boundary.
  const CASE cases[] = {
      {"top", "work", "top", "work", true, true},
      {"Top", "work", "TOP", "work", false, true},
      {"top", "work", "top", "WORK", false, false}, // libraries are exact in both
      {"top", "work", "top", "lib2", false, false},
      {"ab", "c", "a", "bc", false, false},
      {"top", "", "top", "", true, true},
      {"t\xC4p", "work", "t\xE4p", "work", false, false}, // only ASCII letters fold
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.name_a) + "/" + c.lib_a + " vs " + c.name_b + "/" + c.lib_b);
    GTN_ENTITY_ID exact_a(c.name_a, c.lib_a), exact_b(c.name_b, c.lib_b);
    GTN_LOWER_CASE_ENTITY_ID lower_a(c.name_a, c.lib_a), lower_b(c.name_b, c.lib_b);
    EXPECT_EQ(exact_a == exact_b, c.exact_equal);
    EXPECT_EQ(lower_a == lower_b, c.lower_case_equal);
    // Equal identifiers must hash alike or a lookup would search the wrong bucket. Nothing is
    // checked for unequal ones, since a collision between them is allowed.
    if (c.exact_equal) {
      EXPECT_EQ(exact_a.hash(), exact_b.hash());
    }
    if (c.lower_case_equal) {
      EXPECT_EQ(lower_a.hash(), lower_b.hash());
    }
  }
}

TEST(GTN_IDS_TEST, CaseBlindHashFoldsExactlyTheAsciiLettersOfEveryByte) {
  // Every byte value at every place of a word and of a short tail.
  for (int c = 0; c < 256; ++c) {
    // In a name of 17 bytes, offsets 0, 5 and 7 lie in the first eight bytes, 8 and 13 in the
    // second eight, and 16 is the single byte left over.
    for (std::size_t at : {0u, 5u, 7u, 8u, 13u, 16u}) {
      std::string name(17, 'q');
      name[at] = static_cast<char>(c);
      std::string lower = name;
      // The cast to unsigned char comes first because plain char may be signed, which would turn
      // byte values from 128 up into negative numbers.
      lower[at] = static_cast<char>(GTN_ID_TEXT::fold(static_cast<unsigned char>(c)));
      const GTN_LOWER_CASE_ENTITY_ID a(name, "work"), b(lower, "work");
      ASSERT_EQ(a == b, true);
      EXPECT_EQ(a.hash(), b.hash()) << "byte " << c << " at " << at;
      const bool letter = c >= 'A' && c <= 'Z';
      // For a byte outside A to Z, fold() changes nothing, so both names are the same text and
      // must hash alike. For a capital letter the names differ and the exact hash has to tell them
      // apart, which shows that folding has not crept into it.
      EXPECT_EQ(GTN_ENTITY_ID(name, "work").hash() == GTN_ENTITY_ID(lower, "work").hash(), !letter)
          << "byte " << c << " at " << at;
    }
  }
}

TEST(GTN_IDS_TEST, HashesOfGeneratedNamesSpreadOverTheBuckets) {
  // With 100000 names in 130003 buckets the average chain holds about 0.77 names.
  constexpr uint32_t BUCKETS = 130003; // a prime, as the index's bucket counts are
  std::vector<int> chain(BUCKETS);
  int longest = 0;
  for (int i = 0; i < 100000; ++i) {
    const std::string name = "state_machine_" + std::to_string(i);
    // Indexes divisible by 3 go to "ip_lib" and the others to "work", so the library text takes
    // part in the hash as well.
    const uint32_t bucket = GTN_ENTITY_ID(name, i % 3 ? "work" : "ip_lib").hash() % BUCKETS;
    longest = std::max(longest, ++chain[bucket]);
  }
  // The names share a long prefix and differ in a few digits. A hash that mixes those digits badly
  // would pile them up far beyond this limit, while chance collisions stay below it.
  EXPECT_LE(longest, 10);
}

TEST(GTN_IDS_TEST, SourceFileIdentifierIsItsThreeTexts) {
  DDM_DB db("top");
  GTN_SOURCE_FILE* file = db.create_source_file(FIO_FILE_TYPE_VERILOG, "rtl/a.v", "work", "x");
  // Built from the file object, the identifier must match one built from plain texts, so that a
  // file can be looked up without having the object.
  GTN_SOURCE_FILE_ID id(*file);
  EXPECT_EQ(id, GTN_SOURCE_FILE_ID("rtl/a.v", "work", "x"));
  EXPECT_EQ(id.hash(), GTN_SOURCE_FILE_ID("rtl/a.v", "work", "x").hash());
  // Leaving out the third text is not a wildcard: the identifier without it differs from the one
  // with "x".
  EXPECT_FALSE(id == GTN_SOURCE_FILE_ID("rtl/a.v", "work"));
  EXPECT_FALSE(id == GTN_SOURCE_FILE_ID("rtl/A.v", "work", "x"));
  EXPECT_FALSE(id == GTN_SOURCE_FILE_ID("rtl/a.v", "lib", "x"));
}

//------------------------------------------------------------------------------
// Walks and lookups
//------------------------------------------------------------------------------

/// A database "top" with a leaf "leaf"; every design opened is closed after the test.
class GTN_DDM_OBJECT_MANAGERS_TEST : public MORVA_TEST {
protected:
  void SetUp() override {
    MORVA_TEST::SetUp();
    m_db = std::make_unique<DDM_DB>("top");
    m_leaf = m_db->add_leaf_db("leaf");
  }
  // Designs are closed before the base class tears down, so a test that ends early on a failed
  // assertion leaves no open design to the next one.
  void TearDown() override {
    DMS_MANAGER::get().close_all();
    MORVA_TEST::TearDown();
  }
  GTN_ENTITY* entity(DDM_DB* db, const char* name, const char* library = "work") {
    return db->create_entity(name, library, nullptr);
  }

  // Tests that open a design move this pointer into the service and it is null from then on, so
  // they copy the raw pointer first.
  std::unique_ptr<DDM_DB> m_db;
  DDM_DB* m_leaf = nullptr;
};

TEST_F(GTN_DDM_OBJECT_MANAGERS_TEST, WalkCoversLeafDatabasesAndPassesOverHiddenEntities) {
  GTN_ENTITY* top = entity(m_db.get(), "top");
  entity(m_db.get(), "hidden")->set_hidden(true);
  GTN_ENTITY* sub = entity(m_leaf, "sub");
  GTN_ENTITY_CACHE_IMPL mgr("entities");
  std::vector<DDM_ENTITY*> walked;
  for (DDM_ENTITY* e : mgr.get_ddm_iter_range(m_db.get()))
    walked.push_back(e);
  // ElementsAre also checks the order: the database's own entities come before those of its leaf.
  // The lower-case index relies on this order to decide which case variant is kept.
  EXPECT_THAT(walked, ElementsAre(top, sub));

  mgr.init_ddm_db(m_db.get());
  EXPECT_EQ(mgr.size(m_db.get()), 2);
  EXPECT_EQ(mgr.find(m_db.get(), GTN_ENTITY_ID("sub", "work")), sub);
  // A hidden entity is left out of the index too, so looking it up by its exact identifier gives
  // null, just as for an unknown one.
  EXPECT_EQ(mgr.find(m_db.get(), GTN_ENTITY_ID("hidden", "work")), nullptr);
  EXPECT_EQ(mgr.find(m_db.get(), GTN_ENTITY_ID("top", "lib2")), nullptr);
}

TEST_F(GTN_DDM_OBJECT_MANAGERS_TEST, WalkStartsInTheLeavesWhenTheDatabaseHasNothing) {
  // The root's sole entity is hidden, so the very first step of the walk has to move on to a leaf
  // instead of stopping or yielding the hidden one.
  entity(m_db.get(), "hidden")->set_hidden(true);
  GTN_ENTITY* sub = entity(m_leaf, "sub");
  // A database without entities, nested below the leaf, must add nothing to the walk and must not
  // keep it from reaching "deep".
  DDM_DB* empty_leaf = m_leaf->add_leaf_db("empty");
  GTN_ENTITY* deep = entity(m_db->add_leaf_db("second"), "deep");
  GTN_ENTITY_CACHE_IMPL mgr("entities");
  std::vector<DDM_ENTITY*> walked;
  for (DDM_ENTITY* e : mgr.get_ddm_iter_range(m_db.get()))
    walked.push_back(e);
  EXPECT_THAT(walked, ElementsAre(sub, deep));
  // Started on the empty database itself, the walk has to begin at its end; it must not climb to
  // the parent or go on to a sibling.
  std::vector<DDM_ENTITY*> none;
  for (DDM_ENTITY* e : mgr.get_ddm_iter_range(empty_leaf))
    none.push_back(e);
  EXPECT_THAT(none, IsEmpty());
}

TEST_F(GTN_DDM_OBJECT_MANAGERS_TEST, LowerCaseIndexKeepsTheFirstOfCaseVariants) {
  GTN_ENTITY* first = entity(m_db.get(), "Top");
  GTN_ENTITY* second = entity(m_leaf, "TOP");
  GTN_ENTITY* other_library = entity(m_leaf, "top", "lib2");
  GTN_LOWER_CASE_ENTITY_CACHE_IMPL lower("lc_entities");
  GTN_ENTITY_CACHE_IMPL exact("entities");
  lower.init_ddm_db(m_db.get());
  exact.init_ddm_db(m_db.get());
  // "Top" and "TOP" in "work" share one lower-case identifier and "top" in "lib2" is another,
  // which makes two entries. The exact index keeps all three.
  EXPECT_EQ(lower.size(m_db.get()), 2);
  EXPECT_EQ(exact.size(m_db.get()), 3);
  EXPECT_EQ(lower.find(m_db.get(), GTN_LOWER_CASE_ENTITY_ID("top", "work")), first);
  // Looking up by object goes by its identifier, not its address, so asking for the second variant
  // gives the first one back.
  EXPECT_EQ(lower.find(m_db.get(), second), first);
  EXPECT_EQ(lower.find(m_db.get(), GTN_LOWER_CASE_ENTITY_ID("tOp", "lib2")), other_library);
  EXPECT_EQ(exact.find(m_db.get(), GTN_ENTITY_ID("TOP", "work")), second);
  // Building the index passes over a later case variant, but handing one to manage() is an
  // internal error. Callers must check with find() before they add an object.
  EXPECT_INTERNAL_ERROR(lower.manage(m_db.get(), second),
                        "called to manage an object whose identifier fields are the same as "
                        "those of an existing object");
}

TEST_F(GTN_DDM_OBJECT_MANAGERS_TEST, SourceFilesAreIndexedAcrossLeaves) {
  GTN_SOURCE_FILE* a = m_db->create_source_file(FIO_FILE_TYPE_VERILOG, "a.v", "work");
  GTN_SOURCE_FILE* b = m_leaf->create_source_file(FIO_FILE_TYPE_VHDL, "b.vhd", "work", "x");
  // The same three texts as the first file, but in the leaf. The root is walked first, so its file
  // is the one indexed and the count below is 2, not 3.
  GTN_SOURCE_FILE* a_again = m_leaf->create_source_file(FIO_FILE_TYPE_VERILOG, "a.v", "work");
  GTN_SOURCE_FILE_CACHE_IMPL mgr("files");
  mgr.init_ddm_db(m_db.get());
  EXPECT_EQ(mgr.size(m_db.get()), 2);
  EXPECT_EQ(mgr.find(m_db.get(), GTN_SOURCE_FILE_ID("b.vhd", "work", "x")), b);
  EXPECT_EQ(mgr.find(m_db.get(), a_again), a);
  // This file is created after the index was built, so it is entered through manage() before the
  // lookup.
  GTN_SOURCE_FILE* added = m_db->create_source_file(FIO_FILE_TYPE_VERILOG, "c.v", "work");
  mgr.manage(m_db.get(), added);
  EXPECT_EQ(mgr.find(m_db.get(), GTN_SOURCE_FILE_ID("c.v", "work")), added);
}

//------------------------------------------------------------------------------
// Opening and closing through the design management service
//------------------------------------------------------------------------------

TEST_F(GTN_DDM_OBJECT_MANAGERS_TEST, OpenBuildsAndCloseDropsTheIndex) {
  GTN_ENTITY* top = entity(m_db.get(), "top");
  entity(m_leaf, "sub");
  // Taken before the move below empties m_db; the index is asked by this address afterwards.
  DDM_DB* db = m_db.get();
  GTN_ENTITY_CACHE_IMPL mgr("entities");
  // The manager subscribes to the service here. It has to happen before open_design(), or the
  // opening would pass unnoticed and no index would be built.
  EXPECT_TRUE(mgr.initialize());
  EXPECT_EQ(mgr.get_name(), std::string("entities"));
  DMS_DESIGN_HANDLE design = DMS_MANAGER::get().open_design(std::move(m_db));
  ASSERT_TRUE(mgr.has_ddm_db(db));
  EXPECT_EQ(mgr.size(db), 2);
  EXPECT_EQ(mgr.find(db, GTN_ENTITY_ID("top", "work")), top);
  std::vector<DDM_DB*> dbs(mgr.get_db_iter_range().begin(), mgr.get_db_iter_range().end());
  EXPECT_THAT(dbs, ElementsAre(db));

  DMS_MANAGER::get().close_design(design);
  // The check goes through the list of databases and does not use db, whose design has just been
  // closed.
  EXPECT_TRUE(mgr.get_db_iter_range().empty());
}

TEST_F(GTN_DDM_OBJECT_MANAGERS_TEST, CloseNotificationReachesSubscribersInOrder) {
  GTN_ENTITY_CACHE_IMPL mgr("entities");
  std::vector<bool> seen;
  DDM_DB* db = m_db.get();
  // boost::signals2 calls slots in the order they were connected. This one is connected before the
  // manager subscribes and so still sees the index, while the one connected afterwards finds it
  // gone.
  boost::signals2::scoped_connection before = DMS_MANAGER::get().ddm_db_closing().connect(
      [&](const DMS_DDM_HANDLE& h) { seen.push_back(mgr.has_ddm_db(h.get_ddm_db())); });
  mgr.initialize();
  boost::signals2::scoped_connection after = DMS_MANAGER::get().ddm_db_closing().connect(
      [&](const DMS_DDM_HANDLE& h) { seen.push_back(mgr.has_ddm_db(h.get_ddm_db())); });
  DMS_DESIGN_HANDLE design = DMS_MANAGER::get().open_design(std::move(m_db));
  EXPECT_TRUE(mgr.has_ddm_db(db));
  DMS_MANAGER::get().close_design(design);
  EXPECT_THAT(seen, ElementsAre(true, false));
}

// There is no expectation here: a subscription that outlived its manager would make the open or
// close below call into a destroyed object.
TEST_F(GTN_DDM_OBJECT_MANAGERS_TEST, DestroyedManagerIsNoLongerNotified) {
  {
    GTN_ENTITY_CACHE_IMPL mgr("entities");
    mgr.initialize();
  }
  DMS_DESIGN_HANDLE design = DMS_MANAGER::get().open_design(std::move(m_db));
  DMS_MANAGER::get().close_design(design);
}

TEST_F(GTN_DDM_OBJECT_MANAGERS_TEST, DesignHandleForms) {
  GTN_ENTITY* top = entity(m_db.get(), "top");
  DDM_DB* db = m_db.get();
  GTN_ENTITY_CACHE_IMPL mgr("entities"); // not subscribed: only the handle forms index
  DMS_DESIGN_HANDLE design = DMS_MANAGER::get().open_design(std::move(m_db));
  EXPECT_FALSE(mgr.has_ddm_db(db));
  mgr.init_dms_design(design);
  EXPECT_EQ(mgr.find(db, GTN_ENTITY_ID("top", "work")), top);
  mgr.uninit_dms_design(design);
  EXPECT_FALSE(mgr.has_ddm_db(db));

  EXPECT_INTERNAL_ERROR(mgr.init_dms_design(DMS_DESIGN_HANDLE()), "!design.expired()");
  // A design opened without a database gives a handle that is not expired, so it passes the first
  // check and stops at the second.
  DMS_DESIGN_HANDLE without_db = DMS_MANAGER::get().open_design(nullptr);
  EXPECT_INTERNAL_ERROR(mgr.init_dms_design(without_db), "design.is_db_open()");
  EXPECT_INTERNAL_ERROR(mgr.uninit_dms_design(without_db), "design.is_db_open()");
  // Closing expires the handle, so the same handle that worked above is now refused by the first
  // check.
  DMS_MANAGER::get().close_design(design);
  EXPECT_INTERNAL_ERROR(mgr.uninit_dms_design(design), "!design.expired()");
}

} // namespace
