// Heap traffic of MORVA_BIG_INT: numbers of up to five words never allocate, and a result
// that fits the storage a number already has is written into it, whatever it held before.
#include "morva_system_export.h"
#include "morva_test_support.h"

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {
/// Array allocations since the program started: MORVA_BIG_INT takes its words with new[].
long g_allocations = 0;
} // namespace

// The array forms only; the others keep the library's defaults, which pass the nothrow
// array forms on to these.
void* operator new[](std::size_t size) {
  ++g_allocations;
  if (void* memory = std::malloc(size ? size : 1))
    return memory;
  throw std::bad_alloc();
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace {

using BIG = MORVA_BIG_INT;

BIG decimal(const std::string& text) {
  BIG x;
  EXPECT_TRUE(x.convert_from_decimal(text)) << text;
  return x;
}

class BigIntStorageTest : public MORVA_TEST {};

// Runs every operation of the table on each pair of operands into `result`.
long allocations_of(BIG& result, const std::vector<BIG>& operands) {
  long before = g_allocations;
  for (const BIG& a : operands)
    for (const BIG& b : operands) {
      result.add(a, b);
      result.subtract(a, b);
      result.multiply(a, b);
      result.shift_left(a, 20);
      result.shift_right(a, 20);
      result.negate(a);
      result.abs(b);
      if (!b.is_zero())
        result.divide(a, b);
      result = a;
    }
  return g_allocations - before;
}

TEST_F(BigIntStorageTest, NumbersOfUpToFiveWordsNeverAllocate) {
  // 64-bit magnitudes with the top bit set (three words), their sums (up to five words),
  // products (up to five), and either sign.
  std::vector<BIG> operands = {decimal("18446744073709551615"),
                               decimal("9223372036854775808"),
                               decimal("-18446744073709551615"),
                               decimal("12345678901234567890"),
                               decimal("-1"),
                               decimal("0"),
                               decimal("4294967296")};
  BIG result;
  EXPECT_EQ(allocations_of(result, operands), 0);
}

TEST_F(BigIntStorageTest, ResultsThatFitTheStorageAreWrittenInPlace) {
  // Once the result has held 40 words, shorter results of every operation reuse them, even
  // after a result of one word.
  std::vector<BIG> operands = {decimal("340282366920938463463374607431768211455"),
                               decimal("-79228162514264337593543950336"),
                               decimal("1267650600228229401496703205376"), decimal("7")};
  BIG result;
  result.shift_left(BIG(1), 40 * 32 - 2);
  ASSERT_EQ(result.get_array_size(), 40u);
  result = BIG(1);
  EXPECT_EQ(allocations_of(result, operands), 0);
}

TEST_F(BigIntStorageTest, GrowthBeyondTheStorageAllocatesOnce) {
  BIG result, big;
  big.shift_left(BIG(1), 6 * 32);
  long before = g_allocations;
  result.multiply(big, big);
  EXPECT_EQ(g_allocations - before, 1) << "the result's array only";
  before = g_allocations;
  result.add(big, big);
  EXPECT_EQ(g_allocations - before, 0);
}

} // namespace
