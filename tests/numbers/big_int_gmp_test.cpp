// Differential test of MORVA_BIG_INT against GMP: random operands of 1 to 8192 bits with a
// fixed seed, every operation, values, word counts and widths.
#include "big_int_oracle.h"
#include "morva_system_export.h"
#include "morva_test_support.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int ROUNDS = 2500;

// The result is `want` in normal form with the declared width `width`.
::testing::AssertionResult is_normal(const MORVA_BIG_INT& got, const mpz_class& want, int width) {
  // Three things are compared, since the right value alone would hide a redundant leading word or
  // a wrong width. Both the words and the width are visible to callers of the number.
  mpz_class value = oracle_value(got);
  if (value != want || got.get_array_size() != oracle_normal_words(want) ||
      got.get_bit_width() != width)
    return ::testing::AssertionFailure()
           << "got " << oracle_describe(got) << " = " << value.get_str() << ", want "
           << want.get_str() << " in " << oracle_normal_words(want) << " words, width " << width;
  return ::testing::AssertionSuccess();
}

// The result holds exactly `words` words with the pattern `pattern` and the width `width`.
::testing::AssertionResult has_words(const MORVA_BIG_INT& got, const mpz_class& pattern,
                                     std::size_t words, int width) {
  // The wanted number is cut to the same count of words, so a negative one is compared by its
  // two's complement pattern: -1 in one word is FFFFFFFF. Unlike is_normal, this accepts redundant
  // words, provided their count is the expected one.
  mpz_class want = oracle_low_bits(pattern, 32 * words);
  if (oracle_pattern(got) != want || got.get_array_size() != words || got.get_bit_width() != width)
    return ::testing::AssertionFailure() << "got " << oracle_describe(got) << ", want [" << words
                                         << " words, width " << width << "] " << want.get_str(16);
  return ::testing::AssertionSuccess();
}

class BigIntGmpTest : public MORVA_TEST {
protected:
  // Two random operands per round; stops a test after a handful of failures.
  template <typename CHECK>
  void rounds(unsigned long seed, CHECK check) {
    // Each test passes a seed of its own, so its operands do not depend on which other tests run
    // or in what order.
    ORACLE_OPERANDS operands(seed);
    for (int round = 0; round < ROUNDS && !HasFailure(); ++round) {
      mpz_class va, vb;
      // The two draws stand in one declaration and are made from left to right, which keeps the
      // sequence of operands the same on every run.
      MORVA_BIG_INT a = operands.number(&va), b = operands.number(&vb);
      // Both operands are attached to whatever fails inside the check, so a failing round can be
      // rebuilt from the message.
      SCOPED_TRACE("round " + std::to_string(round) + ": a = " + oracle_describe(a) +
                   ", b = " + oracle_describe(b));
      check(operands, a, va, b, vb);
    }
  }
};

// A width of -1 means that none is declared, and it wins over a declared one. Otherwise one bit is
// added for the carry: widths 8 and 5 give 9.
int add_width(int a, int b) {
  return a == -1 || b == -1 ? -1 : std::max(a, b) + 1;
}

TEST_F(BigIntGmpTest, AdditionSubtractionAndNegation) {
  rounds(1, [](ORACLE_OPERANDS&, const MORVA_BIG_INT& a, const mpz_class& va,
               const MORVA_BIG_INT& b, const mpz_class& vb) {
    MORVA_BIG_INT r;
    r.add(a, b);
    EXPECT_TRUE(is_normal(r, va + vb, add_width(a.get_bit_width(), b.get_bit_width())));
    // Subtraction drops the width even if both operands declare one, in contrast to addition.
    r.subtract(a, b);
    EXPECT_TRUE(is_normal(r, va - vb, -1));
    r.negate(a);
    EXPECT_TRUE(is_normal(r, -va, -1));
    // The width of an absolute value depends on the sign. A negative operand goes the way of
    // negate and loses its width, while any other is taken over with the width it has.
    r.abs(a);
    if (va < 0)
      EXPECT_TRUE(is_normal(r, -va, -1));
    else
      EXPECT_TRUE(is_normal(r, va, a.get_bit_width()));
    r = a;
    r.increment();
    EXPECT_TRUE(is_normal(r, va + 1, a.get_bit_width()));
    r = a;
    r.decrement();
    EXPECT_TRUE(is_normal(r, va - 1, a.get_bit_width()));
    r = a;
    // Negation in place keeps the declared width, while the form with a separate operand above
    // sets it to -1.
    r.negate();
    EXPECT_TRUE(is_normal(r, -va, a.get_bit_width()));
    // In place: the destination is an operand.
    r = a;
    r.add(r, b);
    EXPECT_TRUE(is_normal(r, va + vb, add_width(a.get_bit_width(), b.get_bit_width())));
    // Here the destination is the right operand. Subtraction is not commutative, so mixing up the
    // two or overwriting one too early would show.
    r = b;
    r.subtract(a, r);
    EXPECT_TRUE(is_normal(r, va - vb, -1));
    r = a;
    // Both operands and the destination are one object, the tightest case of sharing.
    r.add(r, r);
    EXPECT_TRUE(is_normal(r, 2 * va, add_width(a.get_bit_width(), a.get_bit_width())));
  });
}

TEST_F(BigIntGmpTest, MultiplicationAndPowers) {
  rounds(2, [](ORACLE_OPERANDS& operands, const MORVA_BIG_INT& a, const mpz_class& va,
               const MORVA_BIG_INT& b, const mpz_class& vb) {
    // The product of two declared widths needs their sum, such as 8 + 5 = 13 bits.
    int width = a.get_bit_width() == -1 || b.get_bit_width() == -1
                    ? -1
                    : a.get_bit_width() + b.get_bit_width();
    MORVA_BIG_INT r;
    r.multiply(a, b);
    EXPECT_TRUE(is_normal(r, va * vb, width));
    r = b;
    // The destination is an operand, and each of its words is needed for more than one word of the
    // product, so the result cannot simply be written over it.
    r.multiply(a, r);
    EXPECT_TRUE(is_normal(r, va * vb, width));
    r = a;
    r.multiply(r, r);
    EXPECT_TRUE(is_normal(r, va * va, a.get_bit_width() == -1 ? -1 : 2 * a.get_bit_width()));
    // Powers of a short base stay short.
    mpz_class base = operands.value(1 + operands.below(70));
    // The exponents run from -5 to 54, so zero and negative ones occur as well.
    long exponent = static_cast<long>(operands.below(60)) - 5;
    MORVA_BIG_INT x = oracle_make(base, oracle_normal_words(base), operands.width());
    r.exponentiate(x, MORVA_BIG_INT(static_cast<int>(exponent)));
    // The expected power stays 1 for a zero exponent and for each negative one, whatever the base
    // is.
    mpz_class power = 1;
    if (exponent > 0)
      mpz_pow_ui(power.get_mpz_t(), base.get_mpz_t(), static_cast<unsigned long>(exponent));
    EXPECT_TRUE(is_normal(r, power, -1));
    // The logarithm is rounded down and checked for positive operands only. It is the bit length
    // less one: 1000 has 10 bits, so the result is 9.
    if (va > 0) {
      r.log2(a);
      EXPECT_TRUE(is_normal(r, mpz_class(mpz_sizeinbase(va.get_mpz_t(), 2) - 1), -1));
    }
  });
}

