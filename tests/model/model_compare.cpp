/*
 * Compares a saved model with its loaded counterpart, builds a model with many unusual shapes, and
 * runs the queries of a model without judging their answers. A comparison starts at the port list,
 * goes port by port, and then descends the constraint tree and the value tree of both sides in
 * step. The comparing functions first require both sides to be null or neither, and then check the
 * type or size before they go into the parts. A fatal check leaves only the function it stands in,
 * so the caller still compares the remaining siblings.
 */
#include "model_compare.h"

namespace {

MORVA_SGATE_VALUE* bit(unsigned int flags) {
  // These addresses are mere non-null markers and must never be dereferenced. They make a saved
  // bit differ from a loaded one, whose pointers are expected to be null.
  auto* value = new MORVA_SGATE_VALUE(reinterpret_cast<CDB_SGATE_ITERM*>(0x100),
                                      reinterpret_cast<CDB_SGATE_OTERM*>(0x200));
  value->set_flags(flags);
  return value;
}

MORVA_AGGREGATE_VALUE* aggregate(std::vector<MORVA_VALUE*> values, unsigned int flags) {
  auto* value = new MORVA_AGGREGATE_VALUE(values);
  value->set_flags(flags);
  return value;
}

// Walks every leaf with its name, touching every constraint on the way.
class TOUCH : public MORVA_VALUE_VISITOR {
public:
  TOUCH(const std::string& name, const MORVA_CONSTRAINT* constraint)
      : MORVA_VALUE_VISITOR(name, constraint) {}
  using MORVA_VALUE_VISITOR::visit;
  // Overriding one overload would hide the others of the base class; the using-declaration above
  // keeps them visible.
  void visit(MORVA_SGATE_VALUE& value) override { m_bits += value.total_bits(); }
  std::uint64_t m_bits = 0;
};

// Accepts null, which is how the recursion ends at a class without an element and passes over the
// empty fields of a record.
void exercise_constraint(const MORVA_CONSTRAINT* c) {
  if (!c)
    return;
  // A braced list forbids narrowing, so the element type has to be wide enough for enum, int and
  // bool answers alike.
  const long long answers[] = {c->type(),      c->num_states(),  c->num_unpacked(), c->num_packed(),
                               c->is_packed(), c->is_unpacked(), c->left(),         c->right(),
                               c->ascending(), c->null_range(),  c->num_elements(), c->total_bits(),
                               c->index_at(1), c->is_onehot(),   c->is_signed()};
  // Volatile keeps the compiler from dropping the sum as unused.
  volatile long long sink = 0;
  for (long long answer : answers)
    sink = sink + answer;
  exercise_constraint(c->element());
  if (c->elements())
    for (const MORVA_CONSTRAINT* field : *c->elements())
      exercise_constraint(field);
}

} // namespace

void expect_same_constraint(const MORVA_CONSTRAINT* saved, const MORVA_CONSTRAINT* loaded) {
  // Once this passes, both sides are null or neither is, so testing one of them is enough.
  ASSERT_EQ(saved == nullptr, loaded == nullptr);
  if (!saved)
    return;
  // The loaded tree must consist of new objects; comparing a tree with itself fails here.
  EXPECT_NE(saved, loaded);
  ASSERT_EQ(saved->type(), loaded->type());
  EXPECT_EQ(saved->is_signed(), loaded->is_signed());
  EXPECT_EQ(saved->num_states(), loaded->num_states());
  EXPECT_EQ(saved->is_packed(), loaded->is_packed());
  EXPECT_EQ(saved->left(), loaded->left());
  EXPECT_EQ(saved->right(), loaded->right());
  EXPECT_EQ(saved->ascending(), loaded->ascending());
  EXPECT_EQ(saved->num_elements(), loaded->num_elements());
  EXPECT_EQ(saved->total_bits(), loaded->total_bits());
  EXPECT_EQ(saved->is_onehot(), loaded->is_onehot());
  expect_same_constraint(saved->element(), loaded->element());
  ASSERT_EQ(saved->elements() == nullptr, loaded->elements() == nullptr);
  if (saved->elements()) {
    // Sizes must match before the loop, which indexes both lists by the saved one's length.
    ASSERT_EQ(saved->elements()->size(), loaded->elements()->size());
    for (std::size_t i = 0; i < saved->elements()->size(); ++i)
      expect_same_constraint((*saved->elements())[i], (*loaded->elements())[i]);
    // Whole lists are compared, so a record with fewer names than fields must come back with the
    // same shortfall.
    EXPECT_EQ(*saved->names(), *loaded->names());
  }
  ASSERT_EQ(saved->enums() == nullptr, loaded->enums() == nullptr);
  if (saved->enums()) {
    EXPECT_EQ(*saved->enums(), *loaded->enums());
    EXPECT_EQ(*saved->encodings(), *loaded->encodings());
  }
}

