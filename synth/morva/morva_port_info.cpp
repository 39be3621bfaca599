// Constraints (the answers of each class), objects, ports and port lists.
#include "morva_port_info.h"

#include "gen/gen_string.h"
#include "morva_internal_error.h"

#include <algorithm>
#include <cstdlib>

// Describes the shape of values as a tree of constraints and holds the ports that carry them. The
// base class gives neutral answers, which arrays and records replace, working out their sizes by
// asking their children. Ownership follows the tree: each owner deletes what it was constructed
// with. Port lists differ: copies hold the same port objects through a reference-counted record
// made at the first copy, so a shared port dies with the last list.
MORVA_UNIT_REGISTRATION()

namespace {
// Width arithmetic runs in 64 bits; the answer is its low 32 bits (see the class comment).
int low_bits(std::int64_t n) {
  // Bounds -2147483648 and 2147483647 span 4294967296 elements, too many for an int; the low 32
  // bits of that are 0.
  return static_cast<int>(static_cast<std::uint32_t>(n));
}
} // namespace

//------------------------------------------------------------------------------
// MORVA_CONSTRAINT: the neutral answers
//------------------------------------------------------------------------------

MORVA_CONSTRAINT::~MORVA_CONSTRAINT() = default;

int MORVA_CONSTRAINT::num_states() const {
  return -1;
}
int MORVA_CONSTRAINT::num_unpacked() const {
  return 0;
}
int MORVA_CONSTRAINT::num_packed() const {
  return 0;
}
bool MORVA_CONSTRAINT::is_packed() const {
  return false;
}
bool MORVA_CONSTRAINT::is_unpacked() const {
  return false;
}
int MORVA_CONSTRAINT::left() const {
  return -1;
}
int MORVA_CONSTRAINT::right() const {
  return -1;
}
bool MORVA_CONSTRAINT::ascending() const {
  return false;
}
bool MORVA_CONSTRAINT::null_range() const {
  return false;
}
int MORVA_CONSTRAINT::num_elements() const {
  return 1;
}
const MORVA_CONSTRAINT* MORVA_CONSTRAINT::element() const {
  return nullptr;
}
int MORVA_CONSTRAINT::index_at(int) const {
  return -1;
}
const std::vector<MORVA_CONSTRAINT*>* MORVA_CONSTRAINT::elements() const {
  return nullptr;
}
const std::vector<std::string>* MORVA_CONSTRAINT::names() const {
  return nullptr;
}
const std::vector<std::string>* MORVA_CONSTRAINT::enums() const {
  return nullptr;
}
const std::vector<std::string>* MORVA_CONSTRAINT::encodings() const {
  return nullptr;
}
bool MORVA_CONSTRAINT::is_onehot() const {
  return false;
}

//------------------------------------------------------------------------------
// Scalar constraints
//------------------------------------------------------------------------------

MORVA_OPEN_CONSTRAINT::~MORVA_OPEN_CONSTRAINT() = default;

MORVA_INTEGER_CONSTRAINT::MORVA_INTEGER_CONSTRAINT(int left, int right, int bits)
    : m_left(left), m_right(right), m_bits(bits) {}

MORVA_INTEGER_CONSTRAINT::~MORVA_INTEGER_CONSTRAINT() = default;

MORVA_LOGIC_CONSTRAINT::MORVA_LOGIC_CONSTRAINT(int num_states) : m_num_states(num_states) {}

MORVA_LOGIC_CONSTRAINT::~MORVA_LOGIC_CONSTRAINT() = default;

MORVA_ENUM_CONSTRAINT::MORVA_ENUM_CONSTRAINT(const std::vector<std::string>& enums,
                                             const std::vector<std::string>& encodings, int bits,
                                             bool onehot)
    : m_enums(enums), m_encodings(encodings), m_bits(bits), m_onehot(onehot) {}

MORVA_ENUM_CONSTRAINT::~MORVA_ENUM_CONSTRAINT() = default;

//------------------------------------------------------------------------------
// MORVA_ARRAY_CONSTRAINT
//------------------------------------------------------------------------------

MORVA_ARRAY_CONSTRAINT::MORVA_ARRAY_CONSTRAINT(int left, int right, bool ascending,
                                               const MORVA_CONSTRAINT* element, bool packed)
    : m_left(left), m_right(right), m_element(const_cast<MORVA_CONSTRAINT*>(element)),
      m_packed(packed), m_ascending(ascending) {}

MORVA_ARRAY_CONSTRAINT::~MORVA_ARRAY_CONSTRAINT() {
  // The constructor accepts a const pointer but takes ownership, so the caller must neither delete
  // the element nor give it to a second array. Null is allowed.
  delete m_element;
}