TEST_F(BigIntGmpTest, ShortResultsInEveryStorage) {
  // Operands of up to five words (up to 159-bit magnitudes, either sign, sometimes with a
  // redundant word) into results whose storage is the inline array or a heap array of 6, 7, 8
  // or 40 words: each result is written whole, in normal form, whatever the storage held.
  ORACLE_OPERANDS operands(11);
  for (int round = 0; round < ROUNDS && !HasFailure(); ++round) {
    mpz_class va = operands.value(1 + operands.below(159));
    mpz_class vb = operands.value(1 + operands.below(159));
    // One word more than needed is asked for, but at most five. A magnitude of 159 bits plus the
    // sign fills 160 bits, which is exactly five words.
    MORVA_BIG_INT a = oracle_make(va, std::min<std::size_t>(5, oracle_normal_words(va) + 1), -1);
    MORVA_BIG_INT b = oracle_make(vb, oracle_normal_words(vb), -1);
    // The count is at least 1, because a shift by zero copies the stored words and need not give a
    // normal form.
    unsigned shift = static_cast<unsigned>(1 + operands.below(63));
    // Right shifts also by whole limbs and beyond the value.
    unsigned far = static_cast<unsigned>(1 + operands.below(200));
    SCOPED_TRACE("round " + std::to_string(round) + ": a = " + oracle_describe(a) +
                 ", b = " + oracle_describe(b));
    for (unsigned words : {1u, 6u, 7u, 8u, 40u}) {
      MORVA_BIG_INT r;
      // Shifting -1 left by 32 * words - 1 gives the lowest number that still fits into that many
      // words, for one word -2^31. This forces storage of the wanted size.
      r.shift_left(MORVA_BIG_INT(-1), 32 * words - 1);
      r.set_bit_width(-1);
      ASSERT_EQ(r.get_array_size(), words);
      // Garbage in every word the storage holds.
      r.add(r, MORVA_BIG_INT(1));
      // One more than the lowest number still needs all the words, so the size must not have
      // changed.
      ASSERT_EQ(r.get_array_size(), words);
      // The operations below write into the same r one after another, so each starts from what the
      // previous one left behind.
      r.add(a, b);
      EXPECT_TRUE(is_normal(r, va + vb, -1)) << "storage of " << words << " words";
      r.subtract(a, b);
      EXPECT_TRUE(is_normal(r, va - vb, -1)) << "storage of " << words << " words";
      r.multiply(a, b);
      EXPECT_TRUE(is_normal(r, va * vb, -1)) << "storage of " << words << " words";
      r.shift_left(a, shift);
      EXPECT_TRUE(is_normal(r, va << shift, -1)) << "storage of " << words << " words";
      r.shift_right(a, far);
      mpz_class quotient;
      // The reference rounds towards minus infinity, as a shift of a two's complement number does.
      // A count beyond the value therefore leaves 0 or, for a negative number, -1.
      mpz_fdiv_q_2exp(quotient.get_mpz_t(), va.get_mpz_t(), far);
      EXPECT_TRUE(is_normal(r, quotient, -1)) << "storage of " << words << " words";
    }
  }
}

// Values at the edges of the short products: for every word count up to 18, the powers of
// two, their neighbours and all-ones values at the word and limb boundaries, a random value
// of that size with the top bit set, and 0, 1, 2; each of either sign.
std::vector<mpz_class> short_product_edges() {
  ORACLE_OPERANDS operands(23);
  std::vector<mpz_class> magnitudes = {0, 1, 2};
  for (std::size_t bits = 31; bits < 18 * 32; bits += 32) {
    mpz_class top = oracle_power_of_two(bits), next = oracle_power_of_two(bits + 1);
    for (const mpz_class& value :
         {mpz_class(top - 1), top, mpz_class(top + 1), mpz_class(next - 1), next})
      magnitudes.push_back(value);
    mpz_class random = operands.value(bits);
    magnitudes.push_back(top + (random < 0 ? mpz_class(-random) : random));
  }
  std::vector<mpz_class> values;
  for (const mpz_class& magnitude : magnitudes)
    if (oracle_normal_words(magnitude) <= 18)
      values.push_back(magnitude);
  for (const mpz_class& magnitude : magnitudes)
    if (magnitude != 0 && oracle_normal_words(-magnitude) <= 18)
      values.push_back(-magnitude);
  return values;
}

TEST_F(BigIntGmpTest, ShortProductsAtTheirEdges) {
  // Every pair of edge values of up to 18 words: one-limb products, the fixed shapes of up to
  // nine limbs by nine, the normal form of products at a word's edge (-2^(32k-1) in k words),
  // operands read in place (no sign word, or a zero one) or copied (negative, or a top word of
  // their own), now and then with one or two redundant words; into results whose storage is the
  // inline array or a heap array of 6, 9, 19 or 40 words holding garbage, and in place.
  std::vector<mpz_class> values = short_product_edges();
  std::vector<MORVA_BIG_INT> numbers;
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::size_t words = oracle_normal_words(values[i]);
    // Zero, first, in three words.
    std::size_t extra = std::min<std::size_t>((i + 2) % 3, 18 - words);
    numbers.push_back(
        oracle_make(values[i], words + extra, i % 4 == 0 ? -1 : static_cast<int>(1 + i)));
  }
  const unsigned storages[] = {1u, 6u, 9u, 19u, 40u};
  std::size_t pair = 0;
  for (std::size_t i = 0; i < values.size() && !HasFailure(); ++i) {
    for (std::size_t j = 0; j < values.size(); ++j, ++pair) {
      const MORVA_BIG_INT &a = numbers[i], &b = numbers[j];
      SCOPED_TRACE("a = " + oracle_describe(a) + ", b = " + oracle_describe(b));
      int width = a.get_bit_width() == -1 || b.get_bit_width() == -1
                      ? -1
                      : a.get_bit_width() + b.get_bit_width();
      unsigned words = storages[pair % 5];
      MORVA_BIG_INT r;
      r.shift_left(MORVA_BIG_INT(-1), 32 * words - 1);
      r.add(r, MORVA_BIG_INT(1));
      r.multiply(a, b);
      EXPECT_TRUE(is_normal(r, values[i] * values[j], width)) << "storage of " << words;
      r = a;
      r.multiply(r, b);
      EXPECT_TRUE(is_normal(r, values[i] * values[j], width));
      if (i == j) {
        r.multiply(r, r);
        mpz_class square = values[i] * values[j];
        EXPECT_TRUE(is_normal(r, square * square, width == -1 ? -1 : 2 * width));
      }
    }
  }
}

// A result whose storage holds exactly `words` words, all of them garbage.
MORVA_BIG_INT storage_of(std::size_t words) {
  MORVA_BIG_INT r;
  r.shift_left(MORVA_BIG_INT(-1), static_cast<unsigned>(32 * words - 1));
  r.add(r, MORVA_BIG_INT(1));
  r.set_bit_width(-1);
  return r;
}

// A value of exactly `words` words in normal form, of either sign.
mpz_class value_of_words(ORACLE_OPERANDS& operands, std::size_t words) {
  for (;;) {
    mpz_class v = operands.value(32 * words);
    if (oracle_normal_words(v) == words)
      return v;
  }
}

TEST_F(BigIntGmpTest, SumsAndOrderAtTheSignBoundaries) {
  // 0, +-1 and the values next to +-2^(32k - 1) and +-2^(32k) for k up to 5, in normal form
  // and with a redundant word: sums that just fit or just overflow a word count, and
  // operands whose order only the top word or only the lowest word decides.
  std::vector<mpz_class> values = {0, 1, -1};
  for (std::size_t k = 1; k <= 5; ++k)
    for (std::size_t bits : {32 * k - 1, 32 * k})
      for (int delta : {-1, 0, 1}) {
        values.push_back(oracle_power_of_two(bits) + delta);
        values.push_back(-oracle_power_of_two(bits) + delta);
      }
  for (const mpz_class& va : values)
    for (const mpz_class& vb : values)
      for (std::size_t extra_a : {0, 1})
        for (std::size_t extra_b : {0, 1}) {
          MORVA_BIG_INT a = oracle_make(va, oracle_normal_words(va) + extra_a, 9);
          MORVA_BIG_INT b = oracle_make(vb, oracle_normal_words(vb) + extra_b, -1);
          SCOPED_TRACE("a = " + oracle_describe(a) + ", b = " + oracle_describe(b));
          MORVA_BIG_INT r;
          r.add(a, b);
          EXPECT_TRUE(is_normal(r, va + vb, -1));
          r.add(a, a);
          EXPECT_TRUE(is_normal(r, va + va, 10));
          r.subtract(a, b);
          EXPECT_TRUE(is_normal(r, va - vb, -1));
          EXPECT_EQ(a == b, va == vb);
          EXPECT_EQ(a != b, va != vb);
          EXPECT_EQ(a < b, va < vb);
          EXPECT_EQ(a > b, va > vb);
          EXPECT_EQ(a <= b, va <= vb);
          EXPECT_EQ(a >= b, va >= vb);
          if (HasFailure())
            return;
        }
}