void expect_same_value(const MORVA_VALUE* saved, const MORVA_VALUE* loaded) {
  ASSERT_EQ(saved == nullptr, loaded == nullptr);
  if (!saved)
    return;
  EXPECT_NE(saved, loaded);
  ASSERT_EQ(saved->type(), loaded->type());
  EXPECT_EQ(saved->flags(), loaded->flags());
  EXPECT_EQ(saved->total_bits(), loaded->total_bits());
  // Every other type is cast to an aggregate below, so a further value class would need its own
  // branch before that cast.
  if (saved->type() == MORVA_SGATE_TYPE) {
    auto* bit = static_cast<const MORVA_SGATE_VALUE*>(loaded);
    // The gate pointers are not carried over by saving: a loaded bit has none, even though the
    // saved one did.
    EXPECT_EQ(bit->iterm(), nullptr);
    EXPECT_EQ(bit->oterm(), nullptr);
    return;
  }
  auto& a = static_cast<const MORVA_AGGREGATE_VALUE*>(saved)->container();
  auto& b = static_cast<const MORVA_AGGREGATE_VALUE*>(loaded)->container();
  ASSERT_EQ(a.size(), b.size());
  // Null entries are compared as well, so a gap has to reappear at the same position.
  for (std::size_t i = 0; i < a.size(); ++i)
    expect_same_value(a[i], b[i]);
}

void expect_same_port(const MORVA_PORT* saved, const MORVA_PORT* loaded) {
  ASSERT_EQ(saved == nullptr, loaded == nullptr);
  if (!saved)
    return;
  EXPECT_EQ(saved->name(), loaded->name());
  EXPECT_EQ(saved->mode(), loaded->mode());
  EXPECT_EQ(saved->ordered(), loaded->ordered());
  expect_same_constraint(saved->constraint(), loaded->constraint());
  expect_same_value(saved->value(), loaded->value());
}

void expect_same_port_list(const MORVA_PORT_LIST& saved, const MORVA_PORT_LIST& loaded) {
  EXPECT_EQ(saved.is_prototyped(), loaded.is_prototyped());
  EXPECT_EQ(saved.only_ordered_association(), loaded.only_ordered_association());
  EXPECT_EQ(saved.only_named_association(), loaded.only_named_association());
  EXPECT_EQ(saved.mixed_association(), loaded.mixed_association());
  EXPECT_EQ(saved.ports_sorted_by_name(), loaded.ports_sorted_by_name());
  ASSERT_EQ(saved.num_ports(), loaded.num_ports());
  for (unsigned int i = 0; i < saved.num_ports(); ++i)
    expect_same_port(saved.port_at(i), loaded.port_at(i));
  // Case sensitivity shows in look-ups.
  for (unsigned int i = 0; i < saved.num_ports(); ++i)
    if (saved.port_at(i) && saved.port_at(i)->named()) {
      const std::string& name = saved.port_at(i)->name();
      // The two lists hold different objects, so the results cannot be compared directly. What
      // must agree is whether each look-up leads back to the port at this position, which also
      // covers a name that an earlier port has already taken.
      EXPECT_EQ(saved.get_port_by_name(name.c_str(), false) == saved.port_at(i),
                loaded.get_port_by_name(name.c_str(), false) == loaded.port_at(i));
    }
}

