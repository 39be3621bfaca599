// The flat address table of a save: slots by memory block and address, linear probing.
#include "pdb/pdb_pointer_table.h"

namespace {
// Addresses within one 1 KiB block share a group of 64 slots, one slot per 16 bytes.
constexpr unsigned GRANULE_SHIFT = 4;
constexpr unsigned GROUP_SHIFT = 6;
constexpr std::uint64_t GOLDEN = 0x9E3779B97F4A7C15ull;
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

std::uint32_t& PDB_POINTER_TABLE::find_or_insert(const void* key, std::uint32_t number,
                                                 bool& entered) {
  if ((m_count + 1) * 2 > m_slots)
    grow();
  std::size_t slot = slot_of(key);
  while (m_keys[slot] && m_keys[slot] != key)
    slot = (slot + 1) & (m_slots - 1);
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
  std::unique_ptr<const void*[]> keys(new const void*[new_slots]());
  std::unique_ptr<std::uint32_t[]> numbers(new std::uint32_t[new_slots]);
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
    m_numbers[slot] = numbers[i];
  }
}