TEST_F(BigIntGmpTest, SumsOfEveryWordCountIntoEveryStorage) {
  // Operands of 1 to 40 words (the second one sometimes a word shorter or longer) into
  // storage of 1, n - 1, n, n + 1 and 48 words, and in place as a = a + b and a = b + a:
  // sums formed straight in the storage, sums that need one more word than the storage holds
  // and sums whose top words cancel.
  ORACLE_OPERANDS operands(12);
  for (std::size_t n = 1; n <= 40 && !HasFailure(); ++n) {
    for (int round = 0; round < 24 && !HasFailure(); ++round) {
      std::size_t nb = round % 3 == 0 ? n : std::max<std::size_t>(1, n - 1 + operands.below(3));
      mpz_class va = value_of_words(operands, n), vb = value_of_words(operands, nb);
      // The largest or smallest values of the count now and then: their sums overflow it.
      if (round == 1)
        va = vb = oracle_power_of_two(32 * n - 1) - 1;
      if (round == 2)
        va = vb = -oracle_power_of_two(32 * n - 1);
      if (round == 4)
        vb = -va + operands.below(3);
      // Order decided by one word of a long run of equal ones.
      if (round >= 5 && round < 13)
        vb = va + oracle_power_of_two(32 * operands.below(n));
      MORVA_BIG_INT a = oracle_make(va, oracle_normal_words(va), -1);
      MORVA_BIG_INT b = oracle_make(vb, oracle_normal_words(vb), -1);
      SCOPED_TRACE("n = " + std::to_string(n) + ": a = " + oracle_describe(a) +
                   ", b = " + oracle_describe(b));
      for (std::size_t words : {std::size_t(1), n - 1, n, n + 1, std::size_t(48)}) {
        if (words == 0)
          continue;
        MORVA_BIG_INT r = storage_of(words);
        r.add(a, b);
        EXPECT_TRUE(is_normal(r, va + vb, -1)) << "storage of " << words << " words";
        r = storage_of(words);
        r.subtract(a, b);
        EXPECT_TRUE(is_normal(r, va - vb, -1)) << "storage of " << words << " words";
      }
      MORVA_BIG_INT r = a;
      r.add(r, b);
      EXPECT_TRUE(is_normal(r, va + vb, -1));
      r = a;
      r.add(b, r);
      EXPECT_TRUE(is_normal(r, va + vb, -1));
      r = a;
      r.subtract(r, b);
      EXPECT_TRUE(is_normal(r, va - vb, -1));
      r = a;
      r.subtract(b, r);
      EXPECT_TRUE(is_normal(r, vb - va, -1));
      EXPECT_EQ(a < b, va < vb);
      EXPECT_EQ(a == b, va == vb);
      EXPECT_EQ(b < a, vb < va);
    }
  }
}

TEST_F(BigIntGmpTest, ShiftsOfShortNumbersAtEveryAmount) {
  // Numbers of 1 to 17 words (in normal form, with a redundant word, zero and -1) shifted
  // by every amount modulo 32 at several word offsets and by the edges of the limb and
  // inline paths, in every public form, into a new number and in place.
  ORACLE_OPERANDS operands(13);
  std::vector<unsigned> amounts = {127, 128, 129, 159, 160, 161, 191, 192, 193, 1000};
  for (unsigned words : {0u, 1u, 2u, 5u})
    for (unsigned bits = 0; bits < 32; ++bits)
      amounts.push_back(32 * words + bits);
  for (std::size_t n = 1; n <= 17 && !HasFailure(); ++n) {
    for (int round = 0; round < 6 && !HasFailure(); ++round) {
      mpz_class va =
          round == 4 ? mpz_class(0) : (round == 5 ? mpz_class(-1) : value_of_words(operands, n));
      std::size_t words = oracle_normal_words(va) + (round >= 3 ? n : 0) % 3;
      MORVA_BIG_INT a = oracle_make(va, words, round % 2 == 0 ? -1 : 40);
      SCOPED_TRACE("a = " + oracle_describe(a));
      int width = a.get_bit_width();
      for (unsigned amount : amounts) {
        SCOPED_TRACE("shift by " + std::to_string(amount));
        mpz_class left = va << amount, right;
        mpz_fdiv_q_2exp(right.get_mpz_t(), va.get_mpz_t(), amount);
        MORVA_BIG_INT count(static_cast<int>(amount));
        auto check = [&](const MORVA_BIG_INT& r, const mpz_class& want) {
          if (amount == 0)
            return has_words(r, va, a.get_array_size(), width);
          return is_normal(r, want, width);
        };
        for (std::size_t storage : {std::size_t(1), std::size_t(48)}) {
          MORVA_BIG_INT l = storage_of(storage);
          l.shift_left(a, amount);
          EXPECT_TRUE(check(l, left));
          MORVA_BIG_INT r = storage_of(storage);
          r.shift_right(a, amount);
          EXPECT_TRUE(check(r, right));
        }
        MORVA_BIG_INT r;
        r.shift_left(a, count);
        EXPECT_TRUE(check(r, left));
        r.shift_right(a, count);
        EXPECT_TRUE(check(r, right));
        r = a;
        r.shift_left(amount);
        EXPECT_TRUE(check(r, left));
        r = a;
        r.shift_right(amount);
        EXPECT_TRUE(check(r, right));
        r = a;
        r.shift_left(count);
        EXPECT_TRUE(check(r, left));
        r = a;
        r.shift_right(count);
        EXPECT_TRUE(check(r, right));
        if (HasFailure())
          return;
      }
      MORVA_BIG_INT r = a;
      r.shift_left();
      EXPECT_TRUE(is_normal(r, va * 2, width));
      r = a;
      r.shift_right();
      mpz_class half;
      mpz_fdiv_q_2exp(half.get_mpz_t(), va.get_mpz_t(), 1);
      EXPECT_TRUE(is_normal(r, half, width));
    }
  }
}

// A copy of a shifted in place by `amount` both ways gives `left` and `right`.
void expect_shifts_in_place(const MORVA_BIG_INT& a, unsigned amount, const mpz_class& left,
                            const mpz_class& right) {
  MORVA_BIG_INT r = a;
  r.shift_left(amount);
  EXPECT_TRUE(is_normal(r, left, -1));
  r = a;
  r.shift_right(amount);
  EXPECT_TRUE(is_normal(r, right, -1));
}

TEST_F(BigIntGmpTest, FixedShiftsIntoStoragesAtTheirEdges) {
  // Numbers of 2 to 9 words (the fixed shifts take up to 8) of either sign, with a random top
  // word and with a top word of +-1 (whose shifts drop it), shifted by every amount modulo 32
  // at every word offset up to the length and at the edge of the zeroed words (16, 17), into
  // storages of one word less than, exactly and one word more than the result and the words
  // a right shift keeps, and in place.
  ORACLE_OPERANDS operands(31);
  for (std::size_t n = 2; n <= 9 && !HasFailure(); ++n) {
    for (int round = 0; round < 4; ++round) {
      mpz_class va = value_of_words(operands, n);
      if (va < 0)
        va = -va - 1;
      if (round >= 2)
        va = oracle_power_of_two(32 * (n - 1)) + va % oracle_power_of_two(32 * (n - 1));
      if (round % 2 == 1)
        va = -va - 1;
      MORVA_BIG_INT a = oracle_make(va, n, -1);
      SCOPED_TRACE("a = " + oracle_describe(a));
      std::vector<std::size_t> offsets = {16, 17};
      for (std::size_t words = 0; words <= n; ++words)
        offsets.push_back(words);
      for (std::size_t words : offsets) {
        for (unsigned bits = 0; bits < 32; ++bits) {
          unsigned amount = static_cast<unsigned>(32 * words + bits);
          SCOPED_TRACE("shift by " + std::to_string(amount));
          mpz_class left = va << amount, right;
          mpz_fdiv_q_2exp(right.get_mpz_t(), va.get_mpz_t(), amount);
          std::size_t left_words = oracle_normal_words(left);
          std::size_t right_words = oracle_normal_words(right), keep = n > words ? n - words : 1;
          for (std::size_t storage :
               {left_words - 1, left_words, left_words + 1, right_words, keep, keep + 1}) {
            // Fresh numbers: an assignment would keep the storage of the number assigned to.
            MORVA_BIG_INT l = storage_of(std::max<std::size_t>(storage, 1));
            l.shift_left(a, amount);
            EXPECT_TRUE(is_normal(l, left, -1)) << "storage of " << storage;
            MORVA_BIG_INT r = storage_of(std::max<std::size_t>(storage, 1));
            r.shift_right(a, amount);
            EXPECT_TRUE(is_normal(r, right, -1)) << "storage of " << storage;
          }
          expect_shifts_in_place(a, amount, left, right);
          if (HasFailure())
            return;
        }
      }
    }
  }
}