// Returns a new list that the caller owns, with six entries including a null port, an unnamed port
// and a port with neither constraint nor value.
MORVA_PORT_LIST* make_every_class_model() {
  auto* list = new MORVA_PORT_LIST(true, false);
  auto* signed_open = new MORVA_OPEN_CONSTRAINT();
  signed_open->set_signed();
  list->add_port(new MORVA_PORT("open", MORVA_PORT_UNKNOWN, signed_open, false, nullptr));
  list->add_port(nullptr);
  auto* word = new MORVA_ARRAY_CONSTRAINT(7, 0, false, new MORVA_LOGIC_CONSTRAINT(9), true);
  std::vector<MORVA_VALUE*> bits;
  // Each bit carries its position as flags, so exchanged bits would show; position 3 is a gap.
  for (unsigned int i = 0; i < 8; ++i)
    bits.push_back(i == 3 ? nullptr : bit(i));
  list->add_port(
      new MORVA_PORT("Data", MORVA_PORT_INPUT, word, false, aggregate(bits, 0x80000001)));
  auto* count = new MORVA_INTEGER_CONSTRAINT(-128, 127, 8);
  count->set_signed();
  list->add_port(new MORVA_PORT("", MORVA_PORT_INTERFACE, count, true, bit(7)));
  // The lists differ in length: three fields but two names, and three enum literals, one of them
  // empty, but two encodings. Code that walks them together cannot rely on equal sizes.
  auto* record = new MORVA_RECORD_CONSTRAINT(
      {new MORVA_ENUM_CONSTRAINT({"idle", "", "run"}, {"001", "010"}, 3, true), nullptr,
       new MORVA_ARRAY_CONSTRAINT(
           0, 1, true, new MORVA_ARRAY_CONSTRAINT(3, 0, false, new MORVA_LOGIC_CONSTRAINT(2), true),
           false)},
      {"state", "gap"}, true);
  std::vector<MORVA_VALUE*> inner_a = {bit(1), bit(2)};
  // An aggregate without entries is not the same as a null value, and the record's value below
  // holds one of each.
  std::vector<MORVA_VALUE*> inner_b = {};
  std::vector<MORVA_VALUE*> fields = {aggregate(inner_a, 3), nullptr, aggregate(inner_b, 4)};
  list->add_port(new MORVA_PORT("rec", MORVA_PORT_BIDIR, record, false, aggregate(fields, 0)));
  list->add_port(new MORVA_PORT("out", MORVA_PORT_OUTPUT, nullptr, false, nullptr));
  return list;
}

// Makes no checks of its own; it serves to run the accessors over a whole list, null ports
// included.
void exercise_model(const MORVA_PORT_LIST& list) {
  volatile bool sink = list.only_named_association() || list.mixed_association() ||
                       list.only_ordered_association() || list.is_prototyped() ||
                       list.ports_sorted_by_name();
  (void)sink;
  list.get_port_by_name("data", false);
  for (unsigned int i = 0; i < list.num_ports(); ++i) {
    const MORVA_PORT* port = list.port_at(i);
    if (!port)
      continue;
    morva_user_string(port->mode());
    exercise_constraint(port->constraint());
    if (port->value()) {
      // A new visitor for each port, started with that port's name and constraint.
      TOUCH touch(port->name(), port->constraint());
      // The exception is caught per port, so a walk that stops early does not keep the later ports
      // from being visited.
      try {
        port->value()->accept(touch);
      } catch (const std::out_of_range&) {
        // A record whose lists are shorter than the value: the walk's documented error.
      }
      port->value()->total_bits();
    }
  }
  // Sorting changes the order and the list is const, so it is done on a copy, which exercises
  // copying too.
  MORVA_PORT_LIST copy(list);
  copy.sort_ports_by_name();
}
