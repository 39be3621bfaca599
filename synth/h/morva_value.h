//------------------------------------------------------------------------------
// morva_value.h
// Values of HDL objects, the visitors that walk them in step with their
// constraints, and the operations such a walk applies.
//------------------------------------------------------------------------------
#pragma once

#include "morva_export.h"
#include "pdb/pdb_thunk.h"

#include <cstdint>
#include <string>
#include <vector>

class CDB_SGATE_ITERM;
class CDB_SGATE_OTERM;
class MORVA_CONSTRAINT;
class MORVA_VALUE_VISITOR;

/// The class of a value, as `MORVA_VALUE::type()` answers it.
enum MORVA_VALUE_TYPE_ENUM {
  MORVA_AGGREGATE_TYPE = 0, ///< MORVA_AGGREGATE_VALUE
  MORVA_SGATE_TYPE = 1,     ///< MORVA_SGATE_VALUE
};

//------------------------------------------------------------------------------
// Values
//------------------------------------------------------------------------------

/// A value tree node carrying a word of flag bits whose meaning the front ends give.
///
/// Invariants: `m_flags` is 0 in a new value.
class MORVA_EXPORT MORVA_VALUE : public PDB_VIRTUAL_OBJECT {
public:
  /// Destroys the value (and, for an aggregate, its elements).
  ~MORVA_VALUE() override;

  PDB_DECLARE_PERSISTENT(MORVA_VALUE, PDB_ABSTRACT_CLASS_THUNK, PDB_ANY_SEG_BASE, override);

  /// @name Class questions
  ///@{
  /// A new value of the same class: a deep copy for aggregates.
  virtual MORVA_VALUE* clone() const = 0;
  /// The class of the value.
  virtual MORVA_VALUE_TYPE_ENUM type() const = 0;
  /// Number of netlist bits the value stands for.
  virtual std::uint64_t total_bits() const = 0;
  /// Dispatches to the visitor's overload of the value's class.
  virtual void accept(MORVA_VALUE_VISITOR& visitor) = 0;
  /// Dispatches to the visitor's constant overload of the value's class.
  virtual void accept(MORVA_VALUE_VISITOR& visitor) const = 0;
  ///@}

  /// @name Flags
  ///@{
  /// The flag word.
  unsigned int flags() const { return m_flags; }
  /// Replaces the flag word.
  void set_flags(unsigned int flags) { m_flags = flags; }
  /// Sets the bits of `mask`.
  void set_flag(unsigned int mask) { m_flags |= mask; }
  /// Clears the bits of `mask`.
  void clear_flag(unsigned int mask) { m_flags &= ~mask; }
  /// True when any bit of `mask` is set.
  bool test_flag(unsigned int mask) const { return (m_flags & mask) != 0; }
  ///@}

protected:
  /// A value without flags.
  MORVA_VALUE() = default;
  /// Copies the flags.
  MORVA_VALUE(const MORVA_VALUE& other) = default;
  /// Copies the flags.
  MORVA_VALUE& operator=(const MORVA_VALUE& other) = default;

private:
  unsigned int m_flags = 0;
};

/// The value of an array or a record: its element values in element order.
///
/// Invariants: entries may be null; every non-null entry is owned and destroyed with the
/// aggregate; copies are deep, so no two aggregates share an element.
class MORVA_EXPORT MORVA_AGGREGATE_VALUE : public MORVA_VALUE {
public:
  /// An aggregate without elements (also the loader's constructor).
  MORVA_AGGREGATE_VALUE();
  /// Copies the pointers of `values` and takes ownership of the values; the caller's vector
  /// keeps its pointers, which the caller must not delete.
  explicit MORVA_AGGREGATE_VALUE(std::vector<MORVA_VALUE*>& values);
  /// Deep copy: the same flags and a clone of every non-null element, nulls in place.
  MORVA_AGGREGATE_VALUE(const MORVA_AGGREGATE_VALUE& other);
  /// Deep copy assignment: the previous elements are destroyed.
  MORVA_AGGREGATE_VALUE& operator=(const MORVA_AGGREGATE_VALUE& other);
  /// Destroys every non-null element.
  ~MORVA_AGGREGATE_VALUE() override;

  PDB_DECLARE_PERSISTENT(MORVA_AGGREGATE_VALUE, PDB_CLASS_THUNK, PDB_ANY_SEG_BASE, override);

  /// The element values; an entry put in is owned by the aggregate.
  std::vector<MORVA_VALUE*>& container() { return m_values; }
  /// The element values.
  const std::vector<MORVA_VALUE*>& container() const { return m_values; }

  /// A deep copy.
  MORVA_VALUE* clone() const override;
  /// MORVA_AGGREGATE_TYPE.
  MORVA_VALUE_TYPE_ENUM type() const override { return MORVA_AGGREGATE_TYPE; }
  /// Sum of the bits of the non-null elements.
  std::uint64_t total_bits() const override;
  /// Calls `visitor.visit(*this)`.
  void accept(MORVA_VALUE_VISITOR& visitor) override;
  /// Calls the constant `visitor.visit(*this)`.
  void accept(MORVA_VALUE_VISITOR& visitor) const override;

private:
  void destroy_elements();

