//------------------------------------------------------------------------------
// mem_utils_chunk_alloc.h
// Memory-library stand-in: a chunk allocator that hands out zero-filled blocks
// and frees them all at once.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include <cstddef>
#include <vector>

/// Carves zero-filled blocks out of large chunks. Blocks are never freed one by one:
/// every chunk is released when the allocator is destroyed, so what lives in its blocks
/// must be destroyed (destructor run) before that and never deleted.
///
/// Invariants:
///  - every chunk is at least `chunk_size()` bytes, or exactly as large as the one request
///    that did not fit a standard chunk;
///  - `m_used` bytes of the last standard chunk are handed out; `m_used <= m_capacity`.
class PLATFORM_API MEM_UTILS_CHUNK_ALLOC {
public:
  /// Default size of a standard chunk.
  static constexpr std::size_t DEFAULT_CHUNK_SIZE = 64 * 1024;

  /// An allocator whose standard chunks hold `chunk_size` bytes (at least 64).
  explicit MEM_UTILS_CHUNK_ALLOC(std::size_t chunk_size = DEFAULT_CHUNK_SIZE);
  /// Frees every chunk.
  ~MEM_UTILS_CHUNK_ALLOC();
  MEM_UTILS_CHUNK_ALLOC(const MEM_UTILS_CHUNK_ALLOC&) = delete;
  MEM_UTILS_CHUNK_ALLOC& operator=(const MEM_UTILS_CHUNK_ALLOC&) = delete;

  /// A zero-filled block of `size` bytes aligned to `alignment` (a power of two, at most
  /// 64); a request of 0 bytes gets a 1-byte block. Never null: exhaustion is the
  /// memory library's internal error.
  void* allocate(std::size_t size, std::size_t alignment = 8);

  /// True when `pointer` lies inside a block of this allocator.
  bool owns(const void* pointer) const;
  /// Bytes handed out so far, padding included.
  std::size_t bytes_allocated() const { return m_bytes_allocated; }
  /// Size of a standard chunk.
  std::size_t chunk_size() const { return m_chunk_size; }

private:
  struct CHUNK {
    unsigned char* m_memory;
    std::size_t m_size;
  };

  void* allocate_in_own_chunk(std::size_t size);
  unsigned char* new_chunk(std::size_t size);

  std::size_t m_chunk_size;
  std::vector<CHUNK> m_chunks;
  unsigned char* m_current = nullptr;
  std::size_t m_used = 0;
  std::size_t m_capacity = 0;
  std::size_t m_bytes_allocated = 0;
};
