// The object index over stand-in objects: duplicates, lookups by object, growth, rebuild.
#include "gtn_ddm_object_manager.h"

#include "morva_slot_support.h"
#include "morva_test_support.h"

#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using ::testing::UnorderedElementsAre;

/// An indexed object: its identifier is its name; the tag tells equal-named objects apart.
struct ITEM {
  std::string name;
  // Not part of the identifier, so two items with one name and different tags collide in the
  // index.
  int tag = 0;
};

/// The identifier of an ITEM, built from it or from a name.
struct ITEM_ID {
  // The index builds identifiers from objects this way, while tests build them from a plain name
  // to look something up.
  explicit ITEM_ID(const ITEM& item) : name(item.name) {}
  explicit ITEM_ID(std::string name_) : name(std::move(name_)) {}
  // Has to depend on the same field as operator==, since equal identifiers with different hashes
  // would land in different buckets and not be found.
  uint32_t hash() const { return static_cast<uint32_t>(std::hash<std::string>()(name)); }
  bool operator==(const ITEM_ID& other) const { return name == other.name; }
  std::string name;
};

using ITEM_RANGE = std::vector<ITEM*>;

/// The objects of each database are whatever the test put into `m_contents`.
class ITEM_MANAGER : public GTN_DDM_OBJECT_MANAGER<ITEM, ITEM_ID, ITEM_RANGE> {
public:
  ITEM_MANAGER() : GTN_DDM_OBJECT_MANAGER("items") {}
  // Called when a database is indexed. It returns a copy of the pointers, and a database the test
  // has not filled counts as empty instead of failing.
  ITEM_RANGE get_ddm_iter_range(DDM_DB* db) const override {
    auto it = m_contents.find(db);
    return it == m_contents.end() ? ITEM_RANGE() : it->second;
  }
  std::map<DDM_DB*, ITEM_RANGE> m_contents;
  // Names of the hooks in the order they ran, so a test can check that the index called them and
  // when.
  std::vector<std::string> m_hooks;

#ifdef MORVA_HAS_ITANIUM_SLOTS
  /// Where the index's three operations sit in its table (the hooks are protected; an
  /// override takes the slot of the operation it overrides).
  static std::ptrdiff_t range_slot() {
    return morva_table_index(&ITEM_MANAGER::get_ddm_iter_range);
  }
  static std::ptrdiff_t end_init_slot() {
    return morva_table_index(&ITEM_MANAGER::on_end_init_ddm_db);
  }
  static std::ptrdiff_t start_uninit_slot() {
    return morva_table_index(&ITEM_MANAGER::on_start_uninit_ddm_db);
  }
#endif

protected:
  void on_end_init_ddm_db(DDM_DB*) override {
    m_hooks.push_back("end_init");
  }
  void on_start_uninit_ddm_db(DDM_DB*) override {
    m_hooks.push_back("start_uninit");
  }
};

/// Two databases, whose objects the test chooses.
class GTN_DDM_OBJECT_MANAGER_TEST : public MORVA_TEST {
protected:
  DDM_DB* db(int i) { return i == 0 ? &m_db0 : &m_db1; }
  DDM_DB m_db0{"db0"};
  DDM_DB m_db1{"db1"};
  ITEM_MANAGER m_mgr;
};

//------------------------------------------------------------------------------
// Building the index
//------------------------------------------------------------------------------

TEST_F(GTN_DDM_OBJECT_MANAGER_TEST, BuildKeepsTheFirstOfEqualIdentifiers) {
  ITEM first{"u1", 1}, second{"u1", 2}, other{"u2", 3};
  // The order of the range matters: the first u1 is indexed and the later one is skipped quietly,
  // so three objects give a size of 2.
  m_mgr.m_contents[db(0)] = {&first, &other, &second};
  m_mgr.init_ddm_db(db(0));
  EXPECT_EQ(m_mgr.size(db(0)), 2);
  EXPECT_EQ(m_mgr.find(db(0), ITEM_ID("u1")), &first);
  EXPECT_EQ(m_mgr.find(db(0), ITEM_ID("u2")), &other);
  EXPECT_EQ(m_mgr.find(db(0), ITEM_ID("u3")), nullptr);
  EXPECT_EQ(m_mgr.m_hooks, std::vector<std::string>{"end_init"});

  // Managing the indexed object again changes nothing; the other one is an error.
  m_mgr.manage(db(0), &first);
  EXPECT_EQ(m_mgr.size(db(0)), 2);
  // The build tolerates a duplicate, but an explicit manage does not: a different object with an
  // identifier already in use is an internal error.
  EXPECT_INTERNAL_ERROR(m_mgr.manage(db(0), &second),
                        "called to manage an object whose identifier fields are the same as "
                        "those of an existing object");
}