TEST_F(BigIntGmpTest, DivisionAndModulus) {
  rounds(3, [](ORACLE_OPERANDS& operands, const MORVA_BIG_INT& a, const mpz_class& va,
               const MORVA_BIG_INT& b_in, const mpz_class& vb_in) {
    // Divisors of every size relative to the dividend, including a few bits more or less.
    mpz_class vb = vb_in;
    MORVA_BIG_INT b = b_in;
    // In about a third of the rounds the divisor is redrawn with nearly the length of the
    // dividend, so that short quotients and quotients of zero turn up often.
    if (operands.below(3) == 0 && va != 0) {
      std::size_t bits = mpz_sizeinbase(va.get_mpz_t(), 2);
      // The length goes from 70 bits less than the dividend to 69 bits more. Dividends of up to 70
      // bits take the other branch, because the unsigned subtraction would wrap around or come out
      // as zero.
      std::size_t near = bits > 70 ? bits - 70 + operands.below(140) : 1 + operands.below(140);
      vb = operands.value(near);
      b = oracle_make(vb, oracle_normal_words(vb), operands.width());
    }
    // Distinct values and widths are set beforehand so that a division by zero can be seen to
    // leave both results untouched.
    MORVA_BIG_INT q(7), r(9);
    q.set_bit_width(5);
    r.set_bit_width(6);
    if (vb == 0) {
      EXPECT_FALSE(q.divide(a, b));
      EXPECT_FALSE(r.modulus(a, b));
      EXPECT_TRUE(is_normal(q, 7, 5));
      EXPECT_TRUE(is_normal(r, 9, 6));
      // GMP must not be asked to divide by zero, so the round ends before the reference is
      // computed.
      return;
    }
    mpz_class quotient, remainder;
    // Division rounds towards zero and the remainder has the sign of the dividend: -7 by 2 gives
    // -3 and -1.
    mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), va.get_mpz_t(), vb.get_mpz_t());
    EXPECT_TRUE(q.divide(a, b));
    EXPECT_TRUE(is_normal(q, quotient, a.get_bit_width()));
    EXPECT_TRUE(r.modulus(a, b));
    // The remainder takes its width from the divisor, while the quotient takes it from the
    // dividend.
    EXPECT_TRUE(is_normal(r, remainder, b.get_bit_width()));
    q = a;
    EXPECT_TRUE(q.divide(q, b));
    EXPECT_TRUE(is_normal(q, quotient, a.get_bit_width()));
    // The destination is the divisor, which has to stay readable until the division is finished.
    r = b;
    EXPECT_TRUE(r.modulus(a, r));
    EXPECT_TRUE(is_normal(r, remainder, b.get_bit_width()));
  });
}

TEST_F(BigIntGmpTest, Comparison) {
  rounds(4, [](ORACLE_OPERANDS& operands, const MORVA_BIG_INT& a, const mpz_class& va,
               const MORVA_BIG_INT& b_in, const mpz_class& vb_in) {
    // Equal values in different word counts half of the time.
    bool same = operands.below(2) == 0;
    mpz_class vb = same ? va : vb_in;
    MORVA_BIG_INT b =
        same ? oracle_make(va, oracle_normal_words(va) + operands.below(3), -1) : b_in;
    EXPECT_EQ(a == b, va == vb);
    EXPECT_EQ(a != b, va != vb);
    EXPECT_EQ(a < b, va < vb);
    EXPECT_EQ(a > b, va > vb);
    EXPECT_EQ(a <= b, va <= vb);
    EXPECT_EQ(a >= b, va >= vb);
    // For a long operand the cast keeps only the low bits, so the comparison must take the higher
    // words into account and not just the lowest one.
    int small = static_cast<int>(operands.below(2) ? mpz_get_si(va.get_mpz_t()) : -5 + 3);
    // GMP returns the magnitude here, without the sign: -5 gives 5. The operand -5 must then
    // compare as less than the unsigned 5, not as a large unsigned number.
    unsigned int unsigned_small = static_cast<unsigned int>(mpz_get_ui(va.get_mpz_t()));
    EXPECT_EQ(a == small, va == small);
    EXPECT_EQ(a < small, va < small);
    EXPECT_EQ(a >= small, va >= small);
    EXPECT_EQ(a == unsigned_small, va == unsigned_small);
    EXPECT_EQ(a > unsigned_small, va > unsigned_small);
    EXPECT_EQ(a <= unsigned_small, va <= unsigned_small);
    EXPECT_EQ(a.is_zero(), va == 0);
    EXPECT_EQ(a.is_negative(), va < 0);
    EXPECT_EQ(a.is_odd(), mpz_odd_p(va.get_mpz_t()) != 0);
  });
}

TEST_F(BigIntGmpTest, OrderOfNumbersThatDifferInOneWord) {
  // Numbers of one word count, of either sign, that differ in one bit of one word below the
  // top: every word of counts up to 40, so that the comparison meets the difference in each
  // pair and word of its blocks of four and eight words and of its last steps.
  ORACLE_OPERANDS operands(31);
  for (std::size_t n = 2; n <= 40 && !HasFailure(); ++n) {
    for (int sign = 0; sign < 2; ++sign) {
      mpz_class va = value_of_words(operands, n);
      if ((va < 0) != (sign == 1))
        va = -va - 1;
      MORVA_BIG_INT a = oracle_make(va, n, -1);
      for (std::size_t k = 0; k + 1 < n; ++k) {
        unsigned bit = static_cast<unsigned>(operands.below(32));
        mpz_class vb = va ^ (mpz_class(1) << static_cast<unsigned>(32 * k + bit));
        MORVA_BIG_INT b = oracle_make(vb, n, -1);
        SCOPED_TRACE(std::to_string(n) + " words, bit " + std::to_string(32 * k + bit));
        EXPECT_EQ(a < b, va < vb);
        EXPECT_EQ(b < a, vb < va);
        EXPECT_FALSE(a == b);
      }
    }
  }
}

TEST_F(BigIntGmpTest, ShiftsOfLongNumbersAtEveryAmount) {
  // Numbers of several hundred to thousands of words, odd and even counts, of both signs,
  // shifted by every amount modulo 32 at word offsets that keep most of the number, half of
  // it and only its top words, into another number and in place: the word loops of both
  // directions over their whole length and their tails.
  ORACLE_OPERANDS operands(29);
  for (std::size_t n : {std::size_t(301), std::size_t(1000), std::size_t(2049)}) {
    for (int sign = 0; sign < 2 && !HasFailure(); ++sign) {
      mpz_class va = value_of_words(operands, n);
      if ((va < 0) != (sign == 1))
        va = -va - 1;
      MORVA_BIG_INT a = oracle_make(va, oracle_normal_words(va), -1);
      SCOPED_TRACE(std::to_string(n) + " words, " + (sign ? "negative" : "positive"));
      for (std::size_t words :
           {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(3), n / 2, n - 3}) {
        for (unsigned bits = 0; bits < 32; ++bits) {
          unsigned amount = static_cast<unsigned>(32 * words + bits);
          SCOPED_TRACE("shift by " + std::to_string(amount));
          mpz_class left = va << amount, right;
          mpz_fdiv_q_2exp(right.get_mpz_t(), va.get_mpz_t(), amount);
          MORVA_BIG_INT r;
          r.shift_left(a, amount);
          EXPECT_TRUE(is_normal(r, left, -1));
          r.shift_right(a, amount);
          EXPECT_TRUE(is_normal(r, right, -1));
          expect_shifts_in_place(a, amount, left, right);
          if (HasFailure())
            return;
        }
      }
    }
  }
}

