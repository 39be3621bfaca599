//------------------------------------------------------------------------------
// morva_port_info.h
// The HDL type model (constraints), objects, ports and port lists.
//------------------------------------------------------------------------------
#pragma once

#include "morva_export.h"
#include "morva_value.h"
#include "pdb/pdb_thunk.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

//------------------------------------------------------------------------------
// Constraints
//------------------------------------------------------------------------------

/// The class of a constraint, as `MORVA_CONSTRAINT::type()` answers it.
enum MORVA_CONSTRAINT_ENUM {
  MORVA_ARRAY_TYPE = 0,   ///< MORVA_ARRAY_CONSTRAINT
  MORVA_RECORD_TYPE = 1,  ///< MORVA_RECORD_CONSTRAINT
  MORVA_LOGIC_TYPE = 2,   ///< MORVA_LOGIC_CONSTRAINT
  MORVA_INTEGER_TYPE = 3, ///< MORVA_INTEGER_CONSTRAINT
  MORVA_ENUM_TYPE = 4,    ///< MORVA_ENUM_CONSTRAINT
  MORVA_OPEN_TYPE = 5,    ///< MORVA_OPEN_CONSTRAINT
};

/// The type of an HDL object. Every class answers every question: those that do not apply
/// to it get the neutral answers of this base class, so callers never cast.
///
/// Invariants:
///  - a constraint tree is owned from its root: arrays own their element, records their
///    non-null fields; constraints are never copied or shared;
///  - nothing changes after construction but `set_signed()` and the loader's reads.
///
/// Width questions compute in 64 bits and answer the low 32 bits, so absurd bounds (from
/// a stored model, say) give wrapped numbers, never undefined arithmetic.
class MORVA_EXPORT MORVA_CONSTRAINT : public PDB_VIRTUAL_OBJECT {
public:
  /// Constraints are not copied.
  MORVA_CONSTRAINT(const MORVA_CONSTRAINT&) = delete;
  /// Constraints are not copied.
  MORVA_CONSTRAINT& operator=(const MORVA_CONSTRAINT&) = delete;
  /// Destroys the constraint and the constraints it owns.
  ~MORVA_CONSTRAINT() override;

  PDB_DECLARE_PERSISTENT(MORVA_CONSTRAINT, PDB_ABSTRACT_CLASS_THUNK, PDB_HDB_SEG_BASE, override);

  /// @name Class
  ///@{
  /// The class of the constraint.
  virtual MORVA_CONSTRAINT_ENUM type() const = 0;
  ///@}

  /// @name Shape (base answers: -1, 0, 0, false, false, -1, -1, false, false, 1)
  ///@{
  /// Number of logic states of a bit type.
  virtual int num_states() const;
  /// Unpacked dimensions.
  virtual int num_unpacked() const;
  /// Packed dimensions.
  virtual int num_packed() const;
  /// Packed array or record.
  virtual bool is_packed() const;
  /// Unpacked array or record.
  virtual bool is_unpacked() const;
  /// Left bound.
  virtual int left() const;
  /// Right bound.
  virtual int right() const;
  /// The range is written ascending.
  virtual bool ascending() const;
  /// The range is empty.
  virtual bool null_range() const;
  /// Number of elements (bits of an integer, fields of a record).
  virtual int num_elements() const;
  /// Number of bits of a value.
  virtual int total_bits() const = 0;
  ///@}

  /// @name Parts (base answers: null, -1, null, null, null, null, false)
  ///@{
  /// Element type of an array.
  virtual const MORVA_CONSTRAINT* element() const;
  /// Array index at position `i`.
  virtual int index_at(int i) const;
  /// Field types of a record.
  virtual const std::vector<MORVA_CONSTRAINT*>* elements() const;
  /// Field names of a record.
  virtual const std::vector<std::string>* names() const;
  /// Literals of an enumeration.
  virtual const std::vector<std::string>* enums() const;
  /// Encodings of an enumeration's literals.
  virtual const std::vector<std::string>* encodings() const;
  /// The encodings of an enumeration are one-hot.
  virtual bool is_onehot() const;
  ///@}

