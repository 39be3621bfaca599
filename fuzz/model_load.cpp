// Fuzzes the loader of stored models: any input must be refused or give a model that can
// be walked and destroyed. Inputs starting with an odd byte get a valid header, so the
// fuzzer spends its time on the objects rather than on the header's length field.
#include "morva_system_export.h"
#include "pdb/pdb.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Walks a value tree under a constraint and adds up the bit widths of its gate values. The
// using-declaration keeps the base's other visit overloads callable, since the override would
// otherwise hide them by name.
class WALK : public MORVA_VALUE_VISITOR {
public:
  explicit WALK(const MORVA_CONSTRAINT* constraint) : MORVA_VALUE_VISITOR("x", constraint) {}
  using MORVA_VALUE_VISITOR::visit;
  void visit(MORVA_SGATE_VALUE& value) override { m_bits += value.total_bits(); }
  std::uint64_t m_bits = 0;
};

void exercise(const MORVA_CONSTRAINT* c) {
  if (!c)
    return;
  // The volatile target keeps the compiler from dropping these reads, and the leading cast makes
  // the additions run in long long.
  volatile long long sink = static_cast<long long>(c->total_bits()) + c->num_elements() +
                            c->num_packed() + c->num_unpacked() + c->left() + c->index_at(2);
  (void)sink;
  // Recursion covers the whole constraint tree and ends at the null check above.
  exercise(c->element());
  if (c->elements())
    for (const MORVA_CONSTRAINT* field : *c->elements())
      exercise(field);
}

void exercise(MORVA_VALUE* value, const MORVA_CONSTRAINT* constraint) {
  if (!value)
    return;
  WALK walk(constraint);
  try {
    value->accept(walk);
  } catch (const std::out_of_range&) {
    // A record whose lists are shorter than the value: the walk's documented error.
  }
  MORVA_MOVE_COMMON_VALUE_FLAGS move;
  // Declared after move, whose address it holds, so it is destroyed first.
  MORVA_VALUE_OP_VISITOR ops("x", constraint);
  ops.recurse_before_apply(true);
  ops.ops().push_back(&move);
  // A separate try lets this pass run even when the walk above has thrown.
  try {
    ops.visit(*value);
  } catch (const std::out_of_range&) {
  }
  std::unique_ptr<MORVA_VALUE> copy(value->clone());
}

void exercise(MORVA_PORT_LIST& list) {
  for (unsigned int i = 0; i < list.num_ports(); ++i)
    if (MORVA_PORT* port = list.port_at(i)) {
      // A port without a constraint or a value is fine here: both overloads return on null.
      exercise(port->constraint());
      exercise(port->value(), port->constraint());
      list.get_port_by_name(port->name().c_str(), false);
    }
  // Sorting works on a copy, so both the list as loaded and its duplicate get destroyed.
  MORVA_PORT_LIST copy(list);
  copy.sort_ports_by_name();
}

std::vector<unsigned char> with_header(const std::uint8_t* data, std::size_t size,
                                       const PDB_THUNK_INFO* root, unsigned char kind) {
  std::vector<unsigned char> bytes = {'P', 'D', 'B', 'S', 'T', 'R', 'M', '\n', 1, 0, 0, 0, kind};
  std::uint32_t id = root->class_id();
  std::uint64_t length = size;
  // Shifting writes the low byte first on any host; a length of 300 becomes 2C 01 and six zero
  // bytes.
  for (int i = 0; i < 4; ++i)
    bytes.push_back(static_cast<unsigned char>(id >> (8 * i)));
  for (int i = 0; i < 8; ++i)
    bytes.push_back(static_cast<unsigned char>(length >> (8 * i)));
  bytes.insert(bytes.end(), data, data + size);
  return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PDB_LOAD_OPTIONS options;
  options.m_post_errors = false;
  // Bits 1 and 2 pick the root: 0x05 gives 2 and, being odd, also gets a header. An input starting
  // with its own 'P' (0x50) is even and gives 0, a port list.
  int root = size ? data[0] >> 1 & 3 : 0;
  std::vector<unsigned char> bytes(data, data + size);
  if (size && (data[0] & 1)) {
    // The order must match the switch below; entries 2 and 3 share a type and differ in segment
    // kind.
    const PDB_THUNK_INFO* roots[] = {MORVA_PORT_LIST::pdb_thunk(), MORVA_CONSTRAINT::pdb_thunk(),
                                     MORVA_VALUE::pdb_thunk(), MORVA_VALUE::pdb_thunk()};
    bytes = with_header(data + 1, size - 1, roots[root],
                        root == 3 ? PDB_SEGMENT_KIND_ANY : PDB_SEGMENT_KIND_HDB);
  }

  PDB_LOAD_RESULT result;
  switch (root) {
  case 0:
    // A refused input yields null and skips the exercise.
    if (std::unique_ptr<MORVA_PORT_LIST> list{pdb_load<PDB_HDB_SEG_BASE, MORVA_PORT_LIST>(
            bytes.data(), bytes.size(), &result, options)})
      exercise(*list);
    break;
  case 1:
    if (std::unique_ptr<MORVA_CONSTRAINT> c{pdb_load<PDB_HDB_SEG_BASE, MORVA_CONSTRAINT>(
            bytes.data(), bytes.size(), &result, options)})
      exercise(c.get());
    break;
  case 2:
    if (std::unique_ptr<MORVA_VALUE> v{
            pdb_load<PDB_HDB_SEG_BASE, MORVA_VALUE>(bytes.data(), bytes.size(), &result, options)})
      exercise(v.get(), nullptr);
    break;
  // Only root 3 arrives here, as the mask limits root to 0 through 3.
  default:
    if (std::unique_ptr<MORVA_VALUE> v{
            pdb_load<PDB_ANY_SEG_BASE, MORVA_VALUE>(bytes.data(), bytes.size(), &result, options)})
      exercise(v.get(), nullptr);
    break;
  }
  return 0;
}