TEST_F(BigIntGmpTest, Shifts) {
  rounds(5, [](ORACLE_OPERANDS& operands, const MORVA_BIG_INT& a, const mpz_class& va,
               const MORVA_BIG_INT&, const mpz_class&) {
    // A quarter of the rounds use a count of 0, 1 or 2, since zero has rules of its own and would
    // hardly turn up among 9000 values.
    unsigned int n = static_cast<unsigned int>(operands.below(4) == 0 ? operands.below(3)
                                                                      : operands.below(9000));
    mpz_class left = va << n, right;
    mpz_fdiv_q_2exp(right.get_mpz_t(), va.get_mpz_t(), n);
    MORVA_BIG_INT r, count(static_cast<int>(n));
    r.shift_left(a, n);
    // A count of zero copies the operand as it is stored, redundant words and width included. Any
    // other count gives the normal form.
    if (n == 0)
      EXPECT_TRUE(has_words(r, va, a.get_array_size(), a.get_bit_width()));
    else
      EXPECT_TRUE(is_normal(r, left, a.get_bit_width()));
    r.shift_right(a, count);
    if (n == 0)
      EXPECT_TRUE(has_words(r, va, a.get_array_size(), a.get_bit_width()));
    else
      EXPECT_TRUE(is_normal(r, right, a.get_bit_width()));
    // The forms in place are checked only for a real shift, because the expectations below assume
    // a normal form.
    if (n == 0)
      return;
    r = a;
    // The width is changed first to show that a left shift in place keeps the width of the number
    // itself and does not grow it with the count.
    r.set_bit_width(3);
    r.shift_left(count);
    EXPECT_TRUE(is_normal(r, left, 3));
    r = a;
    r.shift_right(n);
    EXPECT_TRUE(is_normal(r, right, a.get_bit_width()));
    r = a;
    r.shift_left();
    EXPECT_TRUE(is_normal(r, va * 2, a.get_bit_width()));
    r = a;
    r.shift_right();
    // The reference for the shift by one is recomputed, again rounded down: -3 becomes -2.
    mpz_fdiv_q_2exp(right.get_mpz_t(), va.get_mpz_t(), 1);
    EXPECT_TRUE(is_normal(r, right, a.get_bit_width()));
  });
}

TEST_F(BigIntGmpTest, BitwiseOperations) {
  rounds(6, [](ORACLE_OPERANDS&, const MORVA_BIG_INT& a, const mpz_class&, const MORVA_BIG_INT& b,
               const mpz_class&) {
    // Missing words of the shorter operand count as zero: combine the stored patterns.
    mpz_class pa = oracle_pattern(a), pb = oracle_pattern(b);
    // The result is as long as the longer operand and is not shortened. With a second word on the
    // other side, -1 in one word takes part as 00000000 FFFFFFFF, not as a row of ones.
    std::size_t words = std::max(a.get_array_size(), b.get_array_size());
    // The inverted operations are expressed as an exclusive or with ones in all these words, since
    // a plain complement in GMP would give a negative number.
    mpz_class all = oracle_power_of_two(32 * words) - 1;
    MORVA_BIG_INT r;
    // Bitwise operations leave the declared width of the destination alone, so 11 must still be
    // there after each of them.
    r.set_bit_width(11);
    r.or_(a, b);
    EXPECT_TRUE(has_words(r, pa | pb, words, 11));
    r.and_(a, b);
    EXPECT_TRUE(has_words(r, pa & pb, words, 11));
    r.xor_(a, b);
    EXPECT_TRUE(has_words(r, pa ^ pb, words, 11));
    r.nor(a, b);
    EXPECT_TRUE(has_words(r, all ^ (pa | pb), words, 11));
    r.nand(a, b);
    EXPECT_TRUE(has_words(r, all ^ (pa & pb), words, 11));
    r.xnor(a, b);
    EXPECT_TRUE(has_words(r, all ^ (pa ^ pb), words, 11));
    r.not_(a);
    // Only the words of the single operand are inverted, so here the mask is built from its own
    // size and not from the longer of the two.
    EXPECT_TRUE(has_words(r, (oracle_power_of_two(32 * a.get_array_size()) - 1) ^ pa,
                          a.get_array_size(), 11));
    r = b;
    // The assignment brought the width of b along, so 11 has to be set again before the check.
    r.set_bit_width(11);
    r.xor_(a, r);
    EXPECT_TRUE(has_words(r, pa ^ pb, words, 11));
  });
}

TEST_F(BigIntGmpTest, SelectionAndConcatenation) {
  rounds(7, [](ORACLE_OPERANDS& operands, const MORVA_BIG_INT& a, const mpz_class& va,
               const MORVA_BIG_INT& b, const mpz_class& vb) {
    // The positions reach up to 80 bits beyond the stored words, where a selection must deliver
    // the sign.
    std::size_t span = 32 * a.get_array_size() + 80;
    int i = static_cast<int>(operands.below(span)), j = static_cast<int>(operands.below(span));
    int msb = std::max(i, j), lsb = std::min(i, j);
    MORVA_BIG_INT r;
    EXPECT_TRUE(r.bit_select(a, i));
    // GMP reads a negative number as two's complement with endless sign bits, so a position past
    // the stored words of a negative number is expected to be 1.
    EXPECT_TRUE(is_normal(r, mpz_tstbit(va.get_mpz_t(), static_cast<mp_bitcnt_t>(i)), 1));
    r.set_bit_width(-1);
    // The two bounds are passed as drawn, in either order, so the operation has to sort them
    // itself.
    EXPECT_TRUE(r.bits_select(a, i, j));
    mpz_class shifted;
    mpz_fdiv_q_2exp(shifted.get_mpz_t(), va.get_mpz_t(), static_cast<mp_bitcnt_t>(lsb));
    // The word count comes from the words that the bounds lie in, not from the number of bits.
    // Bits 33 down to 30 are four bits but touch words 1 and 0, so two words are expected.
    std::size_t words = static_cast<std::size_t>(msb / 32 - lsb / 32 + 1);
    EXPECT_TRUE(has_words(r, oracle_low_bits(shifted, static_cast<std::size_t>(msb - lsb + 1)),
                          words, msb - lsb + 1));
    // Concatenation of the two operands with widths that fit or cut their values.
    MORVA_BIG_INT high = a, low = b;
    int wh = static_cast<int>(operands.below(300)), wl = static_cast<int>(operands.below(300));
    high.set_bit_width(wh);
    low.set_bit_width(wl);
    EXPECT_TRUE(r.concat(high, low));
    // The shift binds before the or, so the high part moves up by the width of the low part. With
    // widths 4 and 4 the digits A and 5 give A5.
    mpz_class pattern = oracle_low_bits(va, static_cast<std::size_t>(wh))
                            << static_cast<mp_bitcnt_t>(wl) |
                        oracle_low_bits(vb, static_cast<std::size_t>(wl));
    // The width is rounded up to whole words, so 33 bits take (33 + 31) / 32 = 2. If both widths
    // are zero, one word must still remain.
    std::size_t concat_words =
        std::max<std::size_t>(1, (static_cast<std::size_t>(wh + wl) + 31) / 32);
    EXPECT_TRUE(has_words(r, pattern, concat_words, wh + wl));
  });
}

// The expected text of the lowest `digits` digits of `pattern` in base 2^bits_per_digit.
std::string padded(const mpz_class& pattern, std::size_t digits, int bits_per_digit, int base) {
  mpz_class low = oracle_low_bits(pattern, digits * static_cast<std::size_t>(bits_per_digit));
  // GMP writes zero as "0", which would be one digit too many for a width of zero. An empty text
  // lets the padding below supply exactly the asked number of digits.
  std::string text = low == 0 ? "" : low.get_str(base);
  // GMP writes hexadecimal digits in lower case, while the number prints them in upper case.
  std::transform(text.begin(), text.end(), text.begin(), ::toupper);
  return std::string(digits - text.size(), '0') + text;
}