  /// @name Sign
  ///@{
  /// The type is signed.
  bool is_signed() const { return m_is_signed; }
  /// Marks the type signed (it is never cleared).
  void set_signed() { m_is_signed = true; }
  ///@}

protected:
  /// An unsigned constraint.
  MORVA_CONSTRAINT() = default;

private:
  bool m_is_signed = false;
};

/// A type not yet known.
class MORVA_EXPORT MORVA_OPEN_CONSTRAINT : public MORVA_CONSTRAINT {
public:
  /// An open type (also the loader's constructor).
  MORVA_OPEN_CONSTRAINT() = default;
  /// Destroys the constraint.
  ~MORVA_OPEN_CONSTRAINT() override;

  PDB_DECLARE_PERSISTENT(MORVA_OPEN_CONSTRAINT, PDB_CLASS_THUNK, PDB_HDB_SEG_BASE, override);

  /// MORVA_OPEN_TYPE.
  MORVA_CONSTRAINT_ENUM type() const override { return MORVA_OPEN_TYPE; }
  /// 0.
  int total_bits() const override { return 0; }
};

/// An integer range `m_left` .. `m_right` represented in `m_bits` bits (one packed
/// dimension of `m_bits` elements).
class MORVA_EXPORT MORVA_INTEGER_CONSTRAINT : public MORVA_CONSTRAINT {
public:
  /// The range `left` .. `right` in `bits` bits.
  MORVA_INTEGER_CONSTRAINT(int left, int right, int bits);
  /// Destroys the constraint.
  ~MORVA_INTEGER_CONSTRAINT() override;

  PDB_DECLARE_PERSISTENT(MORVA_INTEGER_CONSTRAINT, PDB_CLASS_THUNK, PDB_HDB_SEG_BASE, override);

  /// MORVA_INTEGER_TYPE.
  MORVA_CONSTRAINT_ENUM type() const override { return MORVA_INTEGER_TYPE; }
  /// 1.
  int num_packed() const override { return 1; }
  /// `m_left`.
  int left() const override { return m_left; }
  /// `m_right`.
  int right() const override { return m_right; }
  /// `m_bits`.
  int num_elements() const override { return m_bits; }
  /// `m_bits`.
  int total_bits() const override { return m_bits; }

protected:
  /// The loader's constructor: 0 .. 0 in 1 bit.
  MORVA_INTEGER_CONSTRAINT() = default;

private:
  int m_left = 0;
  int m_right = 0;
  int m_bits = 1;
};

/// A single logic bit with `m_num_states` states.
class MORVA_EXPORT MORVA_LOGIC_CONSTRAINT : public MORVA_CONSTRAINT {
public:
  /// A bit type of `num_states` states.
  explicit MORVA_LOGIC_CONSTRAINT(int num_states);
  /// Destroys the constraint.
  ~MORVA_LOGIC_CONSTRAINT() override;

  PDB_DECLARE_PERSISTENT(MORVA_LOGIC_CONSTRAINT, PDB_CLASS_THUNK, PDB_HDB_SEG_BASE, override);

  /// MORVA_LOGIC_TYPE.
  MORVA_CONSTRAINT_ENUM type() const override { return MORVA_LOGIC_TYPE; }
  /// `m_num_states`.
  int num_states() const override { return m_num_states; }
  /// 1.
  int total_bits() const override { return 1; }

protected:
  /// The loader's constructor: 2 states.
  MORVA_LOGIC_CONSTRAINT() = default;

private:
  int m_num_states = 2;
};

/// An array `m_left` .. `m_right` of `m_element`, packed (one bit vector) or not.
///
/// Invariants: `m_element` is owned; only the loader's constructor leaves it null, and an
/// array without element answers as if its element had no bits and a non-empty range.
class MORVA_EXPORT MORVA_ARRAY_CONSTRAINT : public MORVA_CONSTRAINT {
public:
  /// An array `left` .. `right` of `element`, which it owns (although received as a pointer
  /// to constant).
  MORVA_ARRAY_CONSTRAINT(int left, int right, bool ascending, const MORVA_CONSTRAINT* element,
                         bool packed);
  /// Destroys the element.
  ~MORVA_ARRAY_CONSTRAINT() override;

