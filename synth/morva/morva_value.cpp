// Values, the visitors that walk them with their constraints, and the flag operations.
#include "morva_value.h"

#include "mem/mem_string_format.h"
#include "morva_internal_error.h"
#include "morva_port_info.h"

// Represents values as trees, with aggregates that own their elements and gate-level leaves, and
// walks them with visitors. A value's accept calls back the visit overload for its concrete type;
// for an aggregate this descends into the elements, carrying along the object name and the
// constraint that describe the current position. The operation visitor adds a list of operations
// run on each value it reaches, before or after the elements below it. The flag operations at the
// end are meant to be run that way.
MORVA_UNIT_REGISTRATION()

//------------------------------------------------------------------------------
// Values
//------------------------------------------------------------------------------

MORVA_VALUE::~MORVA_VALUE() = default;

MORVA_AGGREGATE_VALUE::MORVA_AGGREGATE_VALUE() = default;

// The pointers are copied and `values` stays as it was, but ownership passes to the aggregate,
// whose destructor deletes the elements. The caller must neither delete them nor hand them to a
// second aggregate.
MORVA_AGGREGATE_VALUE::MORVA_AGGREGATE_VALUE(std::vector<MORVA_VALUE*>& values)
    : m_values(values) {}

MORVA_AGGREGATE_VALUE::MORVA_AGGREGATE_VALUE(const MORVA_AGGREGATE_VALUE& other)
    : MORVA_VALUE(other) {
  m_values.reserve(other.m_values.size());
  // Null elements are copied as null, because an element's position decides which field or index
  // it stands for.
  for (const MORVA_VALUE* element : other.m_values)
    m_values.push_back(element ? element->clone() : nullptr);
}

MORVA_AGGREGATE_VALUE& MORVA_AGGREGATE_VALUE::operator=(const MORVA_AGGREGATE_VALUE& other) {
  if (this == &other)
    return *this;
  // The copy is complete before anything is destroyed, so a clone that throws leaves this
  // aggregate unchanged. It also allows `other` to lie inside this aggregate: destroy_elements
  // would delete it, which is why the flags are taken from `copy`.
  MORVA_AGGREGATE_VALUE copy(other);
  destroy_elements();
  set_flags(copy.flags());
  m_values.swap(copy.m_values);
  return *this;
}

MORVA_AGGREGATE_VALUE::~MORVA_AGGREGATE_VALUE() {
  destroy_elements();
}

void MORVA_AGGREGATE_VALUE::destroy_elements() {
  for (MORVA_VALUE* element : m_values)
    delete element;
  m_values.clear();
}

MORVA_VALUE* MORVA_AGGREGATE_VALUE::clone() const {
  return new MORVA_AGGREGATE_VALUE(*this);
}

std::uint64_t MORVA_AGGREGATE_VALUE::total_bits() const {
  std::uint64_t bits = 0;
  for (const MORVA_VALUE* element : m_values)
    if (element)
      bits += element->total_bits();
  return bits;
}

void MORVA_AGGREGATE_VALUE::accept(MORVA_VALUE_VISITOR& visitor) {
  // In this body the static type is the aggregate, which selects the visitor's aggregate overload;
  // the same call made on a MORVA_VALUE reference would select the general one and come straight
  // back here.
  visitor.visit(*this);
}

void MORVA_AGGREGATE_VALUE::accept(MORVA_VALUE_VISITOR& visitor) const {
  visitor.visit(*this);
}

MORVA_SGATE_VALUE::MORVA_SGATE_VALUE(CDB_SGATE_ITERM* iterm, CDB_SGATE_OTERM* oterm)
    : m_iterm(iterm), m_oterm(oterm) {}

MORVA_SGATE_VALUE::~MORVA_SGATE_VALUE() = default;

MORVA_VALUE* MORVA_SGATE_VALUE::clone() const {
  return new MORVA_SGATE_VALUE(*this);
}

void MORVA_SGATE_VALUE::accept(MORVA_VALUE_VISITOR& visitor) {
  visitor.visit(*this);
}

void MORVA_SGATE_VALUE::accept(MORVA_VALUE_VISITOR& visitor) const {
  visitor.visit(*this);
}

//------------------------------------------------------------------------------
// MORVA_VALUE_VISITOR
//------------------------------------------------------------------------------

