// Class registrations: the registry by class identifier and the allocation callbacks
// shared by every class.
#include "pdb/pdb_thunk.h"

#include "mem/mem_utils_chunk_alloc.h"
#include "msg/msg_internal_error.h"

#include <cstring>
#include <unordered_map>

namespace {
// Built on first use, so registrations made while other libraries load find it ready; it is
// destroyed after the last registration that used it.
std::unordered_map<std::uint32_t, const PDB_THUNK_INFO*>& registry() {
  static std::unordered_map<std::uint32_t, const PDB_THUNK_INFO*> classes;
  return classes;
}
} // namespace

void pdb_internal_error(const char* condition, const char* component, const char* source,
                        int line) {
  MSG_INTERNAL_ERROR::report(condition, component, source, line);
}

PDB_VIRTUAL_OBJECT::~PDB_VIRTUAL_OBJECT() = default;

PDB_THUNK_INFO::PDB_THUNK_INFO(const char* class_name, std::uint32_t class_id,
                               const PDB_THUNK_INFO* base, const std::type_info& rtti,
                               std::size_t object_size, PDB_SEGMENT_KIND kind,
                               const char* component, const char* source, int line,
                               bool shared_references, bool has_virtual_table)
    : m_class_name(class_name), m_class_id(class_id), m_base(base), m_rtti(rtti),
      m_object_size(object_size), m_kind(kind), m_component(component), m_source(source),
      m_line(line), m_shared_references(shared_references), m_has_virtual_table(has_virtual_table) {
  // When the identifier is taken, emplace leaves the earlier registration in place, so find keeps
  // returning that one. The members are already set here, which lets refuse name this
  // registration's component, source and line.
  if (!registry().emplace(class_id, this).second)
    refuse("class identifier registered twice");
}

PDB_THUNK_INFO::~PDB_THUNK_INFO() {
  auto it = registry().find(m_class_id);
  // The pointer is compared because the identifier may belong to another registration that came
  // first; that entry must stay.
  if (it != registry().end() && it->second == this)
    registry().erase(it);
}

const PDB_THUNK_INFO* PDB_THUNK_INFO::find(std::uint32_t class_id) {
  auto it = registry().find(class_id);
  return it == registry().end() ? nullptr : it->second;
}

// The walk starts at the class itself, so a class derives from itself, and a null argument gives
// false. Registrations are compared by address, not by identifier.
bool PDB_THUNK_INFO::derives_from(const PDB_THUNK_INFO* other) const {
  for (const PDB_THUNK_INFO* thunk = this; thunk; thunk = thunk->m_base)
    if (thunk == other)
      return true;
  return false;
}

void PDB_THUNK_INFO::refuse(const char* text) const {
  pdb_internal_error(text, m_component, m_source, m_line);
}

void* PDB_THUNK_INFO::raw_alloc(std::size_t n) const {
  // A request for zero bytes takes one, so that it still gets a block of its own. The nothrow form
  // returns null on failure, which routes exhaustion to refuse instead of an exception.
  void* memory = ::operator new(n == 0 ? 1 : n, std::nothrow);
  if (!memory)
    refuse("heap memory exhausted");
  std::memset(memory, 0, n);
  return memory;
}

void PDB_THUNK_INFO::raw_free(void* memory) const {
  ::operator delete(memory);
}

// An object array block: [count][from chunk][padding to 16][objects...].
void* PDB_THUNK_INFO::alloc_array_block(std::size_t n) const {
  // Dividing the limit keeps the check itself from overflowing, and the fallback to 1 avoids a
  // division by zero. With the 16-byte header, 3 objects of 24 bytes pass and take 16 + 72 = 88
  // bytes.
  if (n > (SIZE_MAX - ARRAY_HEADER) / (m_object_size ? m_object_size : 1))
    refuse("n <= (SIZE_MAX - header) / object size");
  std::size_t bytes = ARRAY_HEADER + n * m_object_size;
  unsigned char* block = m_array_chunk
                             ? static_cast<unsigned char*>(m_array_chunk->allocate(bytes, 16))
                             : static_cast<unsigned char*>(raw_alloc(bytes));
  std::size_t from_chunk = m_array_chunk ? 1 : 0;
  // The count and the origin are stored in the block because array_count and free_array_block
  // receive nothing but the objects' address. Both step back by ARRAY_HEADER, so they accept only
  // pointers returned from here.
  std::memcpy(block, &n, sizeof n);
  std::memcpy(block + sizeof n, &from_chunk, sizeof from_chunk);
  return block + ARRAY_HEADER;
}

std::size_t PDB_THUNK_INFO::array_count(void* objects) {
  std::size_t n;
  std::memcpy(&n, static_cast<unsigned char*>(objects) - ARRAY_HEADER, sizeof n);
  return n;
}

// Releases memory only; no destructors run here. The origin comes from the block's own header
// rather than from m_array_chunk, so the choice matches how this block was allocated whatever that
// member holds now. Chunk blocks are left to their chunk.
void PDB_THUNK_INFO::free_array_block(void* objects) const {
  unsigned char* block = static_cast<unsigned char*>(objects) - ARRAY_HEADER;
  std::size_t from_chunk;
  std::memcpy(&from_chunk, block + sizeof(std::size_t), sizeof from_chunk);
  if (!from_chunk)
    raw_free(block);
}

// Without a chunk the memory comes zero-filled from raw_alloc and must go back through raw_free.
// Memory from a chunk is not cleared here and must not be passed to raw_free, the distinction
// pdb_destroy_object makes through m_in_chunk.
void* pdb_alloc_object_memory(const PDB_THUNK_INFO& thunk, MEM_UTILS_CHUNK_ALLOC* chunk) {
  if (chunk)
    return chunk->allocate(thunk.object_size(), 8);
  return thunk.raw_alloc(thunk.object_size());
}