TEST_F(BigIntGmpTest, Printing) {
  rounds(8, [](ORACLE_OPERANDS& operands, const MORVA_BIG_INT& a, const mpz_class& va,
               const MORVA_BIG_INT&, const mpz_class&) {
    std::string text;
    a.convert_to_decimal(&text);
    EXPECT_EQ(text, va.get_str(10));
    // Widths beyond the stored words print zeros there, not the sign.
    int width = static_cast<int>(operands.below(32 * a.get_array_size() + 70));
    mpz_class pattern = oracle_pattern(a);
    a.convert_to_string(&text, MORVA_BIG_INT::RADIX_HEX, width);
    // The width is rounded up to whole digits and the top digit is not masked. A width of 5 prints
    // two digits, which also show bits 5 to 7.
    EXPECT_EQ(text, padded(pattern, (width + 3) / 4, 4, 16));
    a.convert_to_string(&text, MORVA_BIG_INT::RADIX_OCTAL, width);
    EXPECT_EQ(text, padded(pattern, (width + 2) / 3, 3, 8));
    a.convert_to_string(&text, MORVA_BIG_INT::RADIX_BINARY, width);
    EXPECT_EQ(text, padded(pattern, width, 1, 2));
    a.convert_to_string(&text, MORVA_BIG_INT::RADIX_DECIMAL, width);
    // Decimal text ignores the width and carries the sign, so the whole value is expected even for
    // a width of zero.
    EXPECT_EQ(text, va.get_str(10));
    a.convert_to_string(&text, MORVA_BIG_INT::RADIX_HEX);
    // Without a width the digits cover get_bit_range(), whose rules are checked in the last test.
    EXPECT_EQ(text, padded(pattern, (a.get_bit_range() + 3) / 4, 4, 16));
  });
}

TEST_F(BigIntGmpTest, Reading) {
  rounds(9, [](ORACLE_OPERANDS& operands, const MORVA_BIG_INT&, const mpz_class& va,
               const MORVA_BIG_INT&, const mpz_class&) {
    // The texts in a base of a power of two are written without a sign, so only the magnitude is
    // used for them.
    mpz_class magnitude = va < 0 ? mpz_class(-va) : va;
    std::string zeros(operands.below(4) == 0 ? operands.below(40) : 0, '0');
    // A width of zero means that none is given. The number then ends up with -1, and its size
    // follows from the length of the text.
    int width = operands.below(2) ? 0 : static_cast<int>(1 + operands.below(9000));
    MORVA_BIG_INT r;
    struct RADIX_CASE {
      MORVA_BIG_INT::RADIX radix;
      int base, bits_per_digit;
    } radixes[] = {{MORVA_BIG_INT::RADIX_HEX, 16, 4},
                   {MORVA_BIG_INT::RADIX_OCTAL, 8, 3},
                   {MORVA_BIG_INT::RADIX_BINARY, 2, 1}};
    for (const RADIX_CASE& c : radixes) {
      std::string text = zeros + magnitude.get_str(c.base);
      if (operands.below(2))
        std::transform(text.begin(), text.end(), text.begin(), ::toupper);
      r.convert_from_string(text, c.radix, width);
      // Leading zeros count towards the size when no width is given. Eight hexadecimal digits are
      // 32 bits, and 32 / 32 + 1 gives two words even if all the digits are zero.
      std::size_t bits = width != 0 ? static_cast<std::size_t>(width)
                                    : text.size() * static_cast<std::size_t>(c.bits_per_digit);
      mpz_class want = magnitude;
      // Binary text is cut at the given width to the bit. The other two bases keep the bits up to
      // the end of the last word, which has_words takes care of.
      if (c.radix == MORVA_BIG_INT::RADIX_BINARY && width != 0)
        want = oracle_low_bits(magnitude, static_cast<std::size_t>(width));
      EXPECT_TRUE(has_words(r, want, bits / 32 + 1, width != 0 ? width : -1)) << text;
    }
    // A plus sign is tried only in front of numbers that are not negative, and the leading zeros
    // come after the sign.
    std::string decimal =
        (va < 0 ? "-" : (operands.below(2) ? "+" : "")) + zeros + magnitude.get_str();
    EXPECT_TRUE(r.convert_from_decimal(decimal));
    EXPECT_TRUE(is_normal(r, va, -1));
    // Decimal text ignores the width: the whole signed value is kept and no width is declared.
    r.convert_from_string(decimal, MORVA_BIG_INT::RADIX_DECIMAL, width);
    EXPECT_TRUE(is_normal(r, va, -1));
    // A stray character stops the reading with the unsigned value so far.
    std::size_t digits = magnitude.get_str().size();
    // The cut may fall before the first digit or after the last one, so the stray character can
    // also come directly after the sign.
    std::size_t cut = operands.below(digits + 1);
    std::string prefix = magnitude.get_str().substr(0, cut);
    // For -12345 cut after two digits the text is "-12x123". The call must report failure and
    // leave 12, without the sign and without the digits behind the stray character.
    EXPECT_FALSE(r.convert_from_decimal((va < 0 ? "-" : "") + prefix + "x" + "123"));
    // An empty prefix is replaced by zero, because mpz_class throws on an empty text.
    EXPECT_TRUE(is_normal(r, prefix.empty() ? mpz_class(0) : mpz_class(prefix), -1));
  });
}

TEST_F(BigIntGmpTest, HexAndOctalTooNarrowDropTheBitsBeyondTheWords) {
  rounds(10, [](ORACLE_OPERANDS& operands, const MORVA_BIG_INT&, const mpz_class& va,
                const MORVA_BIG_INT&, const mpz_class&) {
    mpz_class magnitude = va < 0 ? mpz_class(-va) : va;
    int width = static_cast<int>(1 + operands.below(200));
    // The words are counted as width / 32 + 1, so a width of 32 already gives two. With a width of
    // 40 there are also two words, and bits 40 to 63 of the text are kept although they lie beyond
    // the width.
    std::size_t words = static_cast<std::size_t>(width) / 32 + 1;
    MORVA_BIG_INT r;
    r.convert_from_string(magnitude.get_str(16), MORVA_BIG_INT::RADIX_HEX, width);
    EXPECT_TRUE(has_words(r, magnitude, words, width));
    r.convert_from_string(magnitude.get_str(8), MORVA_BIG_INT::RADIX_OCTAL, width);
    EXPECT_TRUE(has_words(r, magnitude, words, width));
  });
}

TEST_F(BigIntGmpTest, LongDivisionsSplitRecursively) {
  // Divisors of 2500 bits and more take the recursive division; their lengths vary so that
  // the padding to an even block length and the block-by-block walk are both exercised.
  ORACLE_OPERANDS operands(13);
  // Far fewer rounds than elsewhere, since each of them divides numbers of many thousand bits.
  for (int round = 0; round < 60 && !HasFailure(); ++round) {
    std::size_t divisor_bits = 2500 + operands.below(30000);
    mpz_class vb = operands.value(divisor_bits);
    // The dividend is drawn with a length from that of the divisor up to nearly four times as
    // much, so quotients range from very short to about three times the divisor.
    mpz_class va = operands.value(divisor_bits + operands.below(3 * divisor_bits));
    // A zero divisor has to be left out, as GMP does not return from a division by zero.
    if (vb == 0)
      continue;
    MORVA_BIG_INT a = oracle_make(va, oracle_normal_words(va), -1);
    MORVA_BIG_INT b = oracle_make(vb, oracle_normal_words(vb), -1);
    mpz_class quotient, remainder;
    mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), va.get_mpz_t(), vb.get_mpz_t());
    MORVA_BIG_INT q, r;
    EXPECT_TRUE(q.divide(a, b));
    EXPECT_TRUE(is_normal(q, quotient, -1)) << "round " << round;
    EXPECT_TRUE(r.modulus(a, b));
    EXPECT_TRUE(is_normal(r, remainder, -1)) << "round " << round;
  }
}

// a / b and a % b for the four sign combinations of |a| and |b|, in normal form with
// the widths of a and b; failures name the operands.
::testing::AssertionResult divides_with_every_sign(const mpz_class& va, const mpz_class& vb) {
  for (int signs = 0; signs < 4; ++signs) {
    mpz_class x = signs & 1 ? mpz_class(-abs(va)) : mpz_class(abs(va));
    mpz_class y = signs & 2 ? mpz_class(-abs(vb)) : mpz_class(abs(vb));
    MORVA_BIG_INT a = oracle_make(x, oracle_normal_words(x), 300);
    MORVA_BIG_INT b = oracle_make(y, oracle_normal_words(y), 7);
    mpz_class quotient, remainder;
    mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
    MORVA_BIG_INT q, r;
    ::testing::AssertionResult checked = ::testing::AssertionSuccess();
    if (!q.divide(a, b) || !(checked = is_normal(q, quotient, 300)) || !r.modulus(a, b) ||
        !(checked = is_normal(r, remainder, 7)))
      return ::testing::AssertionFailure()
             << "a = " << x.get_str(16) << ", b = " << y.get_str(16) << ": " << checked.message();
  }
  return ::testing::AssertionSuccess();
}

