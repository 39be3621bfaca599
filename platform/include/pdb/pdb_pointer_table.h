//------------------------------------------------------------------------------
// pdb_pointer_table.h
// Serialization-library stand-in: the table of objects a save has met, from object
// address to a 32-bit number, in one flat array.
//------------------------------------------------------------------------------
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

/// An open-addressing map from non-null addresses to 32-bit numbers, without removal.
///
/// A save enters every object it writes, so the table allocates nothing per entry: keys and
/// numbers lie in two arrays of a power-of-two size, probed linearly, at most half full.
/// The slot of an address keeps neighbouring addresses together (objects a save meets one
/// after the other were mostly allocated one after the other) within a group of slots,
/// while the groups of different memory blocks are spread by a multiplicative hash.
///
/// Invariants: the slot count is a power of two, at least MIN_SLOTS once anything is
/// entered (so a group number has at least one bit); the count never exceeds half the slot count; a
/// null key marks a free slot.
class PDB_POINTER_TABLE {
public:
  /// An empty table without arrays.
  PDB_POINTER_TABLE() = default;
  PDB_POINTER_TABLE(const PDB_POINTER_TABLE&) = delete;
  PDB_POINTER_TABLE& operator=(const PDB_POINTER_TABLE&) = delete;

  /// The number entered for `key` (not null) when it is in the table, else enters it with
  /// `number`; `entered` tells which. The reference is valid until the next insertion.
  std::uint32_t& find_or_insert(const void* key, std::uint32_t number, bool& entered);
  /// Whether `key` is in the table.
  bool contains(const void* key) const;
  /// The number of keys.
  std::size_t size() const { return m_count; }

private:
  static constexpr std::size_t MIN_SLOTS = 1024;

  std::size_t slot_of(const void* key) const;
  void grow();

  std::unique_ptr<const void*[]> m_keys;
  std::unique_ptr<std::uint32_t[]> m_numbers;
  std::size_t m_slots = 0;
  std::size_t m_count = 0;
  unsigned m_group_shift = 64; // 64 less the bits of a group number
};
