//------------------------------------------------------------------------------
// ktl_mem_pool.h
// Fixed-size block pool of the container library stand-in.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include <cstddef>

/// Hands out raw blocks of one size, carved from chunks it allocates as needed, and takes
/// them back onto a free list for reuse.
///
/// Invariants:
/// - every block handed out lies in one of the pool's chunks and is at least pointer-sized
///   and aligned for any scalar type;
/// - a block is either handed out or on the free list, never both;
/// - the first chunk is allocated on the first `allocate`, not at construction;
/// - destroying the pool (or `release`) frees every chunk: blocks still handed out dangle,
///   so their owner must have finished with them. The pool runs no destructors.
class PLATFORM_API KTL_MEM_POOL {
public:
  //----------------------------------------------------------------------------
  // Construction
  //----------------------------------------------------------------------------

  /// A pool of blocks of `block_size` bytes, `blocks_per_chunk` blocks to a chunk (at least 1).
  explicit KTL_MEM_POOL(size_t block_size, size_t blocks_per_chunk = 256);
  /// Frees every chunk.
  ~KTL_MEM_POOL();
  KTL_MEM_POOL(const KTL_MEM_POOL&) = delete;
  KTL_MEM_POOL& operator=(const KTL_MEM_POOL&) = delete;

  //----------------------------------------------------------------------------
  // Blocks
  //----------------------------------------------------------------------------

  /// A block: the most recently freed one, else the next unused one of the current chunk,
  /// else the first of a new chunk.
  void* allocate();
  /// Puts `block` (handed out by this pool; null is ignored) on the free list.
  void free(void* block);
  /// Frees every chunk and empties the free list; the pool can be used again afterwards.
  void release();

  //----------------------------------------------------------------------------
  // State
  //----------------------------------------------------------------------------

  /// The size of one block in bytes (the requested size rounded up for alignment).
  size_t get_block_size() const { return m_block_size; }
  /// The number of chunks allocated so far.
  size_t get_chunk_count() const { return m_chunk_count; }
  /// The number of blocks handed out and not freed.
  size_t get_used_count() const { return m_used_count; }

private:
  struct FREE_BLOCK {
    FREE_BLOCK* next;
  };
  struct CHUNK {
    CHUNK* next;
  };

  void add_chunk();

  size_t m_block_size;
  size_t m_blocks_per_chunk;
  CHUNK* m_chunks = nullptr;         ///< chunks allocated, most recent first
  char* m_next_unused = nullptr;     ///< next never-used block of the current chunk
  char* m_chunk_end = nullptr;       ///< end of the current chunk's blocks
  FREE_BLOCK* m_free_list = nullptr; ///< freed blocks, most recent first
  size_t m_chunk_count = 0;
  size_t m_used_count = 0;
};
