// Netlist and state-machine information, group equality, clone information and the
// cloning decision.
#include "morva_system_export.h"
#include "morva_test_support.h"

#include "cdb/cdb_sgate.h"

#include <string>
#include <vector>

namespace {

//------------------------------------------------------------------------------
// Boundary pins
//------------------------------------------------------------------------------

class NetlistInfoTest : public MORVA_TEST {
protected:
  // Declared before m_info and therefore destroyed after it, so the pins' netlist is still alive
  // while the information that points at them goes away.
  CDB_SGATE_NETLIST m_netlist{"top"};
  MORVA_SGATE_NETLIST_INFO m_info;

  // Creates the pin in the netlist and records the same pointer in the information. The pointer is
  // returned so that tests can compare lookups by identity, which matters when two names differ
  // only in case.
  CDB_SGATE_IO* add(const char* name, bool is_buffer = false) {
    CDB_SGATE_IO* pin = m_netlist.create_io(name);
    m_info.insert_boundary_pin(pin, is_buffer);
    return pin;
  }
  // Walks the pins in stored order and copies each name into a string, so the result does not
  // depend on the pins staying alive.
  std::vector<std::string> pin_names() const {
    std::vector<std::string> names;
    for (auto it = m_info.begin_boundary_pin(); it != m_info.end_boundary_pin(); ++it)
      names.push_back((*it)->get_name());
    return names;
  }
};

TEST_F(NetlistInfoTest, IdentifiesItselfAndStartsEmpty) {
  const CDB_SGATE_NETLIST_INFO& base = m_info;
  EXPECT_EQ(base.dynamic_cast_to_MORVA_SGATE_NETLIST_INFO(), &m_info);
  // A plain base object must answer null, which lets a caller holding only the base type tell the
  // two kinds apart.
  CDB_SGATE_NETLIST_INFO foreign;
  EXPECT_EQ(foreign.dynamic_cast_to_MORVA_SGATE_NETLIST_INFO(), nullptr);
  EXPECT_FALSE(m_info.is_case_sensitive());
  EXPECT_EQ(m_info.get_boundary_pin("a", true), nullptr);
}

TEST_F(NetlistInfoTest, PinsComeBackInInsertionOrderWithTheirFlags) {
  add("a", true);
  add("b", false);
  add("c", true);
  EXPECT_EQ(pin_names(), (std::vector<std::string>{"a", "b", "c"}));
  // The flags form a sequence parallel to the pins: position 1 is false because b, the second pin,
  // is not a buffer.
  std::vector<bool> flags(m_info.begin_boundary_pin_is_buffer(),
                          m_info.end_boundary_pin_is_buffer());
  EXPECT_EQ(flags, (std::vector<bool>{true, false, true}));
}

// The second argument selects the lookup: true needs the exact spelling, false ignores case. So
// "data" misses the pin "Data" in the first mode and finds it in the second.
TEST_F(NetlistInfoTest, LookupByExactOrFoldedName) {
  CDB_SGATE_IO* data = add("Data");
  EXPECT_EQ(m_info.get_boundary_pin("Data", true), data);
  EXPECT_EQ(m_info.get_boundary_pin("data", true), nullptr);
  EXPECT_EQ(m_info.get_boundary_pin("data", false), data);
  EXPECT_EQ(m_info.get_boundary_pin("DATA", false), data);
}

// "d" and "D" are separate keys in the exact index but share one folded key. The pin inserted
// first keeps that key, so a folded lookup of "D" returns the pin named "d".
TEST_F(NetlistInfoTest, FoldedIndexKeepsTheFirstOfEqualNames) {
  CDB_SGATE_IO* lower = add("d");
  CDB_SGATE_IO* upper = add("D");
  EXPECT_EQ(m_info.get_boundary_pin("d", true), lower);
  EXPECT_EQ(m_info.get_boundary_pin("D", true), upper);
  EXPECT_EQ(m_info.get_boundary_pin("D", false), lower);
}

TEST_F(NetlistInfoTest, IndexIsNotExtendedAfterItsFirstLookup) {
  add("a");
  EXPECT_NE(m_info.get_boundary_pin("a", true), nullptr);
  // Inserted after the exact index was built by the lookup above. The pin joins the ordered
  // sequence but not that index, so callers should insert pins before their first lookup by name.
  add("late");
  EXPECT_EQ(m_info.get_boundary_pin("late", true), nullptr);
  EXPECT_EQ(pin_names().back(), "late");
  // The other index is built on its own first lookup, from every pin so far.
  EXPECT_NE(m_info.get_boundary_pin("LATE", false), nullptr);
}

TEST_F(NetlistInfoTest, RemovingAPinTwiceInsertedRemovesOneEntry) {
  CDB_SGATE_IO* a = add("a", true);
  add("b", false);
  m_info.insert_boundary_pin(a, false);
  // The pins are a, b, a with flags true, false, false. Only the first a goes, together with its
  // own flag, leaving b, a with false, false; dropping the wrong flag would leave a true behind.
  m_info.remove_boundary_pin(a);
  EXPECT_EQ(pin_names(), (std::vector<std::string>{"b", "a"}));
  std::vector<bool> flags(m_info.begin_boundary_pin_is_buffer(),
                          m_info.end_boundary_pin_is_buffer());
  EXPECT_EQ(flags, (std::vector<bool>{false, false}));
  CDB_SGATE_IO stranger(&m_netlist, "x");
  // A pin that was never inserted is ignored, with no error and no change to the two remaining
  // entries.
  m_info.remove_boundary_pin(&stranger);
  EXPECT_EQ(pin_names().size(), 2u);
}

TEST_F(NetlistInfoTest, RemovedPinIsNeverFoundByNameEvenAfterItsNetlistFreedIt) {
  CDB_SGATE_IO* a = add("a");
  CDB_SGATE_IO* b = add("b");
  // These two lookups build both indexes while the pin is present, so the later checks show that
  // removal reaches indexes that already exist.
  ASSERT_EQ(m_info.get_boundary_pin("a", true), a);
  ASSERT_EQ(m_info.get_boundary_pin("A", false), a);
  // Removal comes before delete_io, since the reverse order would hand remove_boundary_pin a
  // dangling pointer.
  m_info.remove_boundary_pin(a);
  ASSERT_TRUE(m_netlist.delete_io(a));
  EXPECT_EQ(m_info.get_boundary_pin("a", true), nullptr);
  EXPECT_EQ(m_info.get_boundary_pin("a", false), nullptr);
  EXPECT_EQ(m_info.get_boundary_pin("B", false), b);
}

TEST_F(NetlistInfoTest, RemovingAPinUncoversTheNamesakeItShadowed) {
  CDB_SGATE_IO* lower = add("d");
  CDB_SGATE_IO* upper = add("D");
  ASSERT_EQ(m_info.get_boundary_pin("D", false), lower);
  // The folded key must pass to the remaining pin "D" and not vanish with "d". The exact lookup of
  // "d" has no such fallback and answers null.
  m_info.remove_boundary_pin(lower);
  EXPECT_EQ(m_info.get_boundary_pin("D", false), upper);
  EXPECT_EQ(m_info.get_boundary_pin("d", false), upper);
  EXPECT_EQ(m_info.get_boundary_pin("d", true), nullptr);
}

TEST_F(NetlistInfoTest, NullPinsAreInternalErrors) {
  EXPECT_INTERNAL_ERROR(m_info.insert_boundary_pin(nullptr, false), "pin != NULL");
  EXPECT_INTERNAL_ERROR(m_info.remove_boundary_pin(nullptr), "pin_to_remove != NULL");
}

//------------------------------------------------------------------------------
// State machines
//------------------------------------------------------------------------------

class StateMachineInfoTest : public MORVA_TEST {
protected:
  void SetUp() override {
    MORVA_TEST::SetUp();
    // The table is passed by address and must stay alive until uninitialize. As a fixture member
    // it does, because TearDown runs before the fixture is destroyed.
    MORVA_INITIALIZER::initialize(&m_table);
  }
  void TearDown() override {
    MORVA_INITIALIZER::uninitialize();
    MORVA_TEST::TearDown();
  }
  MORVA_STRING_TABLE m_table;
};

TEST_F(StateMachineInfoTest, NameIsInternedAndSetOnce) {
  MORVA_STATE_MACHINE_INFO info;
  // Setting null leaves the name unset and does not use up the one permitted set, so the real name
  // is still accepted below.
  info.set_machine_name(nullptr);
  EXPECT_EQ(info.get_machine_name(), nullptr);
  std::string name = "fsm_main";
  info.set_machine_name(name.c_str());
  // Compares pointers: the name must be the table's own entry and not the local string's buffer.
  // The 8 is the length of "fsm_main".
  EXPECT_EQ(info.get_machine_name(), m_table.find_string("fsm_main", 8));
  // The second set fails and must leave the first name in place, as the next line checks.
  EXPECT_INTERNAL_ERROR(info.set_machine_name("other"), "Cannot set Machine Name twice");
  EXPECT_STREQ(info.get_machine_name(), "fsm_main");
}

TEST_F(StateMachineInfoTest, StateMachineOwnsItsInformation) {
  CDB_SGATE_NETLIST netlist("n");
  CDB_STATE_MACHINE* machine = netlist.create_state_machine("m");
  // Allocated on the heap because set_info hands it to the machine; the test does not delete it.
  auto* info = new MORVA_STATE_MACHINE_INFO;
  info->set_hier_name_id(7);
  info->set_original(machine);
  machine->set_info(info);
  EXPECT_EQ(machine->get_info()->dynamic_cast_to_MORVA_STATE_MACHINE_INFO(), info);
  EXPECT_EQ(info->get_hier_name_id(), 7u);
  EXPECT_EQ(info->get_original(), machine);
}

//------------------------------------------------------------------------------
// Group equality
//------------------------------------------------------------------------------

TEST(GroupTypeTest, EqualityComparesOnlyTheCountedRanges) {
  // Each side is a count followed by its ranges. In the first row the count 2 covers {7, 0} and
  // {3, 0}, so the extra {1, 1} is ignored. Counts of 0 or -1 compare no ranges, while differing
  // counts are unequal even when the ranges match.
  struct CASE {
    MORVA_GROUP_TYPE lhs;
    MORVA_GROUP_TYPE rhs;
    bool equal;
  } cases[] = {
      {{2, {{7, 0}, {3, 0}}}, {2, {{7, 0}, {3, 0}, {1, 1}}}, true},
      {{1, {{7, 0}}}, {1, {{7, 1}}}, false},
      {{0, {{1, 2}}}, {0, {{3, 4}, {5, 6}}}, true},
      {{1, {{7, 0}}}, {2, {{7, 0}}}, false},
      {{-1, {}}, {-1, {{1, 1}}}, true},
      // A count beyond the ranges compares what both hold and never reads past them.
      {{3, {{1, 1}}}, {3, {{1, 1}}}, true},
      {{3, {{1, 1}}}, {3, {{1, 1}, {2, 2}}}, false},
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(c.lhs == c.rhs, c.equal) << c.lhs.m_count << " vs " << c.rhs.m_count;
    // Swapping the sides must not change the answer, which matters for rows whose range lists
    // differ in length.
    EXPECT_EQ(c.rhs == c.lhs, c.equal);
    EXPECT_EQ(c.lhs != c.rhs, !c.equal);
  }
}

//------------------------------------------------------------------------------
// Clone information
//------------------------------------------------------------------------------

TEST(CloneInfoTest, BaseClonesToNull) {
  // The base answers null, so a derived class must override clone to be copied, and code holding a
  // base pointer has to allow for null.
  NL_CLONE_INFO base;
  EXPECT_EQ(base.clone(), nullptr);
}

// Fills four of the fifteen constructor arguments and passes null for the rest. The shared
// pointers are moved in, so the helper keeps no reference of its own, and the caller must delete
// the result.
NL_CLONE_INFO_CORE* make_clone_info(std::shared_ptr<MORVA_GROUP_MAP> groups,
                                    std::shared_ptr<MORVA_DEFAULT_VALUE_LIST> defaults,
                                    std::shared_ptr<MORVA_STRING_LIST> sources,
                                    const std::list<const char*>* used_ports) {
  return new NL_CLONE_INFO_CORE(nullptr, nullptr, nullptr, std::move(groups), nullptr, nullptr,
                                nullptr, std::move(sources), std::move(defaults), nullptr,
                                used_ports, nullptr, nullptr, nullptr, nullptr);
}

TEST(CloneInfoTest, CloneSharesTheListsAndTheLastHolderFreesThem) {
  // The caller's objects, handed over the way a context hands them on.
  auto* groups = new MORVA_GROUP_MAP;
  (*groups)["g"] = MORVA_GROUP_TYPE{1, {{3, 0}}};
  // The raw pointers to the groups and defaults are kept so that the addresses can be compared
  // after cloning. The test does not delete either object itself.
  auto* defaults = new MORVA_DEFAULT_VALUE_LIST{MORVA_ELABORATE_INFO::DEFAULT_VALUE_NONE};
  auto sources = std::make_shared<MORVA_STRING_LIST>(MORVA_STRING_LIST{"extra.v"});
  std::list<const char*> used_ports{"clk"};

  NL_CLONE_INFO_CORE* info =
      make_clone_info(morva_share_callers_object(groups), morva_share_callers_object(defaults),
                      sources, &used_ports);
  // Drops the test's own reference, so from here on the source list lives only through the clone
  // information.
  sources.reset();
  used_ports.clear(); // the clone information holds its own copy
  // The caller owns what clone returns. It arrives as the base type, hence the cast to reach the
  // list getters.
  std::unique_ptr<NL_CLONE_INFO> copy(info->clone());
  auto* core = dynamic_cast<NL_CLONE_INFO_CORE*>(copy.get());
  ASSERT_NE(core, nullptr);
  // Equal addresses show that the clone shares the map and did not copy it.
  EXPECT_EQ(core->get_group_map().get(), groups);
  EXPECT_EQ(core->get_default_value_list().get(), defaults);
  EXPECT_EQ(core->get_additional_source_list(), info->get_additional_source_list());
  EXPECT_EQ(core->get_used_port_list(), (std::list<const char*>{"clk"}));
  // Deleting the original first leaves the copy holding the lists, so the reads below would touch
  // freed memory if the clone had not taken its own references.
  delete info;
  // The copy still reads every list; ASan checks that each is freed exactly once.
  EXPECT_EQ(core->get_group_map()->at("g").m_count, 1);
  EXPECT_EQ(core->get_additional_source_list()->front(), "extra.v");
}

TEST(CloneInfoTest, CallersObjectStaysTheCallersUntilAdopted) {
  MORVA_GROUP_MAP groups;
  { auto held = morva_share_callers_object(&groups); }
  // The shared pointer has already gone out of scope. Had it deleted the map, which is on the
  // stack, this write and the size check would fail.
  groups["still"] = MORVA_GROUP_TYPE{};
  EXPECT_EQ(groups.size(), 1u);
  EXPECT_EQ(morva_share_callers_object<MORVA_GROUP_MAP>(nullptr), nullptr);
}

//------------------------------------------------------------------------------
// Cloning decision
//------------------------------------------------------------------------------

TEST(CloningDecisionTest, GenericSettingIsReadOnlyWhenTolvaIsOff) {
  // The two settings, the expected decision and the names read, in order. With tolva true the
  // decision is made after one read; with it false the generic setting is read next and decides.
  struct CASE {
    bool tolva;
    bool generic;
    bool may_clone;
    std::vector<std::string> read;
  } cases[] = {
      {true, false, true, {"tolva_clone_netlists"}},
      {false, true, true, {"tolva_clone_netlists", "kis_clone_generic_netlists"}},
      {false, false, false, {"tolva_clone_netlists", "kis_clone_generic_netlists"}},
  };
  for (const CASE& c : cases) {
    std::vector<std::string> read;
    // The reader is passed in, so the test can record each request and supply answers without
    // touching the real switches. Both settings must be requested with a default of true.
    bool may_clone = morva_decide_may_clone_nets([&](const char* name, bool default_value) {
      EXPECT_TRUE(default_value) << name;
      read.push_back(name);
      return std::string(name) == "tolva_clone_netlists" ? c.tolva : c.generic;
    });
    EXPECT_EQ(may_clone, c.may_clone);
    EXPECT_EQ(read, c.read);
  }
}

TEST(CloningDecisionTest, UnsetSettingsAllowCloningAndTheAnswerIsKept) {
  cfg_clear_switches();
  // This first call must come while the switches are cleared, because its answer is kept. It is an
  // ASSERT since the checks after the switches are turned off mean nothing without it.
  ASSERT_TRUE(sutil_may_clone_nets());
  cfg_set_switch("tolva_clone_netlists", false);
  cfg_set_switch("kis_clone_generic_netlists", false);
  // Both answers stay true although both switches are now false, so changing a switch after the
  // first decision has no effect.
  EXPECT_TRUE(sutil_tolva_cloning_enabled());
  EXPECT_TRUE(sutil_may_clone_nets());
  // Removes the switches set above so that they do not carry over into later tests.
  cfg_clear_switches();
}

} // namespace