TEST_F(GTN_DDM_OBJECT_MANAGER_TEST, FindByObjectGivesTheIndexedHolderOfItsIdentifier) {
  // The twin shares the name of the indexed object without being indexed itself.
  ITEM indexed{"top", 1}, twin{"top", 2}, stranger{"none", 3};
  m_mgr.m_contents[db(0)] = {&indexed};
  m_mgr.init_ddm_db(db(0));
  // The lookup uses the object just for its identifier, so the result may be another object than
  // the one passed in. A caller that wants to know whether its own object is indexed must compare
  // pointers.
  EXPECT_EQ(m_mgr.find(db(0), &twin), &indexed);
  EXPECT_EQ(m_mgr.find(db(0), &indexed), &indexed);
  EXPECT_EQ(m_mgr.find(db(0), &stranger), nullptr);
}

TEST_F(GTN_DDM_OBJECT_MANAGER_TEST, UnmanageRemovesTheKeyOfWhicheverObjectHoldsIt) {
  ITEM indexed{"top", 1}, twin{"top", 2}, absent{"absent", 3};
  m_mgr.m_contents[db(0)] = {&indexed};
  m_mgr.init_ddm_db(db(0));
  // Removing an identifier that is not in the index is allowed and changes nothing.
  m_mgr.unmanage(db(0), &absent);
  EXPECT_EQ(m_mgr.size(db(0)), 1);
  // Removal goes by identifier as well. Passing the twin takes out the indexed object, although
  // the twin was not in the index.
  m_mgr.unmanage(db(0), &twin);
  EXPECT_EQ(m_mgr.size(db(0)), 0);
  EXPECT_EQ(m_mgr.find(db(0), ITEM_ID("top")), nullptr);
  // Now the twin may take the identifier.
  m_mgr.manage(db(0), &twin);
  EXPECT_EQ(m_mgr.find(db(0), &indexed), &twin);
}

TEST_F(GTN_DDM_OBJECT_MANAGER_TEST, ReopeningLeavesExactlyTheObjectsOfTheNewWalk) {
  ITEM a{"a"}, b{"b"}, c{"c"}, added{"added"};
  m_mgr.m_contents[db(0)] = {&a, &b};
  m_mgr.init_ddm_db(db(0));
  // Added by hand after the build, so it is not part of what the database's walk returns.
  m_mgr.manage(db(0), &added);
  m_mgr.m_contents[db(0)] = {&b, &c};
  // Initializing an indexed database again starts over. The hand-added object and a disappear, b
  // stays and c comes in: the new range replaces the old keys instead of extending them.
  m_mgr.init_ddm_db(db(0));
  EXPECT_EQ(m_mgr.size(db(0)), 2);
  EXPECT_EQ(m_mgr.find(db(0), &a), nullptr);
  EXPECT_EQ(m_mgr.find(db(0), &added), nullptr);
  EXPECT_EQ(m_mgr.find(db(0), &b), &b);
  EXPECT_EQ(m_mgr.find(db(0), &c), &c);
  // The end hook runs once per build. No start_uninit appears between the two, so the rebuild does
  // not go through the closing hook.
  EXPECT_EQ(m_mgr.m_hooks, (std::vector<std::string>{"end_init", "end_init"}));
}

TEST_F(GTN_DDM_OBJECT_MANAGER_TEST, DatabasesAreIndexedApart) {
  // One name in both databases is no conflict, because each database has its own set of keys.
  ITEM in0{"x", 0}, in1{"x", 1};
  m_mgr.m_contents[db(0)] = {&in0};
  m_mgr.m_contents[db(1)] = {&in1};
  m_mgr.init_ddm_db(db(0));
  m_mgr.init_ddm_db(db(1));
  EXPECT_EQ(m_mgr.find(db(0), ITEM_ID("x")), &in0);
  EXPECT_EQ(m_mgr.find(db(1), ITEM_ID("x")), &in1);
  // Copied to a vector and compared without regard to order, as the order of the databases is not
  // promised.
  std::vector<DDM_DB*> dbs(m_mgr.get_db_iter_range().begin(), m_mgr.get_db_iter_range().end());
  EXPECT_THAT(dbs, UnorderedElementsAre(db(0), db(1)));

  m_mgr.uninit_ddm_db(db(0));
  EXPECT_FALSE(m_mgr.has_ddm_db(db(0)));
  EXPECT_TRUE(m_mgr.has_ddm_db(db(1)));
  EXPECT_EQ(m_mgr.m_hooks.back(), "start_uninit");
  // Drops the indexes that are left, so the second database needs no uninit of its own.
  m_mgr.clear();
  EXPECT_FALSE(m_mgr.has_ddm_db(db(1)));
}