// A random value of exactly `bits` bits (the top one set), sometimes all ones below it.
mpz_class top_bit_value(ORACLE_OPERANDS& operands, std::size_t bits) {
  mpz_class low = operands.below(4) == 0 ? mpz_class(oracle_power_of_two(bits - 1) - 1)
                                         : mpz_class(abs(operands.value(bits - 1)));
  return oracle_power_of_two(bits - 1) + low;
}

TEST_F(BigIntGmpTest, ShortDivisionsOfUpToNineWords) {
  // Operands of up to nine words (magnitudes up to 287 bits): divisors of one and two limbs,
  // with and without the top bit of their top limb set, random dividends, exact multiples
  // and multiples plus the divisor less one.
  const std::size_t sizes[] = {1,   2,   31,  32,  33,  63,  64,  65,  95,  96,  127,
                               128, 129, 160, 191, 192, 193, 224, 255, 256, 257, 287};
  ORACLE_OPERANDS operands(17);
  // -2^287 is the longest magnitude nine words hold; its quotient by -1 needs a tenth word.
  for (std::size_t divisor_bits : {1, 2, 64, 65, 200})
    EXPECT_TRUE(
        divides_with_every_sign(oracle_power_of_two(287), oracle_power_of_two(divisor_bits - 1)));
  for (std::size_t divisor_bits : sizes)
    for (std::size_t dividend_bits : sizes) {
      mpz_class vb = top_bit_value(operands, divisor_bits);
      mpz_class va = top_bit_value(operands, dividend_bits);
      EXPECT_TRUE(divides_with_every_sign(va, vb));
      if (dividend_bits <= divisor_bits)
        continue;
      mpz_class multiple = vb * top_bit_value(operands, dividend_bits - divisor_bits);
      EXPECT_TRUE(divides_with_every_sign(multiple, vb));
      EXPECT_TRUE(divides_with_every_sign(multiple + vb - 1, vb));
    }
}

TEST_F(BigIntGmpTest, DivisionsByOneLimbAgainstTheTopLimb) {
  // Divisors of one limb, with the top bit set (whose top quotient limb, 0 or 1, comes from
  // a comparison) or shifted by a few bits, by dividends of 2 to 12 limbs whose top limb is
  // below, equal to or above the divisor: random low limbs, exact multiples and multiples
  // plus the divisor less one.
  ORACLE_OPERANDS operands(29);
  for (std::size_t shift : {0, 3})
    for (std::size_t limbs = 2; limbs <= 12; ++limbs)
      for (int delta : {-1, 0, 1}) {
        SCOPED_TRACE(std::to_string(limbs) + " limbs by a divisor shifted by " +
                     std::to_string(shift) + ", top limb " + std::to_string(delta));
        mpz_class vb = top_bit_value(operands, 64 - shift);
        mpz_class low = abs(operands.value(64 * (limbs - 1)));
        mpz_class va = (vb + delta) * oracle_power_of_two(64 * (limbs - 1)) + low;
        EXPECT_TRUE(divides_with_every_sign(va, vb));
        mpz_class multiple = va - va % vb;
        EXPECT_TRUE(divides_with_every_sign(multiple, vb));
        EXPECT_TRUE(divides_with_every_sign(multiple + vb - 1, vb));
      }
}

TEST_F(BigIntGmpTest, LongDivisionsAtBlockBoundaries) {
  // Divisors of 80 to 512 limbs take the recursive division. Dividends of twice the length
  // whose top half is below, equal to or above the divisor; lengths that leave a short or a
  // full top block; divisors with the top bit set (read in place) or shifted by a few bits,
  // whose shift spills into one more limb of the dividend or not.
  ORACLE_OPERANDS operands(19);
  for (std::size_t limbs : {80, 81, 96, 127, 128, 160, 250, 256, 384, 512})
    for (std::size_t shift : {0, 5}) {
      SCOPED_TRACE(std::to_string(limbs) + " limbs, shifted by " + std::to_string(shift));
      std::size_t bits = 64 * limbs - shift;
      mpz_class vb = top_bit_value(operands, bits);
      mpz_class low = abs(operands.value(64 * limbs));
      for (int delta : {-1, 0, 1})
        EXPECT_TRUE(
            divides_with_every_sign((vb + delta) * oracle_power_of_two(64 * limbs) + low, vb));
      for (std::size_t extra : {std::size_t(80), limbs - 1, limbs, limbs + 1, limbs + 5,
                                2 * limbs + 1, 2 * limbs + 100})
        for (std::size_t top_shift : {0, 3})
          EXPECT_TRUE(
              divides_with_every_sign(top_bit_value(operands, bits + 64 * extra - top_shift), vb));
    }
}

TEST_F(BigIntGmpTest, LongDivisionsWithCloseLastSteps) {
  // Dividends of 5 to 17 limbs by divisors of 3 to 8: exact multiples, multiples plus the
  // divisor less one, and dividends whose last quotient limb is estimated one too large from
  // the divisor's top two limbs, so that the last step must add the divisor back.
  ORACLE_OPERANDS operands(23);
  for (std::size_t nb = 3; nb <= 8; ++nb)
    for (std::size_t na = nb + 2; na <= 2 * nb + 1; ++na)
      for (std::size_t shift : {0, 7}) {
        SCOPED_TRACE(std::to_string(na) + " by " + std::to_string(nb) + " limbs, shift " +
                     std::to_string(shift));
        std::size_t bits = 64 * nb - shift;
        mpz_class vb = top_bit_value(operands, bits);
        mpz_class multiple = vb * top_bit_value(operands, 64 * (na - nb) + shift);
        EXPECT_TRUE(divides_with_every_sign(multiple, vb));
        EXPECT_TRUE(divides_with_every_sign(multiple + vb - 1, vb));
        // b = high + lower with high's limbs below its top two zero: a = x * b * 2^64 +
        // q0 * high divides to x * 2^64 + q0 - 1, its last estimate q0.
        mpz_class lower_weight = oracle_power_of_two(64 * (nb - 2) - shift);
        mpz_class high = vb - vb % lower_weight;
        mpz_class lower = operands.below(2) ? mpz_class(lower_weight - 1)
                                            : mpz_class(1 + abs(operands.value(64)));
        mpz_class divisor = high + lower;
        mpz_class x = top_bit_value(operands, 64 * (na - nb - 1) + 1);
        mpz_class q0 = top_bit_value(operands, 64);
        EXPECT_TRUE(
            divides_with_every_sign(x * divisor * oracle_power_of_two(64) + q0 * high, divisor));
      }
}

TEST_F(BigIntGmpTest, LongDivisionsByReciprocal) {
  // Divisors and quotients of 4400 limbs and more divide by a reciprocal of the divisor's top
  // limbs, in blocks of the quotient. Divisors about that length and well above it: random,
  // all ones, a power of two, with the top bit set or shifted; quotients just below and at the
  // threshold, of the divisor's length and of three to four times it; dividends whose top
  // limbs are below, equal to or above the divisor; exact multiples and multiples plus the
  // divisor less one, whose remainders lie at either end of a block's final correction.
  ORACLE_OPERANDS operands(31);
  struct SHAPE {
    std::size_t m_divisor, m_quotient;
  };
  const SHAPE shapes[] = {{4400, 4399},  {4400, 4400}, {4401, 4405},
                          {4400, 13205}, {8192, 8192}, {4600, 18000}};
  for (const SHAPE& shape : shapes)
    for (std::size_t shift : {0, 5}) {
      SCOPED_TRACE(std::to_string(shape.m_quotient) + " by " + std::to_string(shape.m_divisor) +
                   " limbs, shifted by " + std::to_string(shift));
      std::size_t bits = 64 * shape.m_divisor - shift;
      std::size_t quotient_bits = 64 * shape.m_quotient;
      mpz_class vb = top_bit_value(operands, bits);
      mpz_class va = vb * top_bit_value(operands, quotient_bits);
      EXPECT_TRUE(divides_with_every_sign(va, vb));
      EXPECT_TRUE(divides_with_every_sign(va + vb - 1, vb));
      EXPECT_TRUE(divides_with_every_sign(top_bit_value(operands, bits + quotient_bits), vb));
    }
  for (std::size_t limbs : {4400, 8192}) {
    SCOPED_TRACE(std::to_string(limbs) + " limbs");
    std::size_t bits = 64 * limbs;
    mpz_class ones = oracle_power_of_two(bits) - 1;
    mpz_class power = oracle_power_of_two(bits - 3);
    mpz_class low = abs(operands.value(bits));
    for (const mpz_class& vb : {ones, power, mpz_class(ones - power)}) {
      for (int delta : {-1, 0, 1})
        EXPECT_TRUE(divides_with_every_sign((vb + delta) * oracle_power_of_two(bits) + low, vb));
      EXPECT_TRUE(divides_with_every_sign(vb * ones + vb - 1, vb));
    }
  }
}

