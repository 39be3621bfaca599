// Fixed-size block pool: chunks carved into blocks, freed blocks recycled first.
#include "ktl/ktl_mem_pool.h"

#include <cstdlib>
#include <new>

namespace {

// Hands out blocks of one size: allocate takes the most recently freed block first, then the next
// unused block of the newest chunk, and calls add_chunk only when both are spent. A freed block
// holds the free-list link inside itself, so the list needs no memory of its own. Chunks go back
// to the heap only in release, which the destructor calls and which ends the life of all blocks at
// once.
constexpr size_t BLOCK_ALIGNMENT = alignof(std::max_align_t);

size_t round_up(size_t size, size_t alignment) {
  return (size + alignment - 1) / alignment * alignment;
}

/// The chunk header takes one aligned slot, so the blocks after it stay aligned.
constexpr size_t CHUNK_HEADER_SIZE = BLOCK_ALIGNMENT;

} // namespace

// A block must have room for a FREE_BLOCK once it is freed, so smaller sizes are raised to that
// before rounding; with an alignment of 16, a request for 20 becomes 32.
KTL_MEM_POOL::KTL_MEM_POOL(size_t block_size, size_t blocks_per_chunk)
    : m_block_size(round_up(block_size < sizeof(FREE_BLOCK) ? sizeof(FREE_BLOCK) : block_size,
                            BLOCK_ALIGNMENT)),
      m_blocks_per_chunk(blocks_per_chunk ? blocks_per_chunk : 1) {}

KTL_MEM_POOL::~KTL_MEM_POOL() {
  release();
}

void* KTL_MEM_POOL::allocate() {
  if (m_free_list) {
    FREE_BLOCK* block = m_free_list;
    m_free_list = block->next;
    ++m_used_count;
    return block;
  }
  if (m_next_unused == m_chunk_end)
    add_chunk();
  void* block = m_next_unused;
  m_next_unused += m_block_size;
  ++m_used_count;
  return block;
}

void KTL_MEM_POOL::free(void* block) {
  if (!block)
    return;
  FREE_BLOCK* freed = new (block) FREE_BLOCK{m_free_list};
  m_free_list = freed;
  --m_used_count;
}

void KTL_MEM_POOL::release() {
  while (m_chunks) {
    // The link lives in the memory about to be deleted, so it is read first.
    CHUNK* next = m_chunks->next;
    ::operator delete(static_cast<void*>(m_chunks), std::align_val_t(BLOCK_ALIGNMENT));
    m_chunks = next;
  }
  m_next_unused = m_chunk_end = nullptr;
  m_free_list = nullptr;
  m_chunk_count = 0;
  m_used_count = 0;
}

void KTL_MEM_POOL::add_chunk() {
  size_t bytes = CHUNK_HEADER_SIZE + m_block_size * m_blocks_per_chunk;
  void* memory = ::operator new(bytes, std::align_val_t(BLOCK_ALIGNMENT));
  m_chunks = new (memory) CHUNK{m_chunks};
  m_next_unused = static_cast<char*>(memory) + CHUNK_HEADER_SIZE;
  m_chunk_end = m_next_unused + m_block_size * m_blocks_per_chunk;
  ++m_chunk_count;
}
