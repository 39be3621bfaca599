// Chunk allocation: bump pointer in the current chunk, oversized requests in a chunk of
// their own.
#include "mem/mem_utils_chunk_alloc.h"

#include "msg/msg_internal_error.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {
// Serves many small requests from one current chunk by moving an offset forward, and gives a
// request above half the chunk size a chunk to itself. Single blocks are not returned: all memory
// lives in m_chunks until the destructor frees it. Requests that cannot be met, whether for
// alignment, size or lack of memory, end in MSG_INTERNAL_ERROR::report rather than a null result.
constexpr std::size_t MAX_ALIGNMENT = 64;

bool is_power_of_two(std::size_t n) {
  return n != 0 && (n & (n - 1)) == 0;
}

// Works only for powers of two, which allocate checks first: 13 with alignment 8 gives 20, and
// clearing the low three bits leaves 16.
std::size_t align_up(std::size_t n, std::size_t alignment) {
  return (n + alignment - 1) & ~(alignment - 1);
}
} // namespace

MEM_UTILS_CHUNK_ALLOC::MEM_UTILS_CHUNK_ALLOC(std::size_t chunk_size)
    : m_chunk_size(chunk_size < 64 ? 64 : chunk_size) {}

MEM_UTILS_CHUNK_ALLOC::~MEM_UTILS_CHUNK_ALLOC() {
  for (const CHUNK& chunk : m_chunks)
    ::operator delete(chunk.m_memory, std::align_val_t(MAX_ALIGNMENT));
}

unsigned char* MEM_UTILS_CHUNK_ALLOC::new_chunk(std::size_t size) {
  void* memory = ::operator new(size, std::align_val_t(MAX_ALIGNMENT), std::nothrow);
  if (!memory)
    MSG_INTERNAL_ERROR::report("chunk memory exhausted", "MEM", "mem_utils_chunk_alloc", __LINE__);
  // Blocks are not reused, so clearing the chunk once means that callers of allocate receive
  // zeroed memory.
  std::memset(memory, 0, size);
  m_chunks.push_back({static_cast<unsigned char*>(memory), size});
  return static_cast<unsigned char*>(memory);
}

void* MEM_UTILS_CHUNK_ALLOC::allocate_in_own_chunk(std::size_t size) {
  // Chunks start at the largest supported alignment, so any alignment holds.
  m_bytes_allocated += size;
  return new_chunk(size);
}

void* MEM_UTILS_CHUNK_ALLOC::allocate(std::size_t size, std::size_t alignment) {
  if (!is_power_of_two(alignment) || alignment > MAX_ALIGNMENT)
    MSG_INTERNAL_ERROR::report("alignment is a power of two up to 64", "MEM",
                               "mem_utils_chunk_alloc", __LINE__);
  if (size == 0)
    size = 1;
  if (size > SIZE_MAX - MAX_ALIGNMENT)
    MSG_INTERNAL_ERROR::report("size <= SIZE_MAX - 64", "MEM", "mem_utils_chunk_alloc", __LINE__);
  // With a chunk size of 1024, a request for 512 still shares a chunk and 513 gets its own. The
  // current chunk stays in place, so its free rest serves later small requests.
  if (size > m_chunk_size / 2)
    return allocate_in_own_chunk(size);

  std::size_t start = align_up(m_used, alignment);
  // What is left of the old chunk is given up here, but the chunk stays in m_chunks, so blocks in
  // it remain valid.
  if (!m_current || start + size > m_capacity) {
    m_current = new_chunk(m_chunk_size);
    m_capacity = m_chunk_size;
    start = 0;
  }
  m_bytes_allocated += start + size - m_used;
  m_used = start + size;
  return m_current + start;
}

bool MEM_UTILS_CHUNK_ALLOC::owns(const void* pointer) const {
  auto address = reinterpret_cast<std::uintptr_t>(pointer);
  for (const CHUNK& chunk : m_chunks) {
    // Each chunk is a half-open range, so the address just past its end does not count as owned. A
    // chunk counts as a whole, including bytes not handed out yet.
    auto begin = reinterpret_cast<std::uintptr_t>(chunk.m_memory);
    if (address >= begin && address < begin + chunk.m_size)
      return true;
  }
  return false;
}