// Counts the unbroken run of unpacked dimensions from this one inward: two unpacked arrays around
// a packed one give 1 + 1 + 0 = 2. num_packed mirrors this, so an unpacked array answers 0 there
// even when its element is packed.
int MORVA_ARRAY_CONSTRAINT::num_unpacked() const {
  if (m_packed)
    return 0;
  return m_element ? m_element->num_unpacked() + 1 : 1;
}

int MORVA_ARRAY_CONSTRAINT::num_packed() const {
  if (!m_packed)
    return 0;
  return m_element ? m_element->num_packed() + 1 : 1;
}

bool MORVA_ARRAY_CONSTRAINT::null_range() const {
  bool element_empty = m_element && m_element->null_range();
  // Ascending 3 to 0 and descending 0 to 3 are empty, while equal bounds hold one element in
  // either direction. An empty element also empties the whole array, whatever its own bounds.
  bool own_empty = m_ascending ? m_left > m_right : m_left < m_right;
  return own_empty || element_empty;
}

int MORVA_ARRAY_CONSTRAINT::num_elements() const {
  // Must be tested first, because the absolute difference below would count an empty ascending 3
  // to 0 as 4 elements. Bounds 7 and 0, descending, give 7 + 1 = 8.
  if (null_range())
    return 0;
  return low_bits(std::llabs(std::int64_t(m_left) - m_right) + 1);
}

int MORVA_ARRAY_CONSTRAINT::total_bits() const {
  if (!m_element)
    return 0;
  // Recurses through nested arrays: 4 elements of 8 bits give 32. A null range gives 0, since
  // num_elements is then 0.
  return low_bits(std::int64_t(num_elements()) * m_element->total_bits());
}

int MORVA_ARRAY_CONSTRAINT::index_at(int i) const {
  // The direction comes from the bounds alone: position 2 is index 2 in 0 to 7 and index 5 in 7 to
  // 0. The position is not checked against num_elements.
  return low_bits(m_left < m_right ? std::int64_t(m_left) + i : std::int64_t(m_left) - i);
}

//------------------------------------------------------------------------------
// MORVA_RECORD_CONSTRAINT
//------------------------------------------------------------------------------

MORVA_RECORD_CONSTRAINT::MORVA_RECORD_CONSTRAINT(const std::vector<MORVA_CONSTRAINT*>& elements,
                                                 const std::vector<std::string>& names, bool packed)
    : m_elements(elements), m_names(names), m_packed(packed) {}

MORVA_RECORD_CONSTRAINT::~MORVA_RECORD_CONSTRAINT() {
  for (MORVA_CONSTRAINT* field : m_elements)
    delete field;
}

int MORVA_RECORD_CONSTRAINT::total_bits() const {
  std::int64_t bits = 0;
  for (const MORVA_CONSTRAINT* field : m_elements)
    if (field)
      bits += field->total_bits();
  return low_bits(bits);
}

int MORVA_RECORD_CONSTRAINT::left() const {
  // A packed record is numbered like one vector, so 12 bits give 11 and no bits give -1.
  return m_packed ? low_bits(std::int64_t(total_bits()) - 1) : 0;
}

//------------------------------------------------------------------------------
// Objects and ports
//------------------------------------------------------------------------------

const char* morva_user_string(MORVA_PORT_ENUM mode) {
  switch (mode) {
  case MORVA_PORT_UNKNOWN:
    return "Unknown";
  case MORVA_PORT_INPUT:
    return "Input";
  case MORVA_PORT_OUTPUT:
    return "Output";
  case MORVA_PORT_BIDIR:
    return "Bidir";
  case MORVA_PORT_INTERFACE:
    return "Interface";
  }
  // Reached only by a value outside the cases above, so callers must allow for null.
  return nullptr;
}

MORVA_OBJECT::MORVA_OBJECT(const std::string& name, MORVA_CONSTRAINT* constraint,
                           MORVA_VALUE* value)
    : m_name(name), m_constraint(constraint), m_value(value) {}

MORVA_OBJECT::~MORVA_OBJECT() {
  delete m_constraint;
  delete m_value;
}

MORVA_PORT::MORVA_PORT(const std::string& name, MORVA_PORT_ENUM mode, MORVA_CONSTRAINT* constraint,
                       bool ordered, MORVA_VALUE* value)
    : MORVA_OBJECT(name, constraint, value), m_mode(mode), m_ordered(ordered) {}

MORVA_PORT::~MORVA_PORT() = default;

bool MORVA_PORT::operator<(const MORVA_PORT& other_port) const {
  // The order always uses gen_strcmp, whatever case setting the list being sorted has.
  MORVA_ASSERT(named() && other_port.named());
  return gen_strcmp(name().c_str(), other_port.name().c_str()) < 0;
}