  PDB_DECLARE_PERSISTENT(MORVA_ARRAY_CONSTRAINT, PDB_CLASS_THUNK, PDB_HDB_SEG_BASE, override);

  /// MORVA_ARRAY_TYPE.
  MORVA_CONSTRAINT_ENUM type() const override { return MORVA_ARRAY_TYPE; }
  /// 0 when packed, else 1 more than the element's (1 without element).
  int num_unpacked() const override;
  /// 0 when unpacked, else 1 more than the element's (1 without element).
  int num_packed() const override;
  /// `m_packed`.
  bool is_packed() const override { return m_packed; }
  /// Not `m_packed`.
  bool is_unpacked() const override { return !m_packed; }
  /// `m_left`.
  int left() const override { return m_left; }
  /// `m_right`.
  int right() const override { return m_right; }
  /// `m_ascending`.
  bool ascending() const override { return m_ascending; }
  /// The own range runs against its direction, or the element's range is empty.
  bool null_range() const override;
  /// 0 for an empty range, else |left - right| + 1.
  int num_elements() const override;
  /// Elements times the element's bits.
  int total_bits() const override;
  /// `m_element`.
  const MORVA_CONSTRAINT* element() const override { return m_element; }
  /// `m_left` + i when `m_left` < `m_right`, else `m_left` - i.
  int index_at(int i) const override;

protected:
  /// The loader's constructor: 0 .. 0 ascending, unpacked, no element.
  MORVA_ARRAY_CONSTRAINT() = default;

private:
  int m_left = 0;
  int m_right = 0;
  MORVA_CONSTRAINT* m_element = nullptr;
  bool m_packed = false;
  bool m_ascending = true;
};

/// A record of named fields.
///
/// Invariants: every non-null entry of `m_elements` is owned; `m_names` runs parallel to it
/// as given (a stored model may hold lists of different lengths).
class MORVA_EXPORT MORVA_RECORD_CONSTRAINT : public MORVA_CONSTRAINT {
public:
  /// A record of the field types `elements` (taking ownership) named `names`.
  MORVA_RECORD_CONSTRAINT(const std::vector<MORVA_CONSTRAINT*>& elements,
                          const std::vector<std::string>& names, bool packed);
  /// Destroys every non-null field type.
  ~MORVA_RECORD_CONSTRAINT() override;

  PDB_DECLARE_PERSISTENT(MORVA_RECORD_CONSTRAINT, PDB_CLASS_THUNK, PDB_HDB_SEG_BASE, override);

  /// MORVA_RECORD_TYPE.
  MORVA_CONSTRAINT_ENUM type() const override { return MORVA_RECORD_TYPE; }
  /// 1 when packed, else 0.
  int num_packed() const override { return m_packed ? 1 : 0; }
  /// `m_packed`.
  bool is_packed() const override { return m_packed; }
  /// Not `m_packed`.
  bool is_unpacked() const override { return !m_packed; }
  /// `total_bits()` - 1 when packed, else 0.
  int left() const override;
  /// 0.
  int right() const override { return 0; }
  /// Number of field entries, nulls included.
  int num_elements() const override { return static_cast<int>(m_elements.size()); }
  /// Sum of the bits of the non-null fields.
  int total_bits() const override;
  /// `m_elements`.
  const std::vector<MORVA_CONSTRAINT*>* elements() const override { return &m_elements; }
  /// `m_names`.
  const std::vector<std::string>* names() const override { return &m_names; }

protected:
  /// The loader's constructor: no fields, unpacked.
  MORVA_RECORD_CONSTRAINT() = default;

private:
  std::vector<MORVA_CONSTRAINT*> m_elements;
  std::vector<std::string> m_names;
  bool m_packed = false;
};

/// An enumeration of literals with their encodings (kept as given, never read).
class MORVA_EXPORT MORVA_ENUM_CONSTRAINT : public MORVA_CONSTRAINT {
public:
  /// Copies `enums` and `encodings`; values take `bits` bits.
  MORVA_ENUM_CONSTRAINT(const std::vector<std::string>& enums,
                        const std::vector<std::string>& encodings, int bits, bool onehot);
  /// Destroys the constraint.
  ~MORVA_ENUM_CONSTRAINT() override;

