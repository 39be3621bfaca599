//------------------------------------------------------------------------------
// pdb_pointer_table.h
// Serialization-library stand-in: the tables of objects a save has met, by object
// address, in flat arrays.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

/// An open-addressing set of non-null addresses, without removal, optionally with a 32-bit
/// number per address.
///
/// A save enters every object it writes, so the table allocates nothing per entry: keys (and
/// numbers, when kept) lie in arrays of a power-of-two size, probed linearly, at most half
/// full. The slot of an address keeps neighbouring addresses together (objects a save meets
/// one after the other were mostly allocated one after the other) within a group of slots,
/// while the groups of different memory blocks are spread by a multiplicative hash.
///
/// Invariants: the slot count is a power of two, at least MIN_SLOTS once anything is
/// entered (so a group number has at least one bit); the count never exceeds half the slot
/// count; a null key marks a free slot; the numbers array exists exactly when numbers are
/// kept and the keys array does.
class PLATFORM_API PDB_POINTER_TABLE {
public:
  /// An empty table without arrays; `with_numbers` tells whether it keeps numbers.
  explicit PDB_POINTER_TABLE(bool with_numbers) : m_with_numbers(with_numbers) {}
  PDB_POINTER_TABLE(const PDB_POINTER_TABLE&) = delete;
  PDB_POINTER_TABLE& operator=(const PDB_POINTER_TABLE&) = delete;

  /// A table that keeps numbers: the number entered for `key` (not null) when it is in the
  /// table, else enters it with `number`; `entered` tells which.
  std::uint32_t find_or_insert(const void* key, std::uint32_t number, bool& entered);
  /// Enters `key` (not null); false when it was in the table already.
  bool insert(const void* key);
  /// Whether `key` is in the table.
  bool contains(const void* key) const;
  /// The number of keys.
  std::size_t size() const { return m_count; }

private:
  static constexpr std::size_t MIN_SLOTS = 1024;

  struct FREE {
    void operator()(void* block) const { std::free(block); }
  };

  std::size_t slot_of(const void* key) const;
  // The slot of `key`, or the free slot where it goes; grows first when an entry would
  // make the table more than half full.
  std::size_t place_of(const void* key);
  void grow();

  bool m_with_numbers;
  std::unique_ptr<const void*[], FREE> m_keys;
  std::unique_ptr<std::uint32_t[], FREE> m_numbers;
  std::size_t m_slots = 0;
  std::size_t m_count = 0;
  unsigned m_group_shift = 64; // 64 less the bits of a group number
};