  std::vector<MORVA_VALUE*> m_values;
};

/// One bit of the synthesized netlist and the terminals that carry it.
///
/// Invariants: the terminals belong to the netlist database; the value never dereferences
/// or frees them.
class MORVA_EXPORT MORVA_SGATE_VALUE : public MORVA_VALUE {
public:
  /// A bit carried by `iterm` and `oterm` (either may be null).
  MORVA_SGATE_VALUE(CDB_SGATE_ITERM* iterm, CDB_SGATE_OTERM* oterm);
  /// Copies flags and terminals.
  MORVA_SGATE_VALUE(const MORVA_SGATE_VALUE& other) = default;
  /// Copies flags and terminals.
  MORVA_SGATE_VALUE(MORVA_SGATE_VALUE&& other) = default;
  /// Copies flags and terminals.
  MORVA_SGATE_VALUE& operator=(const MORVA_SGATE_VALUE& other) = default;
  /// Copies flags and terminals.
  MORVA_SGATE_VALUE& operator=(MORVA_SGATE_VALUE&& other) = default;
  /// Leaves the terminals alone.
  ~MORVA_SGATE_VALUE() override;

  PDB_DECLARE_PERSISTENT(MORVA_SGATE_VALUE, PDB_CLASS_THUNK, PDB_ANY_SEG_BASE, override);

  /// The input terminal, or null.
  CDB_SGATE_ITERM* iterm() const { return m_iterm; }
  /// The output terminal, or null.
  CDB_SGATE_OTERM* oterm() const { return m_oterm; }

  /// A value with the same flags and terminals.
  MORVA_VALUE* clone() const override;
  /// MORVA_SGATE_TYPE.
  MORVA_VALUE_TYPE_ENUM type() const override { return MORVA_SGATE_TYPE; }
  /// One bit.
  std::uint64_t total_bits() const override { return 1; }
  /// Calls `visitor.visit(*this)`.
  void accept(MORVA_VALUE_VISITOR& visitor) override;
  /// Calls the constant `visitor.visit(*this)`.
  void accept(MORVA_VALUE_VISITOR& visitor) const override;

protected:
  /// The loader's constructor: no terminals.
  MORVA_SGATE_VALUE() = default;

private:
  CDB_SGATE_ITERM* m_iterm = nullptr;
  CDB_SGATE_OTERM* m_oterm = nullptr;
};

//------------------------------------------------------------------------------
// Visitors
//------------------------------------------------------------------------------

/// Walks a value tree in step with its constraint tree, keeping the constraint and the HDL
/// name ("a.b", "a[3]") of the element being visited. Derived visitors override the leaf
/// overloads and read `object_name()` and `constraint()` there.
///
/// Invariants: after the walk of an aggregate returns normally, the name and the current
/// constraint are what they were on entry; `m_stopped` is false in a new visitor.
class MORVA_EXPORT MORVA_VALUE_VISITOR {
public:
  /// Copies name, constraint and stop state.
  MORVA_VALUE_VISITOR(const MORVA_VALUE_VISITOR& other) = default;
  /// Copies name, constraint and stop state.
  MORVA_VALUE_VISITOR& operator=(const MORVA_VALUE_VISITOR& other) = default;
  /// Frees the name.
  virtual ~MORVA_VALUE_VISITOR();

  /// @name Visits
  ///@{
  /// Dispatches to the overload of the value's class.
  virtual void visit(MORVA_VALUE& value);
  /// Dispatches to the constant overload of the value's class.
  virtual void visit(const MORVA_VALUE& value);
  /// Walks the elements (see the class comment and `walk_elements`).
  virtual void visit(MORVA_AGGREGATE_VALUE& value);
  /// Walks the elements without testing or clearing the stop state.
  virtual void visit(const MORVA_AGGREGATE_VALUE& value);
  /// Nothing; derived visitors act on the leaves here.
  virtual void visit(MORVA_SGATE_VALUE& value);
  /// Nothing; derived visitors act on the leaves here.
  virtual void visit(const MORVA_SGATE_VALUE& value);
  ///@}

  /// @name Position
  ///@{
  /// HDL name of the value being visited.
  const std::string& object_name() const { return m_object_name; }
  /// Constraint of the value being visited, or null.
  const MORVA_CONSTRAINT* constraint() const { return m_current_constraint; }
  ///@}