MORVA_VALUE_VISITOR::MORVA_VALUE_VISITOR(const std::string& object_name,
                                         const MORVA_CONSTRAINT* constraint)
    : m_object_name(object_name), m_current_constraint(constraint) {}

MORVA_VALUE_VISITOR::~MORVA_VALUE_VISITOR() = default;

void MORVA_VALUE_VISITOR::visit(MORVA_VALUE& value) {
  value.accept(*this);
}

void MORVA_VALUE_VISITOR::visit(const MORVA_VALUE& value) {
  value.accept(*this);
}

void MORVA_VALUE_VISITOR::visit(MORVA_AGGREGATE_VALUE& value) {
  walk_elements(value.container(), true);
}

void MORVA_VALUE_VISITOR::visit(const MORVA_AGGREGATE_VALUE& value) {
  walk_elements(value.container(), false);
}

void MORVA_VALUE_VISITOR::visit(MORVA_SGATE_VALUE&) {}

void MORVA_VALUE_VISITOR::visit(const MORVA_SGATE_VALUE&) {}

// Walks the last `num_elements()` elements under the current constraint (all of them
// without one), naming each after the record field or array index it stands for. Only the
// modifiable walk (`honour_stop`) is pruned by `stop()`.
void MORVA_VALUE_VISITOR::walk_elements(const std::vector<MORVA_VALUE*>& values, bool honour_stop) {
  const MORVA_CONSTRAINT* constraint = m_current_constraint;
  std::size_t first = 0;
  // Surplus values are dropped from the front: with 5 values and 3 described elements `first` is 2
  // and values 2 to 4 are walked. A count of zero or less leaves nothing to walk.
  if (constraint) {
    std::int64_t described = constraint->num_elements();
    std::size_t kept = described <= 0 ? 0 : static_cast<std::size_t>(described);
    if (values.size() > kept)
      first = values.size() - kept;
  }
  if (honour_stop && m_stopped)
    return;

  // Without a constraint there are no field names or indexes, so all elements are visited under
  // the name of the aggregate itself.
  if (!constraint) {
    for (std::size_t i = first; i < values.size(); ++i)
      if (values[i])
        values[i]->accept(*this);
    return;
  }
  // The walks below overwrite the name and the constraint for each element; both are put back at
  // the end so that the enclosing walk finds its own state again.
  const std::string name = m_object_name;
  if (constraint->elements())
    walk_record(values, first, honour_stop);
  else
    walk_indexed(values, first);
  m_current_constraint = constraint;
  m_object_name = name;
}

// Record fields: "%s.%s"; a field beyond the constraint's lists is the lists' out-of-range
// error.
void MORVA_VALUE_VISITOR::walk_record(const std::vector<MORVA_VALUE*>& values, std::size_t first,
                                      bool honour_stop) {
  const MORVA_CONSTRAINT* record = m_current_constraint;
  const std::string name = m_object_name;
  // `k` counts fields from the first value walked, so with `first` at 2, value 2 is field 0. It
  // also advances over null values, which keeps later values on their own fields.
  for (std::size_t i = first, k = 0; i < values.size(); ++i, ++k) {
    // A stop raised inside one field must not prune the next one.
    if (honour_stop)
      m_stopped = false;
    if (!values[i])
      continue;
    m_current_constraint = record->elements()->at(k);
    m_object_name = mem_format_string("%s.%s", name.c_str(), record->names()->at(k).c_str());
    values[i]->accept(*this);
  }
}

// Array elements (or the bits of an integer, from the top bit down): "%s[%d]".
void MORVA_VALUE_VISITOR::walk_indexed(const std::vector<MORVA_VALUE*>& values, std::size_t first) {
  const MORVA_CONSTRAINT* constraint = m_current_constraint;
  const std::string name = m_object_name;
  std::int64_t index, step;
  // A 32-element integer is named from [31] down to [0]. Other arrays follow their bounds: 0 to 3
  // counts up, 7 to 0 counts down, and equal bounds name the one element by that bound.
  if (constraint->type() == MORVA_INTEGER_TYPE) {
    index = std::int64_t(constraint->num_elements()) - 1;
    step = -1;
  } else {
    index = constraint->left();
    step = constraint->left() < constraint->right() ? 1 : -1;
  }
  // All elements share this one constraint. If it is null, aggregates among them are walked
  // without one.
  m_current_constraint = constraint->element();
  // The index moves in the loop header, so a null element still uses up its number.
  for (std::size_t i = first; i < values.size(); ++i, index += step) {
    if (!values[i])
      continue;
    m_object_name = mem_format_string("%s[%d]", name.c_str(), static_cast<int>(index));
    values[i]->accept(*this);
  }
}