//------------------------------------------------------------------------------
// MORVA_PORT_LIST
//------------------------------------------------------------------------------

// The ports of lists related by copying; destroyed with the last list that holds them.
struct MORVA_PORT_LIST::SHARED_PORTS {
  std::vector<MORVA_PORT*> m_ports;
  ~SHARED_PORTS() {
    for (MORVA_PORT* port : m_ports)
      delete port;
  }
};

MORVA_PORT_LIST::MORVA_PORT_LIST(bool prototyped, bool case_sensitive)
    : m_prototyped(prototyped), m_case_sensitive(case_sensitive) {}

MORVA_PORT_LIST::MORVA_PORT_LIST() = default;

MORVA_PORT_LIST::MORVA_PORT_LIST(const MORVA_PORT_LIST& other)
    : m_port_vector(other.m_port_vector), m_prototyped(other.m_prototyped),
      m_some_ports_ordered(other.m_some_ports_ordered),
      m_some_ports_named(other.m_some_ports_named),
      m_ports_sorted_by_name(other.m_ports_sorted_by_name),
      m_case_sensitive(other.m_case_sensitive) {
  // Must come before m_shared is copied: a list never copied before has no record yet. Without
  // one, both lists would hold the same pointers and each destructor would delete them.
  other.share_ports();
  m_shared = other.m_shared;
}

MORVA_PORT_LIST& MORVA_PORT_LIST::operator=(const MORVA_PORT_LIST& other) {
  // Going on would clear the very vector that is copied from afterwards.
  if (this == &other)
    return *this;
  other.share_ports();
  // Keep the record alive before releasing ours: both may be the same record.
  std::shared_ptr<SHARED_PORTS> shared = other.m_shared;
  release_ports();
  m_shared = shared;
  m_port_vector = other.m_port_vector;
  m_prototyped = other.m_prototyped;
  m_some_ports_ordered = other.m_some_ports_ordered;
  m_some_ports_named = other.m_some_ports_named;
  m_ports_sorted_by_name = other.m_ports_sorted_by_name;
  m_case_sensitive = other.m_case_sensitive;
  return *this;
}

MORVA_PORT_LIST::~MORVA_PORT_LIST() {
  release_ports();
}

// Makes the record once and hands it the ownership of the ports; from then on release_ports drops
// a reference instead of deleting them.
MORVA_PORT_LIST::SHARED_PORTS* MORVA_PORT_LIST::share_ports() const {
  if (!m_shared) {
    m_shared = std::make_shared<SHARED_PORTS>();
    for (MORVA_PORT* port : m_port_vector)
      if (port)
        m_shared->m_ports.push_back(port);
  }
  return m_shared.get();
}

void MORVA_PORT_LIST::release_ports() {
  if (m_shared)
    m_shared.reset();
  else
    for (MORVA_PORT* port : m_port_vector)
      delete port;
  m_port_vector.clear();
}

// Takes ownership, so the same port must not be added twice. Once a record exists the port must
// join it too, or nothing would delete it; related lists do not get it in their own vectors. A
// null entry keeps its place and counts as ordered.
void MORVA_PORT_LIST::add_port(MORVA_PORT* port) {
  m_port_vector.push_back(port);
  if (port && m_shared)
    m_shared->m_ports.push_back(port);
  if (port && port->named())
    m_some_ports_named = true;
  else
    m_some_ports_ordered = true;
}

MORVA_PORT* MORVA_PORT_LIST::get_port_by_name(const char* name, bool case_sensitive) const {
  if (!m_some_ports_named)
    return nullptr;
  // Both the list and the caller must ask for exact comparison; otherwise "Clk" matches "clk", and
  // the first match in list order wins.
  bool exact = m_case_sensitive && case_sensitive;
  for (MORVA_PORT* port : m_port_vector) {
    if (!port)
      continue;
    const char* port_name = port->name().c_str();
    if ((exact ? gen_strcmp(port_name, name) : gen_stricmp(port_name, name)) == 0)
      return port;
  }
  return nullptr;
}

bool MORVA_PORT_LIST::sort_ports_by_name() {
  if (!only_named_association())
    return false;
  // A loaded list carries its flags and entries independently; sort only what the
  // comparison is defined for.
  for (const MORVA_PORT* port : m_port_vector)
    if (!port || !port->named())
      return false;
  // Reorders only this list's vector, so its copies keep their order. The lambda compares the
  // ports, not their addresses.
  std::sort(m_port_vector.begin(), m_port_vector.end(),
            [](const MORVA_PORT* a, const MORVA_PORT* b) { return *a < *b; });
  return true;
}