TEST_F(GTN_DDM_OBJECT_MANAGER_TEST, UninitOfAnUnindexedOrNullDatabaseDoesNothing) {
  // Null is accepted quietly here, whereas init_ddm_db and has_ddm_db report it. No hook may run,
  // since there is no database to close.
  m_mgr.uninit_ddm_db(nullptr);
  EXPECT_TRUE(m_mgr.m_hooks.empty());
  m_mgr.uninit_ddm_db(db(1));
  EXPECT_FALSE(m_mgr.has_ddm_db(db(1)));
  // find_key_mgr answers null for an unindexed database. get_key_mgr is the strict form and
  // reports an internal error.
  EXPECT_EQ(m_mgr.find_key_mgr(db(1)), nullptr);
}

//------------------------------------------------------------------------------
// Growth of the key set
//------------------------------------------------------------------------------

TEST_F(GTN_DDM_OBJECT_MANAGER_TEST, KeysGrowWhenTheCountPassesFourFifthsNotOnDuplicates) {
  // Sized once up front, because the index keeps pointers to these items and a vector that grew
  // would move them.
  std::vector<ITEM> items(60);
  for (size_t i = 0; i < items.size(); ++i)
    items[i].name = "e" + std::to_string(i);
  ITEM duplicate{"e0", 99};
  ITEM_RANGE range;
  for (size_t i = 0; i < 48; ++i)
    range.push_back(&items[i]);
  // A 49th entry that repeats e0. It is skipped, and it must not count towards the growth limit
  // either.
  range.push_back(&duplicate);
  m_mgr.m_contents[db(0)] = range;
  m_mgr.init_ddm_db(db(0));
  // Held across the growth below, so the set has to be enlarged in place and not replaced by
  // another object.
  const auto& keys = m_mgr.get_key_mgr(db(0))->get_keys();
  EXPECT_EQ(keys.size(), 48);
  // Four fifths of 61 is 48.8, so 48 keys still fit and the bucket count stays.
  EXPECT_EQ(keys.get_bucket_count(), 61u);
  m_mgr.manage(db(0), &items[0]);
  EXPECT_EQ(keys.get_bucket_count(), 61u);
  // The 49th distinct key passes 48.8, and the set moves on to 97 buckets. The loop then checks
  // that every one of the 49 keys survived the rehash.
  m_mgr.manage(db(0), &items[48]);
  EXPECT_EQ(keys.size(), 49);
  EXPECT_EQ(keys.get_bucket_count(), 97u);
  for (size_t i = 0; i < 49; ++i)
    EXPECT_EQ(m_mgr.find(db(0), ITEM_ID(items[i].name)), &items[i]);
}

//------------------------------------------------------------------------------
// Internal errors
//------------------------------------------------------------------------------

TEST_F(GTN_DDM_OBJECT_MANAGER_TEST, CallsWithoutADatabaseOrItsIndexAreInternalErrors) {
  ITEM item{"a"};
  // Two preconditions are told apart by the reported text: "db" for a null database, "mgr" for a
  // real one that has not been indexed.
  EXPECT_INTERNAL_ERROR(m_mgr.init_ddm_db(nullptr), "db");
  EXPECT_INTERNAL_ERROR(m_mgr.has_ddm_db(nullptr), "db");
  EXPECT_INTERNAL_ERROR(m_mgr.find(nullptr, ITEM_ID("a")), "db");
  EXPECT_INTERNAL_ERROR(m_mgr.find(db(0), ITEM_ID("a")), "mgr");
  EXPECT_INTERNAL_ERROR(m_mgr.find(db(0), &item), "mgr");
  EXPECT_INTERNAL_ERROR(m_mgr.manage(db(0), &item), "mgr");
  EXPECT_INTERNAL_ERROR(m_mgr.unmanage(db(0), &item), "mgr");
  EXPECT_INTERNAL_ERROR(m_mgr.size(db(0)), "mgr");
  EXPECT_INTERNAL_ERROR(m_mgr.get_key_mgr(db(0)), "mgr");
}

TEST_F(GTN_DDM_OBJECT_MANAGER_TEST, InternalErrorsNameTheIndexAsTheirSource) {
  MSG_INTERNAL_ERROR::throw_on_report();
  try {
    // Any failing call would do, and an unindexed database is the simplest way to get one. What
    // counts is the source name in the report.
    m_mgr.size(db(0));
    ADD_FAILURE() << "no internal error";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.source, "gtn_ddm_object_manager_sys");
  }
}