//------------------------------------------------------------------------------
// MORVA_VALUE_OP_VISITOR
//------------------------------------------------------------------------------

MORVA_VALUE_OP_VISITOR::MORVA_VALUE_OP_VISITOR(const std::string& object_name,
                                               const MORVA_CONSTRAINT* constraint)
    : MORVA_VALUE_VISITOR(object_name, constraint) {}

MORVA_VALUE_OP_VISITOR::~MORVA_VALUE_OP_VISITOR() = default;

void MORVA_VALUE_OP_VISITOR::visit(MORVA_VALUE& value) {
  value.accept(*this);
}

void MORVA_VALUE_OP_VISITOR::apply(MORVA_AGGREGATE_VALUE& value) {
  for (MORVA_VALUE_OP* op : m_ops)
    (*op)(value);
}

void MORVA_VALUE_OP_VISITOR::visit(MORVA_AGGREGATE_VALUE& value) {
  // Recursing first lets an operation build on results from below, as moving common flags needs:
  // inner aggregates must have gathered their flags before the outer one compares them. The
  // qualified call runs the base walk; an unqualified one would enter this function again without
  // end.
  if (m_recurse_before_apply) {
    MORVA_VALUE_VISITOR::visit(value);
    apply(value);
  } else {
    apply(value);
    MORVA_VALUE_VISITOR::visit(value);
  }
}

void MORVA_VALUE_OP_VISITOR::visit(MORVA_SGATE_VALUE& value) {
  for (MORVA_VALUE_OP* op : m_ops)
    (*op)(value);
}

//------------------------------------------------------------------------------
// Operations
//------------------------------------------------------------------------------

void MORVA_VALUE_OP::operator()(MORVA_VALUE&) {}
void MORVA_VALUE_OP::operator()(MORVA_AGGREGATE_VALUE&) {}
void MORVA_VALUE_OP::operator()(MORVA_SGATE_VALUE&) {}

void MORVA_CLEAR_VALUE_FLAGS::operator()(MORVA_VALUE& value) {
  value.clear_flag(m_mask);
}
void MORVA_CLEAR_VALUE_FLAGS::operator()(MORVA_AGGREGATE_VALUE& value) {
  value.clear_flag(m_mask);
}
void MORVA_CLEAR_VALUE_FLAGS::operator()(MORVA_SGATE_VALUE& value) {
  value.clear_flag(m_mask);
}
// Unlike the reference forms, this one accepts null and ignores it.
void MORVA_CLEAR_VALUE_FLAGS::operator()(MORVA_VALUE* value) {
  if (value)
    value->clear_flag(m_mask);
}

void MORVA_MOVE_COMMON_VALUE_FLAGS::operator()(MORVA_VALUE&) {}
void MORVA_MOVE_COMMON_VALUE_FLAGS::operator()(MORVA_SGATE_VALUE&) {}

void MORVA_MOVE_COMMON_VALUE_FLAGS::operator()(MORVA_AGGREGATE_VALUE& value) {
  unsigned int common = 0;
  bool any = false;
  for (const MORVA_VALUE* element : value.container()) {
    if (!element)
      continue;
    // The first element seeds the mask; ANDing it into the initial 0 would always give 0. Elements
    // with flags 3 and 6 give 2: the aggregate gets 2 and the elements keep 1 and 4.
    common = any ? common & element->flags() : element->flags();
    any = true;
    // No later element can bring a bit back once the mask is 0.
    if (common == 0)
      break;
  }
  // Replaces the aggregate's earlier flags and does so for 0 too, so an aggregate without elements
  // ends with no flags.
  value.set_flags(common);
  if (common == 0)
    return;
  for (MORVA_VALUE* element : value.container())
    if (element)
      element->clear_flag(common);
}