  /// @name Pruning
  ///@{
  /// The next aggregate entered visits no elements (until `start()` or the next record
  /// field).
  void stop() { m_stopped = true; }
  /// Undoes `stop()`.
  void start() { m_stopped = false; }
  ///@}

protected:
  /// A visitor at the value named `object_name` of type `constraint` (may be null).
  MORVA_VALUE_VISITOR(const std::string& object_name, const MORVA_CONSTRAINT* constraint);

private:
  void walk_elements(const std::vector<MORVA_VALUE*>& values, bool honour_stop);
  void walk_record(const std::vector<MORVA_VALUE*>& values, std::size_t first, bool honour_stop);
  void walk_indexed(const std::vector<MORVA_VALUE*>& values, std::size_t first);

  std::string m_object_name;
  const MORVA_CONSTRAINT* m_current_constraint;
  bool m_stopped = false;
};

class MORVA_VALUE_OP;

/// A visitor that applies a list of operations to every node of a value tree: bottom-up
/// (elements before their aggregate) when `recurse_before_apply(true)`, else top-down.
/// Walks over constant values apply nothing.
///
/// Invariants: the operations are not owned and must outlive the walks.
class MORVA_EXPORT MORVA_VALUE_OP_VISITOR : public MORVA_VALUE_VISITOR {
public:
  /// A visitor at `object_name` of type `constraint`, with no operations, top-down.
  MORVA_VALUE_OP_VISITOR(const std::string& object_name, const MORVA_CONSTRAINT* constraint);
  /// Copies the position, the order and the operation list.
  MORVA_VALUE_OP_VISITOR(const MORVA_VALUE_OP_VISITOR& other) = default;
  /// Takes over the operation list.
  MORVA_VALUE_OP_VISITOR(MORVA_VALUE_OP_VISITOR&& other) = default;
  /// Copies the position, the order and the operation list.
  MORVA_VALUE_OP_VISITOR& operator=(const MORVA_VALUE_OP_VISITOR& other) = default;
  /// Takes over the operation list.
  MORVA_VALUE_OP_VISITOR& operator=(MORVA_VALUE_OP_VISITOR&& other) = default;
  /// Leaves the operations alone.
  ~MORVA_VALUE_OP_VISITOR() override;

  /// Walk an aggregate's elements before applying the operations to it.
  void recurse_before_apply(bool recurse_first) { m_recurse_before_apply = recurse_first; }
  /// The operations in the order of application; the caller fills it.
  std::vector<MORVA_VALUE_OP*>& ops() { return m_ops; }

  using MORVA_VALUE_VISITOR::visit;
  /// Dispatches to the overload of the value's class.
  void visit(MORVA_VALUE& value) override;
  /// Applies the operations and walks the elements, in the chosen order.
  void visit(MORVA_AGGREGATE_VALUE& value) override;
  /// Applies the operations.
  void visit(MORVA_SGATE_VALUE& value) override;

private:
  void apply(MORVA_AGGREGATE_VALUE& value);

  bool m_recurse_before_apply = false;
  std::vector<MORVA_VALUE_OP*> m_ops;
};

//------------------------------------------------------------------------------
// Operations
//------------------------------------------------------------------------------

/// An action on one value node; all three overloads do nothing here. Operations are owned
/// by whoever creates them (usually locals) and only referenced by operation visitors.
class MORVA_EXPORT MORVA_VALUE_OP {
public:
  /// Acts on a value of any class.
  virtual void operator()(MORVA_VALUE& value);
  /// Acts on an aggregate.
  virtual void operator()(MORVA_AGGREGATE_VALUE& value);
  /// Acts on a netlist bit.
  virtual void operator()(MORVA_SGATE_VALUE& value);
};

/// Clears the bits of a mask in every value it is applied to.
class MORVA_EXPORT MORVA_CLEAR_VALUE_FLAGS : public MORVA_VALUE_OP {
public:
  /// An operation clearing the bits of `mask`.
  explicit MORVA_CLEAR_VALUE_FLAGS(unsigned int mask) : m_mask(mask) {}

  /// Clears the mask's bits.
  void operator()(MORVA_VALUE& value) override;
  /// Clears the mask's bits.
  void operator()(MORVA_AGGREGATE_VALUE& value) override;
  /// Clears the mask's bits.
  void operator()(MORVA_SGATE_VALUE& value) override;
  /// Clears the mask's bits of `value`; nothing for null.
  void operator()(MORVA_VALUE* value);

private:
  unsigned int m_mask;
};

/// Lifts the flags all elements of an aggregate share to the aggregate. Applied bottom-up,
/// each flag ends at the highest node where it holds for every leaf below.
class MORVA_EXPORT MORVA_MOVE_COMMON_VALUE_FLAGS : public MORVA_VALUE_OP {
public:
  /// The operation.
  MORVA_MOVE_COMMON_VALUE_FLAGS() = default;

  /// Nothing.
  void operator()(MORVA_VALUE& value) override;
  /// Replaces the aggregate's flags by the AND of its non-null elements' flags (0 for none)
  /// and clears those common bits in the elements.
  void operator()(MORVA_AGGREGATE_VALUE& value) override;
  /// Nothing.
  void operator()(MORVA_SGATE_VALUE& value) override;
};