TEST_F(GTN_DDM_OBJECT_MANAGER_TEST, NullObjectsAreInternalErrors) {
  // A null object in the walk is an internal error during the build, not an entry to skip.
  m_mgr.m_contents[db(0)] = {nullptr};
  EXPECT_INTERNAL_ERROR(m_mgr.init_ddm_db(db(0)), "__m_ddm_obj");
  m_mgr.m_contents[db(0)] = {};
  // The database is indexed afresh with an empty range, so the calls below get past the check for
  // the index and fail on the null object itself.
  m_mgr.init_ddm_db(db(0));
  EXPECT_INTERNAL_ERROR(m_mgr.manage(db(0), nullptr), "__m_ddm_obj");
  EXPECT_INTERNAL_ERROR(m_mgr.unmanage(db(0), nullptr), "__m_ddm_obj");
  // The typed null selects the lookup by object instead of the one by identifier.
  EXPECT_INTERNAL_ERROR(m_mgr.find(db(0), static_cast<ITEM*>(nullptr)), "__m_ddm_obj");
}

TEST_F(GTN_DDM_OBJECT_MANAGER_TEST, UninitializedKeyManagerNamesTheCall) {
  // Built without initialize, the step that gives it a database. Using it earlier is reported with
  // the name of the call, and both lookups report as find.
  ITEM_MANAGER::KEY_MANAGER keys;
  ITEM item{"a"};
  EXPECT_INTERNAL_ERROR(keys.find(ITEM_ID("a")),
                        "KEY_MANAGER was not initialized before calling find");
  EXPECT_INTERNAL_ERROR(keys.find(&item), "KEY_MANAGER was not initialized before calling find");
  EXPECT_INTERNAL_ERROR(keys.manage(&item),
                        "KEY_MANAGER was not initialized before calling manage");
  EXPECT_INTERNAL_ERROR(keys.unmanage(&item),
                        "KEY_MANAGER was not initialized before calling unmanage");
  EXPECT_INTERNAL_ERROR(keys.initialize(nullptr), "db");
}

TEST_F(GTN_DDM_OBJECT_MANAGER_TEST, KeyFormsAndTheirChecks) {
  using KEY = DDM_GTN_ID_KEY<ITEM, ITEM_ID>;
  ITEM item{"k"};
  ITEM_ID id("k");
  // A key comes in two forms: stored keys point at an object, while a probe is made from an
  // identifier so that a lookup needs no object. The named id outlives the probe made from it.
  KEY stored(&item), probe = KEY::probe(id), null_key(nullptr);
  EXPECT_FALSE(stored.is_gtn_id());
  EXPECT_TRUE(probe.is_gtn_id());
  EXPECT_EQ(stored.get_ddm_obj(), &item);
  // Equality has to hold in both directions and the hashes must match, otherwise a probe would
  // search the wrong bucket or miss the stored key there.
  EXPECT_TRUE(stored.equal(probe));
  EXPECT_TRUE(probe.equal(stored));
  EXPECT_EQ(stored.hash(), probe.hash());
  // A probe has no object to give, so asking for one is an error instead of a null result. A null
  // key can be constructed, but it is reported as soon as it is hashed or compared.
  EXPECT_INTERNAL_ERROR(probe.get_ddm_obj(), "!is_gtn_id()");
  EXPECT_INTERNAL_ERROR(null_key.hash(), "__m_ddm_obj");
  EXPECT_INTERNAL_ERROR(stored.equal(null_key), "__m_ddm_obj");
}

//------------------------------------------------------------------------------
// Table layout
//------------------------------------------------------------------------------

#ifdef MORVA_HAS_ITANIUM_SLOTS
// The generic-netlist layer's managers derive from the index and are built apart from it:
// the three operations keep the first three slots, the destructor comes after them.
TEST(GTN_DDM_OBJECT_MANAGER_SLOTS_TEST, OperationsTakeTheFirstThreeSlotsInOrder) {
  // The slots count from 0 with nothing subtracted, because the destructor comes after these
  // operations. Declaring it first would push the three back by two entries.
  const MORVA_SLOT_CASE cases[] = {
      {"get_ddm_iter_range", ITEM_MANAGER::range_slot(), 0},
      {"on_end_init_ddm_db", ITEM_MANAGER::end_init_slot(), 1},
      {"on_start_uninit_ddm_db", ITEM_MANAGER::start_uninit_slot(), 2},
  };
  morva_expect_slots(cases);
}
#endif

} // namespace