  PDB_DECLARE_PERSISTENT(MORVA_ENUM_CONSTRAINT, PDB_CLASS_THUNK, PDB_HDB_SEG_BASE, override);

  /// MORVA_ENUM_TYPE.
  MORVA_CONSTRAINT_ENUM type() const override { return MORVA_ENUM_TYPE; }
  /// `m_bits`.
  int total_bits() const override { return m_bits; }
  /// `m_enums`.
  const std::vector<std::string>* enums() const override { return &m_enums; }
  /// `m_encodings`.
  const std::vector<std::string>* encodings() const override { return &m_encodings; }
  /// `m_onehot`.
  bool is_onehot() const override { return m_onehot; }

protected:
  /// The loader's constructor: no literals, 0 bits, not one-hot.
  MORVA_ENUM_CONSTRAINT() = default;

private:
  std::vector<std::string> m_enums;
  std::vector<std::string> m_encodings;
  int m_bits = 0;
  bool m_onehot = false;
};

//------------------------------------------------------------------------------
// Objects and ports
//------------------------------------------------------------------------------

/// Direction of a port.
enum MORVA_PORT_ENUM : std::int32_t {
  MORVA_PORT_UNKNOWN = 0,   ///< "Unknown"
  MORVA_PORT_INPUT = 1,     ///< "Input"
  MORVA_PORT_OUTPUT = 2,    ///< "Output"
  MORVA_PORT_BIDIR = 3,     ///< "Bidir"
  MORVA_PORT_INTERFACE = 4, ///< "Interface"
};

/// The user text of `mode` ("Input", ...), or null for a value outside the enumeration.
MORVA_EXPORT const char* morva_user_string(MORVA_PORT_ENUM mode);

/// A named HDL item with its type and value.
///
/// Invariants: the constraint and the value are owned (the constraint is destroyed
/// first); objects are not copied.
class MORVA_EXPORT MORVA_OBJECT : public PDB_VIRTUAL_OBJECT {
public:
  /// An object named `name` owning `constraint` and `value` (either may be null).
  MORVA_OBJECT(const std::string& name, MORVA_CONSTRAINT* constraint, MORVA_VALUE* value);
  /// Objects own their parts and are not copied.
  MORVA_OBJECT(const MORVA_OBJECT&) = delete;
  /// Objects own their parts and are not copied.
  MORVA_OBJECT& operator=(const MORVA_OBJECT&) = delete;
  /// Destroys the constraint, then the value.
  ~MORVA_OBJECT() override;

  PDB_DECLARE_PERSISTENT(MORVA_OBJECT, PDB_ABSTRACT_CLASS_THUNK, PDB_HDB_SEG_BASE, override);

  /// HDL name; empty for an unnamed (positional) port.
  const std::string& name() const { return m_name; }
  /// True when the name is not empty.
  bool named() const { return !m_name.empty(); }
  /// The type, or null.
  const MORVA_CONSTRAINT* constraint() const { return m_constraint; }
  /// The value, or null.
  MORVA_VALUE* value() const { return m_value; }
  /// Replaces the value pointer; the previous value is not destroyed (the caller disposes
  /// of it) and the new one is owned.
  void set_value(MORVA_VALUE* value) { m_value = value; }

protected:
  /// The loader's constructor: no name, constraint or value.
  MORVA_OBJECT() = default;

private:
  std::string m_name;
  MORVA_CONSTRAINT* m_constraint = nullptr;
  MORVA_VALUE* m_value = nullptr;
};

class MORVA_PORT_LIST;

/// An object of an entity interface or port map: a direction and whether it was
/// associated by position.
class MORVA_EXPORT MORVA_PORT : public MORVA_OBJECT {
public:
  /// A port named `name` (empty: positional) of direction `mode`.
  MORVA_PORT(const std::string& name, MORVA_PORT_ENUM mode, MORVA_CONSTRAINT* constraint,
             bool ordered, MORVA_VALUE* value);
  /// Destroys the constraint, then the value.
  ~MORVA_PORT() override;

  PDB_DECLARE_PERSISTENT(MORVA_PORT, PDB_CLASS_THUNK, PDB_HDB_SEG_BASE, override);

