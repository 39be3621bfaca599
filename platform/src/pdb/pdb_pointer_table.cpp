// The flat address tables of a save: slots by memory block and address, linear probing.
#include "pdb/pdb_pointer_table.h"

#include <new>

namespace {
// Addresses within one 1 KiB block share a group of 64 slots, one slot per 16 bytes.
constexpr unsigned GRANULE_SHIFT = 4;
constexpr unsigned GROUP_SHIFT = 6;
constexpr std::uint64_t GOLDEN = 0x9E3779B97F4A7C15ull;

// Zero-filled memory for `count` objects of T; fresh pages come zeroed from the system, so
// a large table is not cleared twice. Throws std::bad_alloc when there is none.
template <class T>
T* zeroed(std::size_t count) {
  void* block = std::calloc(count, sizeof(T));
  if (!block)
    throw std::bad_alloc();
  return static_cast<T*>(block);
}
} // namespace

std::size_t PDB_POINTER_TABLE::slot_of(const void* key) const {
  const std::uint64_t granule = reinterpret_cast<std::uintptr_t>(key) >> GRANULE_SHIFT;
  const std::uint64_t block = granule >> GROUP_SHIFT;
  const std::uint64_t group = (block * GOLDEN) >> m_group_shift; // the product's top bits
  const std::uint64_t within = granule & ((1u << GROUP_SHIFT) - 1);
  return static_cast<std::size_t>((group << GROUP_SHIFT) | within) & (m_slots - 1);
}

bool PDB_POINTER_TABLE::contains(const void* key) const {
  if (m_count == 0)
    return false;
  for (std::size_t slot = slot_of(key);; slot = (slot + 1) & (m_slots - 1)) {
    if (m_keys[slot] == key)
      return true;
    if (!m_keys[slot])
      return false;
  }
}

std::size_t PDB_POINTER_TABLE::place_of(const void* key) {
  if ((m_count + 1) * 2 > m_slots)
    grow();
  std::size_t slot = slot_of(key);
  while (m_keys[slot] && m_keys[slot] != key)
    slot = (slot + 1) & (m_slots - 1);
  return slot;
}

bool PDB_POINTER_TABLE::insert(const void* key) {
  const std::size_t slot = place_of(key);
  if (m_keys[slot])
    return false;
  m_keys[slot] = key;
  ++m_count;
  return true;
}

std::uint32_t PDB_POINTER_TABLE::find_or_insert(const void* key, std::uint32_t number,
                                                bool& entered) {
  const std::size_t slot = place_of(key);
  entered = !m_keys[slot];
  if (entered) {
    m_keys[slot] = key;
    m_numbers[slot] = number;
    ++m_count;
  }
  return m_numbers[slot];
}

// Doubles the arrays (allocated before anything changes, so a failed allocation leaves the
// table as it was) and enters every key anew.
void PDB_POINTER_TABLE::grow() {
  const std::size_t old_slots = m_slots;
  const std::size_t new_slots = old_slots ? old_slots * 2 : MIN_SLOTS;
  std::unique_ptr<const void*[], FREE> keys(zeroed<const void*>(new_slots));
  std::unique_ptr<std::uint32_t[], FREE> numbers(m_with_numbers ? zeroed<std::uint32_t>(new_slots)
                                                                : nullptr);
  keys.swap(m_keys);
  numbers.swap(m_numbers);
  m_slots = new_slots;
  unsigned slot_bits = 0;
  while ((std::size_t(1) << slot_bits) < new_slots)
    ++slot_bits;
  m_group_shift = 64 - (slot_bits - GROUP_SHIFT);
  for (std::size_t i = 0; i < old_slots; ++i) {
    if (!keys[i])
      continue;
    std::size_t slot = slot_of(keys[i]);
    while (m_keys[slot])
      slot = (slot + 1) & (m_slots - 1);
    m_keys[slot] = keys[i];
    if (m_with_numbers)
      m_numbers[slot] = numbers[i];
  }
}