TEST_F(BigIntGmpTest, LongProductsSplitInThree) {
  // Operands from 12,000 to 200,000 bits take the three-way split, recursively at the upper
  // end; equal and unequal lengths, both signs, and runs of equal bits that carry far.
  ORACLE_OPERANDS operands(17);
  for (int round = 0; round < 40 && !HasFailure(); ++round) {
    // Only the last four of the 40 rounds may go up to about 212,000 bits, which keeps the running
    // time in bounds.
    std::size_t bits = 12000 + operands.below(round < 36 ? 40000 : 200000);
    mpz_class va = operands.value(bits);
    // A third of the rounds use equal lengths. In the others the second length lies between half
    // and one and a half times the first.
    mpz_class vb = operands.value(operands.below(3) == 0 ? bits : bits / 2 + operands.below(bits));
    // Equal values in two separate objects test squaring without sharing, while the loop below
    // passes one object twice.
    if (operands.below(4) == 0)
      vb = va;
    MORVA_BIG_INT a = oracle_make(va, oracle_normal_words(va), -1);
    MORVA_BIG_INT b = oracle_make(vb, oracle_normal_words(vb), -1);
    MORVA_BIG_INT r;
    r.multiply(a, b);
    EXPECT_TRUE(is_normal(r, va * vb, -1)) << "round " << round << ", " << bits << " bits";
  }
  // All-ones operands: every evaluation and interpolation step carries through all limbs.
  for (std::size_t bits : {15360u, 15361u, 46080u, 100000u}) {
    mpz_class ones = oracle_power_of_two(bits) - 1;
    MORVA_BIG_INT a = oracle_make(ones, oracle_normal_words(ones), -1), r;
    r.multiply(a, a);
    EXPECT_TRUE(is_normal(r, ones * ones, -1)) << bits << " bits";
  }
}

// A random value of exactly `limbs` 64-bit limbs of magnitude, of either sign.
mpz_class exact_limbs(ORACLE_OPERANDS& operands, std::size_t limbs) {
  mpz_class v = operands.value(64 * limbs);
  v = abs(v);
  mpz_setbit(v.get_mpz_t(), 64 * limbs - 1);
  return operands.below(2) ? -v : v;
}

TEST_F(BigIntGmpTest, LongProductsSplitInFourAndByTransforms) {
  // Limb counts of the operands: about the four-way split (from 520 limbs) with every
  // remainder of the length modulo 4; about the transforms (from 2200 limbs of the shorter
  // operand, or from 1100 when the product has 3080 limbs or more and the longer operand is
  // longer by a 32nd or more); products of 2^k and 3 * 2^k coefficients and one or a few more
  // (the shorter transform, whose top coefficients wrap round and are taken off again) or many
  // more; unbalanced shapes, below the transforms in pieces of the balanced split.
  struct SHAPE {
    std::size_t m_a, m_b;
  };
  const SHAPE shapes[] = {{519, 519},   {520, 520},   {521, 521},   {522, 522},   {523, 523},
                          {1040, 520},  {2199, 2199}, {2200, 2200}, {2201, 2200}, {2200, 2199},
                          {4400, 2200}, {4400, 2199}, {3073, 3072}, {3073, 3073}, {3074, 3073},
                          {3074, 3074}, {4097, 4096}, {4097, 4097}, {4098, 4097}, {4100, 4100},
                          {4400, 4400}, {6145, 6144}, {6145, 6145}, {6200, 6100}, {20000, 2300},
                          {6000, 3000}, {3000, 1500}, {2000, 1000}, {2201, 1100}, {2201, 1099},
                          {1980, 1100}, {1979, 1100}, {1850, 1800}, {1857, 1800}};
  ORACLE_OPERANDS operands(23);
  for (const SHAPE& shape : shapes) {
    mpz_class va = exact_limbs(operands, shape.m_a), vb = exact_limbs(operands, shape.m_b);
    MORVA_BIG_INT a = oracle_make(va, oracle_normal_words(va), -1);
    MORVA_BIG_INT b = oracle_make(vb, oracle_normal_words(vb), -1);
    MORVA_BIG_INT r;
    r.multiply(a, b);
    EXPECT_TRUE(is_normal(r, va * vb, -1)) << shape.m_a << " x " << shape.m_b << " limbs";
    r.multiply(b, a);
    EXPECT_TRUE(is_normal(r, va * vb, -1)) << shape.m_b << " x " << shape.m_a << " limbs";
  }
  // Squares of all-ones operands, whose coefficients are the largest a product can have, of
  // either sign and up to one million bits; and of a random operand with the wrap-round.
  for (std::size_t limbs : {520u, 523u, 2200u, 3073u, 4097u, 16384u}) {
    mpz_class ones = oracle_power_of_two(64 * limbs) - 1;
    if (limbs % 2 == 1)
      ones = -ones;
    MORVA_BIG_INT a = oracle_make(ones, oracle_normal_words(ones), -1), r;
    r.multiply(a, a);
    EXPECT_TRUE(is_normal(r, ones * ones, -1)) << limbs << " limbs";
  }
  mpz_class v = exact_limbs(operands, 4097);
  MORVA_BIG_INT a = oracle_make(v, oracle_normal_words(v), -1), r;
  r.multiply(a, a);
  EXPECT_TRUE(is_normal(r, v * v, -1)) << "square of 4097 limbs";
}

TEST_F(BigIntGmpTest, LongDecimalTextRoundTrips) {
  // Texts long enough for the divide-and-conquer conversions (up to 60000 digits).
  ORACLE_OPERANDS operands(11);
  for (int round = 0; round < 40 && !HasFailure(); ++round) {
    mpz_class value = operands.value(1 + operands.below(200000));
    MORVA_BIG_INT x;
    // The rest of the test is pointless if the text cannot be read, so a failure here ends it at
    // once.
    ASSERT_TRUE(x.convert_from_decimal(value.get_str()));
    EXPECT_TRUE(is_normal(x, value, -1));
    std::string text;
    x.convert_to_decimal(&text);
    // Each direction is compared with GMP by itself, so an error in reading cannot be cancelled
    // out by a matching error in printing.
    EXPECT_EQ(text, value.get_str());
  }
}

TEST_F(BigIntGmpTest, QueriesAndWidths) {
  rounds(12, [](ORACLE_OPERANDS&, const MORVA_BIG_INT& a, const mpz_class& va, const MORVA_BIG_INT&,
                const mpz_class&) {
    // A declared width is the range, whatever the value is. The rules below apply only without
    // one.
    int range = a.get_bit_width();
    if (range == -1) {
      if (va == 0)
        range = 32;
      else if (va < 0)
        range = static_cast<int>(32 * a.get_array_size());
      else
        range = std::max<int>(32, static_cast<int>(mpz_sizeinbase(va.get_mpz_t(), 2)));
    }
    EXPECT_EQ(a.get_bit_range(), range);
    int word0 = 0;
    bool fits = a.cast_to_int(&word0);
    // The lowest word is delivered even if the number does not fit, so a caller has to look at the
    // returned flag.
    EXPECT_EQ(static_cast<std::uint32_t>(word0), a.get_word(0));
    // A declared width alone decides whether the number fits: with a width of 40 even the value 5
    // is reported as not fitting. Without a width it is the number of stored words, so a small
    // value with a redundant word does not fit either.
    EXPECT_EQ(fits, a.get_bit_width() == -1 ? a.get_array_size() == 1 : a.get_bit_width() <= 32);
  });
}

} // namespace