  /// Direction.
  MORVA_PORT_ENUM mode() const { return m_mode; }
  /// Associated by position.
  bool ordered() const { return m_ordered; }

protected:
  /// The loader's constructor: no name, constraint or value; bidirectional, not ordered.
  MORVA_PORT() = default;
  /// Case-sensitive name order (`gen_strcmp`); both ports must be named.
  bool operator<(const MORVA_PORT& other_port) const;

private:
  friend class MORVA_PORT_LIST;

  MORVA_PORT_ENUM m_mode = MORVA_PORT_BIDIR;
  bool m_ordered = false;
};

/// The ordered ports of one interface or port map, with how they were associated.
///
/// Ownership: a list owns its non-null ports. A copy (construction or assignment) holds the
/// same port pointers; from the first copy on, the lists so related share the ownership of
/// their ports through one reference-counted record, and the ports are destroyed once, when
/// the last of those lists is destroyed or reassigned. So no port is freed twice and none
/// dangles while a list holding it lives; ports added to any of the lists later join the
/// shared record.
///
/// Invariants:
///  - `m_some_ports_named` / `m_some_ports_ordered` are only ever set, by `add_port`;
///  - without a shared record, the list alone owns every non-null entry; with one, every
///    non-null entry is in the record.
class MORVA_EXPORT MORVA_PORT_LIST : public PDB_OBJECT {
public:
  /// An empty list.
  MORVA_PORT_LIST(bool prototyped, bool case_sensitive);
  /// An empty, case-sensitive list (the loader's constructor).
  MORVA_PORT_LIST();
  /// The same port pointers and flags; both lists share the ports' ownership.
  MORVA_PORT_LIST(const MORVA_PORT_LIST& other);
  /// The same port pointers and flags; the previous ports are released as by destruction.
  MORVA_PORT_LIST& operator=(const MORVA_PORT_LIST& other);
  /// Destroys the ports this list alone owns.
  ~MORVA_PORT_LIST();

  PDB_DECLARE_PERSISTENT(MORVA_PORT_LIST, PDB_CLASS_THUNK, PDB_HDB_SEG_BASE, );

  /// @name Building
  ///@{
  /// Appends `port` (null accepted) and notes whether it was named or positional.
  void add_port(MORVA_PORT* port);
  ///@}

  /// @name Access
  ///@{
  /// Number of entries, nulls included.
  std::uint64_t num_ports() const { return m_port_vector.size(); }
  /// The entry at `index` (< `num_ports()`, unchecked).
  MORVA_PORT* port_at(unsigned int index) const { return m_port_vector[index]; }
  /// The first port named `name`: compared case-sensitively when the list and
  /// `case_sensitive` both say so, else ignoring ASCII case; null when none.
  MORVA_PORT* get_port_by_name(const char* name, bool case_sensitive) const;
  ///@}

  /// @name Association
  ///@{
  /// Some ports were positional and none named.
  bool only_ordered_association() const { return m_some_ports_ordered && !m_some_ports_named; }
  /// Some ports were named and none positional.
  bool only_named_association() const { return m_some_ports_named && !m_some_ports_ordered; }
  /// Both kinds occurred.
  bool mixed_association() const { return m_some_ports_named && m_some_ports_ordered; }
  /// As given at construction.
  bool is_prototyped() const { return m_prototyped; }
  /// As stored; no operation changes it.
  bool ports_sorted_by_name() const { return m_ports_sorted_by_name; }
  ///@}

  /// @name Sorting
  ///@{
  /// Sorts the ports by case-sensitive name and returns true when every port was added
  /// named; otherwise (or when a loaded list holds a null or unnamed entry) returns false
  /// and changes nothing.
  bool sort_ports_by_name();
  ///@}

private:
  struct SHARED_PORTS;

  void release_ports();
  SHARED_PORTS* share_ports() const;

  std::vector<MORVA_PORT*> m_port_vector;
  bool m_prototyped = false;
  bool m_some_ports_ordered = false;
  bool m_some_ports_named = false;
  bool m_ports_sorted_by_name = false;
  bool m_case_sensitive = true;
  mutable std::shared_ptr<SHARED_PORTS> m_shared;
};
