// The flat address table of a save: every address entered once keeps its number, and
// addresses that share a slot group or differ only in high bits are all told apart.
#include "pdb/pdb_pointer_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

const void* address(std::uintptr_t value) {
  return reinterpret_cast<const void*>(value);
}

// Addresses as a heap hands them out, and addresses that a weak slot function would pile up.
std::vector<std::vector<std::uintptr_t>> address_sets() {
  std::vector<std::uintptr_t> consecutive, strided, high_bits, scattered;
  for (std::uintptr_t i = 0; i < 50000; ++i) {
    consecutive.push_back(0x10000 + 16 * i);
    strided.push_back(0x7f0000000000 + 4096 * i);
    high_bits.push_back((i << 36) | 0x40);
  }
  std::mt19937_64 random(7);
  for (int i = 0; i < 50000; ++i)
    scattered.push_back((random() | 8) & 0x0000fffffffffff8ull);
  return {consecutive, strided, high_bits, scattered};
}

TEST(PdbPointerTable, EveryAddressIsEnteredOnceAndKeepsItsNumber) {
  for (const std::vector<std::uintptr_t>& set : address_sets()) {
    PDB_POINTER_TABLE table(true);
    PDB_POINTER_TABLE keys_only(false);
    std::vector<std::uint32_t> numbers;
    for (std::uintptr_t a : set) {
      bool entered = false;
      const auto next = static_cast<std::uint32_t>(table.size());
      const std::uint32_t number = table.find_or_insert(address(a), next, entered);
      EXPECT_EQ(entered, number == next);
      EXPECT_EQ(keys_only.insert(address(a)), entered);
      numbers.push_back(number);
    }
    for (std::size_t i = 0; i < set.size(); ++i) {
      ASSERT_TRUE(table.contains(address(set[i])));
      ASSERT_TRUE(keys_only.contains(address(set[i])));
      EXPECT_FALSE(keys_only.insert(address(set[i])));
      bool entered = true;
      EXPECT_EQ(table.find_or_insert(address(set[i]), 999999, entered), numbers[i]);
      EXPECT_FALSE(entered);
    }
    EXPECT_LE(table.size(), set.size());
    EXPECT_GT(table.size(), set.size() - 10);
    EXPECT_FALSE(table.contains(address(0x8)));
    EXPECT_EQ(keys_only.size(), table.size());
  }
}

TEST(PdbPointerTable, EmptyTableHoldsNothing) {
  const PDB_POINTER_TABLE table(true);
  EXPECT_EQ(table.size(), 0u);
  EXPECT_FALSE(table.contains(address(0x1000)));
}

} // namespace
