// Values, the visitor walks with their names and constraints, and the flag operations.
#include "morva_system_export.h"
#include "morva_test_support.h"

#include <stdexcept>
#include <utility>

namespace {

// Records the name and constraint at every leaf, and optionally stops at chosen names.
class RECORDER : public MORVA_VALUE_VISITOR {
public:
  RECORDER(const std::string& name, const MORVA_CONSTRAINT* constraint)
      : MORVA_VALUE_VISITOR(name, constraint) {}
  using MORVA_VALUE_VISITOR::visit;
  // Both leaf overloads are overridden so that the modifiable and the constant walk record alike.
  // Overriding some visit overloads hides the inherited ones, hence the using declaration above.
  void visit(MORVA_SGATE_VALUE&) override { record(); }
  void visit(const MORVA_SGATE_VALUE&) override { record(); }
  void visit(MORVA_AGGREGATE_VALUE& value) override {
    // The name is tested before the base visit, so a stop set here already applies to this
    // aggregate and its elements are left out. Only the modifiable overload is overridden, so a
    // constant aggregate passes without this test.
    if (object_name() == m_stop_at)
      stop();
    MORVA_VALUE_VISITOR::visit(value);
  }

  std::vector<std::string> m_names;
  std::vector<const MORVA_CONSTRAINT*> m_constraints;
  // The default is a control character that none of the names in these tests equals, so a walk
  // stops by name only if a test sets this.
  std::string m_stop_at = "\x01";

private:
  // Name and constraint are taken during the visit, since the walk changes both from element to
  // element and puts the old ones back afterwards.
  void record() {
    m_names.push_back(object_name());
    m_constraints.push_back(constraint());
  }
};

// A leaf without terminals; only its flags and its place in the tree matter to the tests.
MORVA_SGATE_VALUE* bit(unsigned int flags = 0) {
  auto* value = new MORVA_SGATE_VALUE(nullptr, nullptr);
  value->set_flags(flags);
  return value;
}

// An aggregate of `n` bits, with null entries at the positions of `nulls`.
MORVA_AGGREGATE_VALUE* bits(std::size_t n, std::vector<std::size_t> nulls = {}) {
  std::vector<MORVA_VALUE*> values;
  // A null entry still occupies its position: bits(4, {1}) gives leaf, null, leaf, leaf.
  for (std::size_t i = 0; i < n; ++i)
    values.push_back(std::find(nulls.begin(), nulls.end(), i) == nulls.end() ? bit() : nullptr);
  return new MORVA_AGGREGATE_VALUE(values);
}

// For example, prefix "x" with the indexes 3 and 1 gives "x[3]" and "x[1]".
std::vector<std::string> names_of(const char* prefix, std::vector<int> indexes) {
  std::vector<std::string> names;
  for (int i : indexes)
    names.push_back(std::string(prefix) + "[" + std::to_string(i) + "]");
  return names;
}

class ValueVisitorTest : public MORVA_TEST {};

TEST_F(ValueVisitorTest, ArraysAreNamedFromLeftInTheBoundsDirection) {
  // Names are tied to the left bound. In the row with ten elements for the range 7 to 0, the
  // surplus of 10 - 8 = 2 is dropped at the front, so the third element is x[7]. In the last row
  // two elements meet the range 2 to 0 and become x[2] and x[1], leaving index 0 without an
  // element.
  struct CASE {
    int left, right;
    bool ascending;
    std::size_t count;
    std::vector<std::size_t> nulls;
    std::vector<int> indexes;
  } cases[] = {
      {7, 0, false, 8, {}, {7, 6, 5, 4, 3, 2, 1, 0}},
      {0, 7, true, 8, {}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {7, 0, false, 10, {}, {7, 6, 5, 4, 3, 2, 1, 0}}, // first two skipped
      {3, 0, false, 4, {1}, {3, 1, 0}},                // a null still takes its index
      {2, 0, false, 2, {}, {2, 1}},                    // fewer elements than described
  };
  for (const CASE& c : cases) {
    MORVA_ARRAY_CONSTRAINT array(c.left, c.right, c.ascending, new MORVA_LOGIC_CONSTRAINT(4), true);
    std::unique_ptr<MORVA_AGGREGATE_VALUE> value(bits(c.count, c.nulls));
    RECORDER walk("x", &array);
    walk.visit(*value);
    EXPECT_EQ(walk.m_names, names_of("x", c.indexes)) << c.left << " " << c.count;
    // The pointers are compared, so each leaf must have seen the element constraint of the array
    // itself and not a copy of it.
    for (const MORVA_CONSTRAINT* seen : walk.m_constraints)
      EXPECT_EQ(seen, array.element());

    RECORDER const_walk("x", &array);
    // The cast to a constant base reference sends the walk through the constant overloads, which
    // must produce the same names.
    const_walk.visit(static_cast<const MORVA_VALUE&>(*value));
    EXPECT_EQ(const_walk.m_names, walk.m_names);
    // The walk appends to the name and swaps the constraint on its way down, so both have to be
    // back at their starting values when it returns.
    EXPECT_EQ(walk.object_name(), "x");
    EXPECT_EQ(walk.constraint(), &array);
  }
}

TEST_F(ValueVisitorTest, IntegersAreNamedFromTheTopBitWithoutElementConstraint) {
  // The range 0 to 15 takes 4 bits, so the first element is bit 3 and the last is bit 0.
  MORVA_INTEGER_CONSTRAINT integer(0, 15, 4);
  std::unique_ptr<MORVA_AGGREGATE_VALUE> value(bits(4));
  RECORDER walk("n", &integer);
  walk.visit(*value);
  EXPECT_EQ(walk.m_names, names_of("n", {3, 2, 1, 0}));
  // A single bit of an integer has no constraint of its own, so a visitor must be ready for a null
  // constraint at these leaves.
  EXPECT_EQ(walk.m_constraints, std::vector<const MORVA_CONSTRAINT*>(4, nullptr));
}

TEST_F(ValueVisitorTest, WithoutConstraintEveryElementIsVisitedUnderTheSameName) {
  // Position 1 is null and is passed over, so three positions give two visits. Without a
  // constraint there is no index to append.
  std::unique_ptr<MORVA_AGGREGATE_VALUE> value(bits(3, {1}));
  RECORDER walk("w", nullptr);
  walk.visit(*value);
  EXPECT_EQ(walk.m_names, (std::vector<std::string>{"w", "w"}));
}

TEST_F(ValueVisitorTest, RecordFieldsAreNamedAndConstrainedByPosition) {
  auto* a = new MORVA_ARRAY_CONSTRAINT(1, 0, false, new MORVA_LOGIC_CONSTRAINT(2), true);
  auto* b = new MORVA_LOGIC_CONSTRAINT(2);
  MORVA_RECORD_CONSTRAINT record({a, b}, {"a", "b"}, false);

  // The first field is null, so the remaining leaf shows that names and constraints go by
  // position: it must be "r.b" with constraint b, not "r.a".
  std::vector<MORVA_VALUE*> fields = {nullptr, bit()};
  MORVA_AGGREGATE_VALUE value(fields);
  RECORDER walk("r", &record);
  walk.visit(value);
  EXPECT_EQ(walk.m_names, (std::vector<std::string>{"r.b"}));
  EXPECT_EQ(walk.m_constraints, (std::vector<const MORVA_CONSTRAINT*>{b}));

  // The first field is now an aggregate, so its two elements get both parts of the name, the field
  // and then the index from the left bound 1 down to 0.
  std::vector<MORVA_VALUE*> nested = {bits(2), bit()};
  MORVA_AGGREGATE_VALUE full(nested);
  RECORDER nested_walk("r", &record);
  nested_walk.visit(full);
  EXPECT_EQ(nested_walk.m_names, (std::vector<std::string>{"r.a[1]", "r.a[0]", "r.b"}));
  EXPECT_EQ(nested_walk.object_name(), "r");
  EXPECT_EQ(nested_walk.constraint(), &record);
}

TEST_F(ValueVisitorTest, StopPrunesOneRecordFieldOnly) {
  auto* a = new MORVA_ARRAY_CONSTRAINT(1, 0, false, new MORVA_LOGIC_CONSTRAINT(2), true);
  auto* b = new MORVA_ARRAY_CONSTRAINT(1, 0, false, new MORVA_LOGIC_CONSTRAINT(2), true);
  MORVA_RECORD_CONSTRAINT record({a, b}, {"a", "b"}, false);
  std::vector<MORVA_VALUE*> fields = {bits(2), bits(2)};
  MORVA_AGGREGATE_VALUE value(fields);

  RECORDER walk("r", &record);
  // On entering "r.a" the recorder calls stop(), which prunes the two bits of that field. The stop
  // must be gone when the walk reaches field b, whose bits are still recorded.
  walk.m_stop_at = "r.a";
  walk.visit(value);
  EXPECT_EQ(walk.m_names, (std::vector<std::string>{"r.b[1]", "r.b[0]"}));

  RECORDER stopped("r", &record);
  // A stop set before the walk prunes the root itself, so no leaf is reached.
  stopped.stop();
  stopped.visit(value);
  EXPECT_TRUE(stopped.m_names.empty());
  // After start() the same visitor walks the whole value again: two fields of two bits give four
  // leaves.
  stopped.start();
  stopped.visit(value);
  EXPECT_EQ(stopped.m_names.size(), 4u);

  // The constant walk neither tests nor clears the stop state: its own fields are walked,
  // while the aggregates below, walked by the modifiable overload, stay pruned.
  MORVA_RECORD_CONSTRAINT flat({new MORVA_LOGIC_CONSTRAINT(2), new MORVA_LOGIC_CONSTRAINT(2)},
                               {"a", "b"}, false);
  std::vector<MORVA_VALUE*> leaves = {bit(), bit()};
  MORVA_AGGREGATE_VALUE flat_value(leaves);
  RECORDER const_walk("r", &flat);
  const_walk.stop();
  const_walk.visit(static_cast<const MORVA_AGGREGATE_VALUE&>(flat_value));
  EXPECT_EQ(const_walk.m_names, (std::vector<std::string>{"r.a", "r.b"}));
  RECORDER const_nested("r", &record);
  const_nested.stop();
  const_nested.visit(static_cast<const MORVA_AGGREGATE_VALUE&>(value));
  EXPECT_TRUE(const_nested.m_names.empty());
}

TEST_F(ValueVisitorTest, ARecordShorterThanTheValueThrowsOutOfRange) {
  // There are two constraints but only one name. The first field can be named, and the look-up for
  // the second one goes past the end of the names.
  MORVA_RECORD_CONSTRAINT record({new MORVA_LOGIC_CONSTRAINT(2), new MORVA_LOGIC_CONSTRAINT(2)},
                                 {"a"}, false);
  std::unique_ptr<MORVA_AGGREGATE_VALUE> value(bits(2));
  RECORDER walk("r", &record);
  EXPECT_THROW(walk.visit(*value), std::out_of_range);
}

TEST_F(ValueVisitorTest, TotalBitsCloneAndCopies) {
  std::unique_ptr<MORVA_AGGREGATE_VALUE> value(bits(4, {2}));
  // Null entries do not count: four positions with one null give 3.
  EXPECT_EQ(value->total_bits(), 3u);
  EXPECT_EQ(MORVA_AGGREGATE_VALUE().total_bits(), 0u);
  value->set_flags(5);

  std::unique_ptr<MORVA_VALUE> clone(value->clone());
  auto* copy = static_cast<MORVA_AGGREGATE_VALUE*>(clone.get());
  EXPECT_EQ(copy->type(), MORVA_AGGREGATE_TYPE);
  EXPECT_EQ(copy->flags(), 5u);
  ASSERT_EQ(copy->container().size(), 4u);
  EXPECT_EQ(copy->container()[2], nullptr);
  // Different pointers show that the clone has leaves of its own.
  EXPECT_NE(copy->container()[0], value->container()[0]);
  // The original is destroyed before the clone is read again, so a leaf shared between the two
  // would be used after its release.
  value.reset();
  EXPECT_EQ(copy->total_bits(), 3u);

  MORVA_AGGREGATE_VALUE assigned;
  // The target starts with a leaf of its own, which the assignment must replace and not extend:
  // the total afterwards is 3, not 4.
  assigned.container().push_back(bit());
  assigned = *copy;
  EXPECT_EQ(assigned.total_bits(), 3u);
  EXPECT_NE(assigned.container()[0], copy->container()[0]);

  // These addresses are only stored and compared, never dereferenced. They differ so that swapped
  // terminals would be noticed.
  auto* iterm = reinterpret_cast<CDB_SGATE_ITERM*>(0x10);
  auto* oterm = reinterpret_cast<CDB_SGATE_OTERM*>(0x20);
  MORVA_SGATE_VALUE leaf(iterm, oterm);
  leaf.set_flag(0b1010);
  std::unique_ptr<MORVA_VALUE> leaf_clone(leaf.clone());
  auto* sgate = static_cast<MORVA_SGATE_VALUE*>(leaf_clone.get());
  EXPECT_EQ(sgate->type(), MORVA_SGATE_TYPE);
  EXPECT_EQ(sgate->iterm(), iterm);
  EXPECT_EQ(sgate->oterm(), oterm);
  EXPECT_EQ(sgate->flags(), 0b1010u);
  EXPECT_TRUE(sgate->test_flag(0b0010));
  // The flags 1010 and the mask 0101 have no bit in common, so the test must be false, while the
  // mask 0010 above matches one bit.
  EXPECT_FALSE(sgate->test_flag(0b0101));
  // Only the given bit goes: 1010 without 0010 leaves 1000.
  sgate->clear_flag(0b0010);
  EXPECT_EQ(sgate->flags(), 0b1000u);
  MORVA_SGATE_VALUE moved(std::move(leaf));
  EXPECT_EQ(moved.iterm(), iterm);
}

// Records the order in which nodes are reached.
class ORDER_OP : public MORVA_VALUE_OP {
public:
  // The flags serve as the identity of a node, so the recorded sequence tells which node was
  // reached when.
  void operator()(MORVA_AGGREGATE_VALUE& value) override { m_order.push_back(value.flags()); }
  void operator()(MORVA_SGATE_VALUE& value) override { m_order.push_back(value.flags()); }
  std::vector<unsigned int> m_order;
};

TEST_F(ValueVisitorTest, OperationVisitorAppliesTopDownOrBottomUp) {
  // The leaves carry 1 and 2 and the root 9, so the order 9, 1, 2 means top down and 1, 2, 9 means
  // bottom up.
  std::vector<MORVA_VALUE*> leaves = {bit(1), bit(2)};
  MORVA_AGGREGATE_VALUE root(leaves);
  root.set_flags(9);

  for (bool bottom_up : {false, true}) {
    ORDER_OP order;
    MORVA_VALUE_OP_VISITOR visitor("v", nullptr);
    visitor.recurse_before_apply(bottom_up);
    // The visitor keeps a pointer to the operation and does not own it, so the operation has to
    // live as long as the visitor uses it.
    visitor.ops().push_back(&order);
    visitor.visit(static_cast<MORVA_VALUE&>(root));
    std::vector<unsigned int> expected =
        bottom_up ? std::vector<unsigned int>{1, 2, 9} : std::vector<unsigned int>{9, 1, 2};
    EXPECT_EQ(order.m_order, expected);

    // A constant node gets no operation; its elements are handed on through their
    // modifiable accept and do.
    ORDER_OP constant;
    MORVA_VALUE_OP_VISITOR moved(std::move(visitor));
    // The moved visitor took the list of operations with it, so entry 0 exists here and can be
    // overwritten. The root visit that follows is then recorded in the new object.
    moved.ops()[0] = &constant;
    moved.visit(static_cast<const MORVA_VALUE&>(root));
    EXPECT_EQ(constant.m_order, (std::vector<unsigned int>{1, 2}));
    // A leaf passed in directly as a constant has no elements to hand on, so nothing is recorded
    // and the count stays at 2.
    moved.visit(static_cast<const MORVA_VALUE&>(*leaves[0]));
    EXPECT_EQ(constant.m_order.size(), 2u);
  }
}

TEST_F(ValueVisitorTest, ClearFlagsClearsTheMaskInEveryNode) {
  std::vector<MORVA_VALUE*> inner = {bit(0b111), nullptr, bit(0b100)};
  std::vector<MORVA_VALUE*> outer = {new MORVA_AGGREGATE_VALUE(inner), bit(0b101)};
  MORVA_AGGREGATE_VALUE root(outer);
  root.set_flags(0b110);
  // The vector still holds the pointers that were given to the root, so nodes inside the tree can
  // be set and read through it.
  outer[0]->set_flags(0b100);

  MORVA_CLEAR_VALUE_FLAGS clear(0b100);
  MORVA_VALUE_OP_VISITOR visitor("v", nullptr);
  visitor.recurse_before_apply(true);
  visitor.ops().push_back(&clear);
  visitor.visit(root);
  // For example, 110 without the mask 100 leaves 010. The null entry in the inner aggregate must
  // be skipped on the way.
  EXPECT_EQ(root.flags(), 0b010u);
  EXPECT_EQ(outer[0]->flags(), 0u);
  EXPECT_EQ(inner[0]->flags(), 0b011u);
  EXPECT_EQ(inner[2]->flags(), 0u);
  EXPECT_EQ(outer[1]->flags(), 0b001u);

  MORVA_VALUE* none = nullptr;
  // The pointer form of the operation must accept null, because aggregates may hold null entries.
  clear(none);
  // Clearing a bit that is already clear must do no harm.
  clear(outer[1]);
}

TEST_F(ValueVisitorTest, MoveCommonFlagsLiftsWhatAllElementsShare) {
  // In the first row the common flags are 0110 & 0111 = 0110. They replace the 1000 of the
  // aggregate instead of joining it, and are removed from the elements, leaving 0000 and 0001; the
  // null entry has no say. With no element at all the result is 0, not a mask of all ones.
  struct CASE {
    std::vector<int> element_flags; // -1 for a null entry
    unsigned int aggregate_before, aggregate_after;
    std::vector<unsigned int> elements_after;
  } cases[] = {
      {{0b0110, 0b0111, -1}, 0b1000, 0b0110, {0b0000, 0b0001}},
      {{0b01, 0b10}, 0b1000, 0, {0b01, 0b10}},
      {{-1, -1}, 0b1111, 0, {}},
      {{}, 0b1, 0, {}},
  };
  for (const CASE& c : cases) {
    std::vector<MORVA_VALUE*> values;
    for (int f : c.element_flags)
      values.push_back(f < 0 ? nullptr : bit(static_cast<unsigned int>(f)));
    MORVA_AGGREGATE_VALUE aggregate(values);
    aggregate.set_flags(c.aggregate_before);
    MORVA_MOVE_COMMON_VALUE_FLAGS move;
    move(aggregate);
    EXPECT_EQ(aggregate.flags(), c.aggregate_after);
    std::vector<unsigned int> after;
    for (MORVA_VALUE* v : aggregate.container())
      if (v)
        after.push_back(v->flags());
    EXPECT_EQ(after, c.elements_after);
  }
}

TEST_F(ValueVisitorTest, MoveCommonFlagsBottomUpLeavesEachFlagAtItsHighestNode) {
  // root { a { 0b11, 0b01 }, b { 0b01 } }: bit 0 holds everywhere, bit 1 only on a leaf.
  std::vector<MORVA_VALUE*> a_leaves = {bit(0b11), bit(0b01)};
  std::vector<MORVA_VALUE*> b_leaves = {bit(0b01)};
  auto* a = new MORVA_AGGREGATE_VALUE(a_leaves);
  auto* b = new MORVA_AGGREGATE_VALUE(b_leaves);
  std::vector<MORVA_VALUE*> children = {a, b};
  MORVA_AGGREGATE_VALUE root(children);

  MORVA_MOVE_COMMON_VALUE_FLAGS move;
  MORVA_VALUE_OP_VISITOR visitor("root", nullptr);
  // The elements have to be done first, since the root can only lift what a and b already hold.
  // Here a gets 11 & 01 = 01 and leaves 10 on its first leaf, b gets 01, and the root then takes
  // 01 & 01 = 01 from both.
  visitor.recurse_before_apply(true);
  visitor.ops().push_back(&move);
  visitor.visit(root);
  EXPECT_EQ(root.flags(), 0b01u);
  EXPECT_EQ(a->flags(), 0u);
  EXPECT_EQ(b->flags(), 0u);
  EXPECT_EQ(a_leaves[0]->flags(), 0b10u);
  EXPECT_EQ(a_leaves[1]->flags(), 0u);
  EXPECT_EQ(b_leaves[0]->flags(), 0u);
}

} // namespace
