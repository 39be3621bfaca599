// Objects, ports and port lists: association flags, look-ups, sorting, ownership of copies.
#include "morva_system_export.h"
#include "morva_test_support.h"

namespace {

// An empty name makes an ordered port, because name.empty() goes in where the ownership test below
// passes false and reads back ordered() as false. The port is allocated with new: a list takes it
// over, and a test without a list has to hold it itself.
MORVA_PORT* port(const std::string& name, MORVA_PORT_ENUM mode = MORVA_PORT_INPUT) {
  return new MORVA_PORT(name, mode, new MORVA_LOGIC_CONSTRAINT(2), name.empty(),
                        new MORVA_SGATE_VALUE(nullptr, nullptr));
}

// Null entries come out as "<null>", so positions in the result match positions in the list.
std::vector<std::string> names(const MORVA_PORT_LIST& list) {
  std::vector<std::string> out;
  for (unsigned int i = 0; i < list.num_ports(); ++i)
    out.push_back(list.port_at(i) ? list.port_at(i)->name() : "<null>");
  return out;
}

// Exposes the protected name order.
struct PORT_ORDER : MORVA_PORT {
  static bool less(const MORVA_PORT& a, const MORVA_PORT& b) {
    return static_cast<const PORT_ORDER&>(a) < b;
  }
};

class PortListTest : public MORVA_TEST {};

TEST_F(PortListTest, UserStringsOfEveryMode) {
  // The values 5, 7 and -1 lie outside the five modes and must yield a null pointer, which is why
  // the mode is held as an int and cast at the call.
  struct CASE {
    int mode;
    const char* text;
  } cases[] = {{0, "Unknown"},   {1, "Input"}, {2, "Output"}, {3, "Bidir"},
               {4, "Interface"}, {5, nullptr}, {7, nullptr},  {-1, nullptr}};
  for (const CASE& c : cases) {
    const char* text = morva_user_string(static_cast<MORVA_PORT_ENUM>(c.mode));
    if (c.text)
      EXPECT_STREQ(text, c.text);
    else
      EXPECT_EQ(text, nullptr) << c.mode;
  }
}

TEST_F(PortListTest, ObjectsOwnTheirConstraintAndValue) {
  auto* constraint = new MORVA_INTEGER_CONSTRAINT(0, 3, 2);
  auto* value = new MORVA_SGATE_VALUE(nullptr, nullptr);
  // From here on the constraint and the value belong to p, so the test deletes neither while p
  // still holds them.
  MORVA_PORT p("clk", MORVA_PORT_OUTPUT, constraint, false, value);
  EXPECT_EQ(p.name(), "clk");
  EXPECT_TRUE(p.named());
  EXPECT_EQ(p.constraint(), constraint);
  EXPECT_EQ(p.value(), value);
  EXPECT_EQ(p.mode(), MORVA_PORT_OUTPUT);
  EXPECT_FALSE(p.ordered());
  auto* replacement = new MORVA_SGATE_VALUE(nullptr, nullptr);
  p.set_value(replacement);
  EXPECT_EQ(p.value(), replacement);
  delete value; // set_value leaves the previous value to the caller
}

TEST_F(PortListTest, AssociationFlagsFollowTheAddedPorts) {
  // A null entry counts as an ordered one: alone it gives only_ordered, and next to "a" it makes
  // the list mixed. With no entries all three flags are false, so only_ordered being false does
  // not imply that a named port exists.
  struct CASE {
    std::vector<const char*> added; // null: a null entry
    bool only_ordered, only_named, mixed;
  } cases[] = {
      {{}, false, false, false},       {{"b", "A", "c"}, false, true, false},
      {{"", ""}, true, false, false},  {{"a", ""}, false, false, true},
      {{nullptr}, true, false, false}, {{"a", nullptr}, false, false, true},
  };
  for (const CASE& c : cases) {
    MORVA_PORT_LIST list(true, true);
    for (const char* name : c.added)
      list.add_port(name ? port(name) : nullptr);
    EXPECT_EQ(list.num_ports(), c.added.size());
    EXPECT_EQ(list.only_ordered_association(), c.only_ordered);
    EXPECT_EQ(list.only_named_association(), c.only_named);
    EXPECT_EQ(list.mixed_association(), c.mixed);
    EXPECT_TRUE(list.is_prototyped());
    EXPECT_FALSE(list.ports_sorted_by_name());
  }
}

TEST_F(PortListTest, LookUpHonoursBothCaseSettings) {
  struct CASE {
    bool list_case_sensitive;
    const char* asked;
    bool asked_case_sensitive;
    const char* found; // null: none
  } cases[] = {
      {true, "DATA", true, "DATA"},  {true, "data", true, nullptr},  {true, "data", false, "DATA"},
      {false, "data", true, "DATA"}, {false, "data", false, "DATA"}, {true, "dat", false, nullptr},
      {false, "a", false, "a"}, // the first of "a" and "A"
  };
  for (const CASE& c : cases) {
    MORVA_PORT_LIST list(false, c.list_case_sensitive);
    // The null entry comes first, so each look-up has to step over it before it reaches a port.
    list.add_port(nullptr);
    list.add_port(port("DATA"));
    list.add_port(port("a"));
    list.add_port(port("A"));
    MORVA_PORT* found = list.get_port_by_name(c.asked, c.asked_case_sensitive);
    if (c.found) {
      ASSERT_NE(found, nullptr) << c.asked;
      EXPECT_EQ(found->name(), c.found);
    } else {
      EXPECT_EQ(found, nullptr) << c.asked;
    }
  }
}

TEST_F(PortListTest, ListsOfUnnamedPortsFindNothing) {
  MORVA_PORT_LIST list(false, true);
  list.add_port(port(""));
  // The asked name equals the stored empty name, yet an unnamed port must not be found by it.
  EXPECT_EQ(list.get_port_by_name("", true), nullptr);
  EXPECT_EQ(list.get_port_by_name("", false), nullptr);
}

TEST_F(PortListTest, SortOrdersNamedListsCaseSensitively) {
  MORVA_PORT_LIST list(false, true);
  for (const char* name : {"b", "A", "c", "B"})
    list.add_port(port(name));
  EXPECT_TRUE(list.sort_ports_by_name());
  // The order is by character code, so "B" comes before "b".
  EXPECT_EQ(names(list), (std::vector<std::string>{"A", "B", "b", "c"}));
  // The flag stays false even after a sort that succeeded, so it cannot be used to tell whether
  // the ports are in order.
  EXPECT_FALSE(list.ports_sorted_by_name());

  MORVA_PORT_LIST mixed(false, true);
  mixed.add_port(port("b"));
  mixed.add_port(port(""));
  mixed.add_port(port("a"));
  // One unnamed port is enough to refuse the sort, and the entries must then keep the order in
  // which they were added.
  EXPECT_FALSE(mixed.sort_ports_by_name());
  EXPECT_EQ(names(mixed), (std::vector<std::string>{"b", "", "a"}));
}

TEST_F(PortListTest, PortOrderNeedsTwoNamedPorts) {
  std::unique_ptr<MORVA_PORT> a(port("a")), b(port("b")), unnamed(port(""));
  EXPECT_TRUE(PORT_ORDER::less(*a, *b));
  EXPECT_FALSE(PORT_ORDER::less(*b, *a));
  // The left port is named, so it is the unnamed right one that fails the check.
  EXPECT_INTERNAL_ERROR(PORT_ORDER::less(*a, *unnamed), "named() && other_port.named()");
}

TEST_F(PortListTest, CopiesShareThePortsUntilTheLastListGoes) {
  auto* original = new MORVA_PORT_LIST(true, false);
  // A named port followed by a null entry makes the association mixed, which the copy has to
  // report as well.
  original->add_port(port("a"));
  original->add_port(nullptr);
  MORVA_PORT* a = original->port_at(0);

  MORVA_PORT_LIST copy(*original);
  EXPECT_EQ(copy.port_at(0), a);
  EXPECT_EQ(copy.port_at(1), nullptr);
  EXPECT_TRUE(copy.is_prototyped());
  EXPECT_TRUE(copy.mixed_association());
  // The copy takes over the case setting of the original, which was built with false, so "A" finds
  // "a" although the caller asks for an exact match.
  EXPECT_EQ(copy.get_port_by_name("A", true), a);

  original->add_port(port("late")); // joins the shared ownership
  delete original;
  EXPECT_EQ(copy.port_at(0)->name(), "a"); // still alive: asan would report a use after free

  MORVA_PORT_LIST other(false, true);
  other.add_port(port("x"));
  other = copy; // "x" is destroyed, "a" shared
  MORVA_PORT_LIST& same = other;
  other = same; // self-assignment keeps the ports
  // The null entry is carried along by the assignment, so both positions survive.
  EXPECT_EQ(names(other), (std::vector<std::string>{"a", "<null>"}));
  copy = MORVA_PORT_LIST(); // releases copy's share; other still holds "a"
  EXPECT_EQ(other.port_at(0)->name(), "a");
}

} // namespace
