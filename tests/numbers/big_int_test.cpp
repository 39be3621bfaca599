// MORVA_BIG_INT edge cases by operation: word counts at the sign boundaries, width rules,
// division signs, text forms, selections, and the internal errors.
#include "morva_system_export.h"
#include "morva_test_support.h"

#include <string>

namespace {

using BIG = MORVA_BIG_INT;

// A number read from hexadecimal text in exactly `words` words (the pattern may be negative).
BIG words_of(const std::string& hex, int words, int width = -1) {
  // A width of 32 * words - 1 yields the exact count because width / 32 + 1 words are stored: 3
  // words give width 95, and 95 / 32 + 1 = 3. A width of 96 would add a fourth word and turn a
  // negative pattern into a positive number.
  BIG x(hex, BIG::RADIX_HEX, 32 * words - 1);
  // Reading the text declared 32 * words - 1 as the width, so it is replaced here; the default -1
  // stands for no declared width.
  x.set_bit_width(width);
  return x;
}

BIG decimal(const std::string& text, int width = -1) {
  BIG x;
  // EXPECT_TRUE rather than ASSERT_TRUE, because a fatal assertion cannot be used in a function
  // that returns a value. A stray character is reported and the test goes on with the digits read
  // so far.
  EXPECT_TRUE(x.convert_from_decimal(text)) << text;
  // Reading decimal text declares no width of its own, so the width has to be set after the
  // conversion.
  x.set_bit_width(width);
  return x;
}

std::string text_of(const BIG& x) {
  std::string text;
  x.convert_to_decimal(&text);
  return text;
}

// Value and word count in one comparable text, such as "-2147483648/1".
std::string shape(const BIG& x) {
  // The word count is part of the text because comparison ignores redundant words: 1 in one word
  // and 1 in three words are equal but give "1/1" and "1/3".
  return text_of(x) + "/" + std::to_string(x.get_array_size());
}

class BigIntTest : public MORVA_TEST {};

// Bit 31 of the top word is the sign. An unsigned value with that bit set therefore needs a zero
// word above it: 2147483648u takes two words, 2147483647u just one.
TEST_F(BigIntTest, ConstructionKeepsUnsignedValuesNonNegative) {
  struct CASE {
    BIG number;
    const char* shape;
  } cases[] = {
      {BIG(), "0/1"},
      {BIG(-1), "-1/1"},
      {BIG(static_cast<int>(-2147483647 - 1)), "-2147483648/1"},
      {BIG(2147483648u), "2147483648/2"},
      {BIG(4294967295u), "4294967295/2"},
      {BIG(2147483647u), "2147483647/1"},
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(shape(c.number), c.shape);
    EXPECT_EQ(c.number.get_bit_width(), -1);
  }
}

TEST_F(BigIntTest, AssigningAnUnsignedToALongNumberGivesTheNonNegativeValue) {
  BIG x = decimal("-123456789012345678901234567890");
  // The number must start out longer than the two words assigned below; otherwise no old words
  // would be there to drop.
  ASSERT_GE(x.get_array_size(), 3u);
  x.set_bit_width(40);
  // The old words are those of a negative number, so a leftover one above the new value would
  // change it. The width of 40 must go as well.
  x = 4294967295u;
  EXPECT_EQ(shape(x), "4294967295/2");
  EXPECT_EQ(x.get_bit_width(), -1);
  // The value 1 needs one word; the other two are redundant, and copying has to preserve them
  // along with the width.
  BIG copy(words_of("1", 3, 77));
  EXPECT_EQ(copy.get_bit_width(), 77);
  EXPECT_EQ(copy.get_array_size(), 3u);
  const BIG& alias = copy;
  // Self-assignment through a reference: the words must survive being both source and target.
  copy = alias;
  EXPECT_EQ(copy.get_array_size(), 3u);
}

// These forms work in place and both grow and shrink the number. Negating -2^31 needs a 33rd bit
// and so a second word, while negating 2^31 drops from two words to one. For -2^63 the result has
// 64 bits plus a sign, hence three words.
TEST_F(BigIntTest, IncrementDecrementAndNegationAtTheSignBoundaries) {
  struct CASE {
    const char* start;
    void (BIG::*operation)();
    const char* shape;
  } cases[] = {
      {"2147483647", &BIG::increment, "2147483648/2"},
      {"-1", &BIG::increment, "0/1"},
      {"0", &BIG::decrement, "-1/1"},
      {"-2147483648", &BIG::decrement, "-2147483649/2"},
      {"2147483648", &BIG::decrement, "2147483647/1"},
      {"-2147483648", &BIG::negate, "2147483648/2"},
      {"2147483648", &BIG::negate, "-2147483648/1"},
      {"-9223372036854775808", &BIG::negate, "9223372036854775808/3"},
      {"0", &BIG::negate, "0/1"},
      {"18446744073709551615", &BIG::increment, "18446744073709551616/3"},
  };
  for (const CASE& c : cases) {
    BIG x = decimal(c.start, 9);
    (x.*c.operation)();
    EXPECT_EQ(shape(x), c.shape) << c.start;
    // The in-place forms keep the declared width, even one far too narrow for the value; the
    // two-operand negate in ArithmeticWidths resets it to -1.
    EXPECT_EQ(x.get_bit_width(), 9) << c.start;
  }
}

TEST_F(BigIntTest, ComparisonIgnoresWidthsAndRedundantWords) {
  BIG five = decimal("5", 3), other_five = decimal("5", 70);
  EXPECT_TRUE(five == other_five);
  EXPECT_TRUE(words_of("1", 2) == BIG(1));
  EXPECT_TRUE(words_of("1", 3) == 1);
  // 24 hexadecimal digits fill three words with ones, which is -1 with two redundant sign words.
  EXPECT_TRUE(words_of("FFFFFFFFFFFFFFFFFFFFFFFF", 3) == -1);
  // The single word of -1 is 0xFFFFFFFF, larger than 0x80000000 as a bare pattern, so the signs
  // have to decide before the words do.
  EXPECT_TRUE(BIG(-1) < BIG(2147483648u));
  EXPECT_TRUE(BIG(2147483648u) > 2147483647);
  EXPECT_TRUE(decimal("-100000000000000000000") < -5);
  EXPECT_TRUE(decimal("100000000000000000000") > 4294967295u);
  EXPECT_FALSE(BIG(3) < 3);
  EXPECT_TRUE(BIG(3) <= 3u);
  EXPECT_TRUE(BIG(3) >= 3);
}

// A sum is declared one bit wider than the wider operand, max(8, 12) + 1 = 13, and a product gets
// 8 + 12 = 20. An operand with width -1 leaves the result without one; other negative widths take
// part as plain numbers, so -5 gives -4 for the sum.
TEST_F(BigIntTest, ArithmeticWidths) {
  struct CASE {
    int a_width, b_width, add, multiply;
  } cases[] = {{8, 12, 13, 20},
               {-1, 12, -1, -1},
               {8, -1, -1, -1},
               {0, 0, 1, 0},
               // Widths beyond the int range saturate instead of overflowing.
               {2147483647, 5, 2147483647, 2147483647},
               {-5, -2147483647 - 1, -4, -2147483647 - 1}};
  for (const CASE& c : cases) {
    BIG a = decimal("3", c.a_width), b = decimal("-7", c.b_width), r;
    r.add(a, b);
    EXPECT_EQ(r.get_bit_width(), c.add);
    r.multiply(a, b);
    EXPECT_EQ(r.get_bit_width(), c.multiply);
    // The result still carries the width of the product, so the -1 expected next shows that
    // subtract resets it.
    r.subtract(a, b);
    EXPECT_EQ(r.get_bit_width(), -1);
    r.negate(a);
    EXPECT_EQ(r.get_bit_width(), -1);
  }
  BIG r, positive = decimal("4", 6), negative = decimal("-4", 6);
  // The width survives abs when the operand is non-negative; for a negative operand the result has
  // none.
  r.abs(positive);
  EXPECT_EQ(r.get_bit_width(), 6);
  r.abs(negative);
  EXPECT_EQ(shape(r), "4/1");
  EXPECT_EQ(r.get_bit_width(), -1);
}

TEST_F(BigIntTest, AbsoluteValueOfRedundantWordsIsInNormalForm) {
  // Text keeps the word count of its digits; the absolute value, like all arithmetic, drops
  // the redundant top words.
  BIG padded("000000000000007B", BIG::RADIX_HEX, 0), r;
  // With width 0 the digits set the size: 16 digits are 64 bits, and 64 / 32 + 1 = 3 words.
  ASSERT_EQ(padded.get_array_size(), 3u);
  r.abs(padded);
  int out = 0;
  // The cast doubles as a check of the word count: without a declared width it fails for a number
  // of several words, even if the value is small.
  EXPECT_TRUE(r.cast_to_int(&out));
  EXPECT_EQ(out, 123);
  EXPECT_EQ(shape(r), "123/1");
  // The low byte 0x85 is 133, and 133 - 256 = -123; the remaining bits are sign extension.
  BIG negative_padded = words_of("FFFFFFFFFFFFFFFFFFFFFF85", 3);
  r.abs(negative_padded);
  EXPECT_EQ(shape(r), "123/1");
}

// The operands sit where a carry or sign is easily lost: all 64 bits set, and the most negative
// one- and two-word values, whose magnitudes do not fit the same number of signed words.
TEST_F(BigIntTest, ProductsAreExact) {
  struct CASE {
    const char *a, *b, *product;
  } cases[] = {
      {"18446744073709551615", "18446744073709551615", "340282366920938463426481119284349108225"},
      {"-2147483648", "-2147483648", "4611686018427387904"},
      {"-9223372036854775808", "-1", "9223372036854775808"},
      {"-9223372036854775808", "-9223372036854775808", "85070591730234615865843651857942052864"},
      {"4294967296", "0", "0"},
  };
  for (const CASE& c : cases) {
    BIG r;
    r.multiply(decimal(c.a), decimal(c.b));
    EXPECT_EQ(text_of(r), c.product) << c.a << " * " << c.b;
  }
}

// In each row a = quotient * b + remainder, and a nonzero remainder has the sign of the dividend:
// -7 = -3 * 2 - 1 and 7 = -3 * -2 + 1.
TEST_F(BigIntTest, DivisionTruncatesTowardZero) {
  struct CASE {
    const char *a, *b, *quotient, *remainder;
  } cases[] = {
      {"-7", "2", "-3", "-1"},
      {"7", "-2", "-3", "1"},
      {"-7", "-2", "3", "-1"},
      {"5", "1099511627776", "0", "5"},
      {"-9223372036854775808", "-1", "9223372036854775808", "0"},
      {"340282366920938463463374607431768211456", "18446744073709551616", "18446744073709551616",
       "0"},
      {"0", "-3", "0", "0"},
  };
  for (const CASE& c : cases) {
    BIG a = decimal(c.a, 12), b = decimal(c.b, 4), q, r;
    // Fatal assertions, because a failed division leaves its target as it was and the checks below
    // would compare stale values.
    ASSERT_TRUE(q.divide(a, b));
    ASSERT_TRUE(r.modulus(a, b));
    EXPECT_EQ(text_of(q), c.quotient) << c.a << " / " << c.b;
    EXPECT_EQ(text_of(r), c.remainder) << c.a << " % " << c.b;
    // The quotient takes the declared width of the dividend and the remainder that of the divisor,
    // whatever the values need.
    EXPECT_EQ(q.get_bit_width(), 12);
    EXPECT_EQ(r.get_bit_width(), 4);
  }
}

TEST_F(BigIntTest, DivisionByZeroFailsAndChangesNothing) {
  BIG q = decimal("123456789012345678901234567890", 5);
  EXPECT_FALSE(q.divide(BIG(7), BIG(0)));
  // The divisor is a zero of three words, so recognising zero may not depend on the word count.
  EXPECT_FALSE(q.modulus(BIG(7), words_of("0", 3)));
  EXPECT_EQ(text_of(q), "123456789012345678901234567890");
  EXPECT_EQ(q.get_bit_width(), 5);
}

TEST_F(BigIntTest, PowersAndLogarithms) {
  struct POWER {
    int base, exponent;
    const char* result;
  } powers[] = {{2, 0, "1"},
                {0, 0, "1"},
                {3, -1, "1"},
                {0, 5, "0"},
                {-1, 7, "-1"},
                {-2, 3, "-8"},
                {2, 64, "18446744073709551616"},
                {-3, 41, "-36472996377170786403"}};
  for (const POWER& p : powers) {
    BIG r, base = decimal(std::to_string(p.base), 8);
    // A negative exponent gives 1, as exponent 0 does, and 0^0 is 1 too. The base's width of 8 is
    // not passed on.
    r.exponentiate(base, BIG(p.exponent));
    EXPECT_EQ(text_of(r), p.result) << p.base << "^" << p.exponent;
    EXPECT_EQ(r.get_bit_width(), -1);
  }
  struct LOG {
    const char *operand, *result;
  } logs[] = {{"1", "0"}, {"8", "3"}, {"9", "3"}, {"4294967296", "32"}, {"2147483648", "31"}};
  // The logarithm is rounded down: 9 lies between 2^3 and 2^4 and gives 3.
  for (const LOG& l : logs) {
    BIG r;
    r.log2(decimal(l.operand, 40));
    EXPECT_EQ(text_of(r), l.result) << l.operand;
    EXPECT_EQ(r.get_bit_width(), -1);
  }
  BIG r;
  // This is 2^32 in four words, two of them redundant. The result must come from the highest set
  // bit, not from the word count.
  r.log2(words_of("100000000", 4));
  EXPECT_EQ(text_of(r), "32");
}

// Right shifts round toward negative infinity, unlike division: -3 >> 1 is -2, while -3 / 2 is -1.
// Shifting -1 right leaves -1 for any count because the sign fills in. Left shifts grow as needed,
// but zero stays at one word.
TEST_F(BigIntTest, ShiftsAreArithmeticAndKeepTheWidth) {
  struct CASE {
    const char* start;
    bool left;
    unsigned n;
    const char* shape;
  } cases[] = {
      {"-3", false, 1, "-2/1"},
      {"-1", false, 1, "-1/1"},
      {"-1", false, 1000, "-1/1"},
      {"5", false, 3, "0/1"},
      {"1073741824", true, 1, "2147483648/2"},
      {"-1073741824", true, 1, "-2147483648/1"},
      {"1", true, 64, "18446744073709551616/3"},
      {"-1", true, 31, "-2147483648/1"},
      {"0", true, 5000, "0/1"},
  };
  for (const CASE& c : cases) {
    BIG x = decimal(c.start, 7), r;
    if (c.left)
      r.shift_left(x, c.n);
    else
      r.shift_right(x, c.n);
    EXPECT_EQ(shape(r), c.shape) << c.start << (c.left ? " << " : " >> ") << c.n;
    EXPECT_EQ(r.get_bit_width(), 7);
  }
  // A shift by zero keeps redundant words; by a count held in a number, as by an int.
  BIG padded = words_of("5", 3, 2);
  padded.shift_left(0u);
  EXPECT_EQ(padded.get_array_size(), 3u);
  // A nonzero shift brings the result into normal form: 5 << 2 = 20 drops the two redundant words
  // that the shift by zero kept.
  padded.shift_left(BIG(2));
  EXPECT_EQ(shape(padded), "20/1");
  EXPECT_EQ(padded.get_bit_width(), 2);
  // The count exceeds 64 bits, so it cannot be narrowed to a machine integer first; every bit of
  // 20 is shifted out.
  padded.shift_right(decimal("100000000000000000000000"));
  EXPECT_EQ(shape(padded), "0/1");
}

// The shorter operand is extended with zeros even when negative, so -1 acts as 0xFFFFFFFF below
// two zero words. The result keeps the longer operand's three words, and nand inverts all 96 bits,
// giving -2. The receiver's own width of 5 stays.
TEST_F(BigIntTest, BitwiseOperationsZeroExtendAndKeepTheWords) {
  BIG minus_one(-1), wide = words_of("1", 3), r;
  r.set_bit_width(5);
  r.and_(minus_one, wide);
  EXPECT_EQ(shape(r), "1/3");
  r.or_(minus_one, wide);
  EXPECT_EQ(shape(r), "4294967295/3");
  r.nand(minus_one, wide);
  EXPECT_EQ(shape(r), "-2/3");
  r.not_(BIG(0));
  EXPECT_EQ(shape(r), "-1/1");
  EXPECT_EQ(r.get_bit_width(), 5);
}

TEST_F(BigIntTest, BitSelection) {
  BIG minus_one(-1), r;
  r.set_bit_width(3);
  // The receiver's width before the call limits the index: with width 3, index 5 is refused and
  // index 3 accepted. A failed call leaves that width in place.
  EXPECT_FALSE(r.bit_select(BIG(32), 5));
  EXPECT_EQ(r.get_bit_width(), 3);
  EXPECT_TRUE(r.bit_select(BIG(8), 3));
  EXPECT_EQ(shape(r), "1/1");
  EXPECT_EQ(r.get_bit_width(), 1);
  // The last selection declared a width of 1, which would rule out index 500. Without a width,
  // bits above the stored words read as the sign, here 1.
  r.set_bit_width(-1);
  EXPECT_TRUE(r.bit_select(minus_one, 500));
  EXPECT_EQ(shape(r), "1/1");
  EXPECT_FALSE(r.bit_select(minus_one, -1));
}

// The two indices may come in either order, and the width is their distance plus one. The word
// count is that of the source words touched: bits 200 to 190 lie in words 6 and 5, so 11 bits take
// two words. A selection filling one whole word, such as 31 to 0, can read as negative.
TEST_F(BigIntTest, PartSelection) {
  struct CASE {
    const char* source;
    int i, j;
    const char* shape;
    int width;
  } cases[] = {
      {"281474976710655", 39, 4, "68719476735/2", 36},
      {"281474976710655", 4, 39, "68719476735/2", 36},
      {"-1", 31, 0, "-1/1", 32},
      {"-1", 32, 1, "4294967295/2", 32},
      {"-1", 95, 64, "-1/1", 32},
      {"-1", 200, 190, "2047/2", 11},
  };
  for (const CASE& c : cases) {
    BIG r;
    ASSERT_TRUE(r.bits_select(decimal(c.source), c.i, c.j));
    EXPECT_EQ(shape(r), c.shape) << c.source << "[" << c.i << ":" << c.j << "]";
    EXPECT_EQ(r.get_bit_width(), c.width);
  }
  BIG r;
  r.set_bit_width(3);
  // As with single bits, the receiver's width of 3 limits the lower index: 4 is refused, 3
  // accepted.
  EXPECT_FALSE(r.bits_select(BIG(-1), 10, 4));
  EXPECT_TRUE(r.bits_select(BIG(-1), 10, 3));
  EXPECT_FALSE(r.bits_select(BIG(-1), -2, 3));
  r = BIG(0x1234);
  // Source and receiver are the same number, so bits must be read before they are overwritten:
  // bits 11 to 4 of 0x1234 are 0x23, which is 35.
  EXPECT_TRUE(r.bits_select(r, 11, 4));
  EXPECT_EQ(shape(r), "35/1");
}

// Each operand is cut to its declared width before joining, so -1 in 2 bits and -1 in 3 bits give
// 11111, or 31. For 10 and 255 the result is 10 * 2^8 + 255 = 2815. A total of exactly 32 bits
// fits one word, whose top bit then counts as the sign.
TEST_F(BigIntTest, Concatenation) {
  struct CASE {
    const char* high;
    int high_width;
    const char* low;
    int low_width;
    const char* shape;
  } cases[] = {
      {"10", 4, "255", 8, "2815/1"},
      {"1", 1, "4294967295", 32, "8589934591/2"},
      {"1", 1, "0", 31, "-2147483648/1"},
      {"-1", 2, "-1", 3, "31/1"},
      {"0", 0, "0", 0, "0/1"},
  };
  for (const CASE& c : cases) {
    BIG r;
    ASSERT_TRUE(r.concat(decimal(c.high, c.high_width), decimal(c.low, c.low_width)));
    EXPECT_EQ(shape(r), c.shape) << c.high << " & " << c.low;
    EXPECT_EQ(r.get_bit_width(), c.high_width + c.low_width);
  }
  BIG r(7);
  // Both operands need a non-negative declared width, and the sum of the widths must fit an int. A
  // refused call leaves the receiver at 7.
  EXPECT_FALSE(r.concat(decimal("1", 4), BIG(2)));
  EXPECT_FALSE(r.concat(decimal("1", -5), decimal("1", 4)));
  EXPECT_FALSE(r.concat(decimal("1", 2147483647), decimal("1", 4)));
  EXPECT_EQ(shape(r), "7/1");
}

// Width 0 sizes the number by its digits and declares nothing. Otherwise hexadecimal digits fill
// width / 32 + 1 whole words, so "1FFFFFFFF" at width 8 keeps 32 ones and reads as -1, whereas
// binary text stops at the width: "1010" at width 2 keeps "10". An unknown binary digit counts as
// 0, and decimal text ignores the width.
TEST_F(BigIntTest, ReadingDigitStrings) {
  struct CASE {
    const char* text;
    BIG::RADIX radix;
    int width;
    const char* shape;
    int bit_width;
  } cases[] = {
      {"FFFFFFFF", BIG::RADIX_HEX, 0, "4294967295/2", -1},
      {"FFFFFFFF", BIG::RADIX_HEX, 32, "4294967295/2", 32},
      {"ffffffff", BIG::RADIX_HEX, 31, "-1/1", 31},
      {"1FFFFFFFF", BIG::RADIX_HEX, 8, "-1/1", 8},
      {"1010", BIG::RADIX_BINARY, 2, "2/1", 2},
      {"x1", BIG::RADIX_BINARY, 0, "1/1", -1},
      {"77777777777", BIG::RADIX_OCTAL, 0, "8589934591/2", -1},
      {"37777777777", BIG::RADIX_OCTAL, 0, "4294967295/2", -1},
      {"777", BIG::RADIX_OCTAL, 40, "511/2", 40},
      {"-0012", BIG::RADIX_DECIMAL, 8, "-12/1", -1},
      {"", BIG::RADIX_HEX, 0, "0/1", -1},
      {"", BIG::RADIX_DECIMAL, 0, "0/1", -1},
      {"12", BIG::RADIX_HEX, -1, "18/1", -1},
      {"11", BIG::RADIX_BINARY, -70, "0/1", -70},
  };
  for (const CASE& c : cases) {
    BIG x(c.text, c.radix, c.width);
    EXPECT_EQ(shape(x), c.shape) << c.text;
    EXPECT_EQ(x.get_bit_width(), c.bit_width) << c.text;
  }
}

TEST_F(BigIntTest, ReadingDecimalStopsAtTheFirstStrayCharacter) {
  struct CASE {
    const char* text;
    bool complete;
    const char* value;
  } cases[] = {{"12a", false, "12"}, {"-12a", false, "12"}, {"+", true, "0"},
               {"-", true, "0"},     {"-0", true, "0"},     {"+42", true, "42"},
               {"4 2", false, "4"},  {"--1", false, "0"}};
  for (const CASE& c : cases) {
    // Starting from 99 shows that the old value is replaced even if no digit is read, as with
    // "--1". When reading stops early, the digits so far are kept without the minus sign, so
    // "-12a" leaves 12.
    BIG x(99);
    EXPECT_EQ(x.convert_from_decimal(c.text), c.complete) << c.text;
    EXPECT_EQ(text_of(x), c.value) << c.text;
  }
}

// The digit count is the width divided by the bits per digit, rounded up: 9 bits take three
// hexadecimal digits. Positions above the stored words print as 0 even for negative numbers.
// Decimal output ignores the width; in the other radices a width of zero or less gives empty text.
TEST_F(BigIntTest, PrintingDigitStrings) {
  struct CASE {
    BIG number;
    BIG::RADIX radix;
    int width;
    const char* text;
  } cases[] = {
      {BIG(-1), BIG::RADIX_HEX, 32, "FFFFFFFF"}, {BIG(-1), BIG::RADIX_HEX, 40, "00FFFFFFFF"},
      {BIG(255), BIG::RADIX_HEX, 9, "0FF"},      {BIG(-1), BIG::RADIX_OCTAL, 35, "037777777777"},
      {BIG(5), BIG::RADIX_BINARY, 4, "0101"},    {BIG(-5), BIG::RADIX_DECIMAL, 3, "-5"},
      {BIG(0), BIG::RADIX_DECIMAL, 0, "0"},      {BIG(255), BIG::RADIX_HEX, 0, ""},
      {BIG(255), BIG::RADIX_BINARY, -8, ""},
  };
  for (const CASE& c : cases) {
    std::string text = "old";
    c.number.convert_to_string(&text, c.radix, c.width);
    EXPECT_EQ(text, c.text);
  }
  std::string text;
  // Without a width argument the number's own range is used: 32 bits for 255, so eight digits, and
  // the declared 12 bits for -1 below, so three.
  BIG(255).convert_to_string(&text, BIG::RADIX_HEX);
  EXPECT_EQ(text, "000000FF");
  BIG(255).convert_to_string(&text, BIG::RADIX_BINARY);
  EXPECT_EQ(text.size(), 32u);
  decimal("-1", 12).convert_to_string(&text, BIG::RADIX_HEX);
  EXPECT_EQ(text, "FFF");
}

TEST_F(BigIntTest, QueriesOfWidthAndRange) {
  struct CASE {
    BIG number;
    int range;
    bool fits;
  } cases[] = {
      {BIG(0), 32, true},
      {words_of("0", 3), 32, false},
      {BIG(-1), 32, true},
      {decimal("-4294967296"), 64, false},
      {decimal("4294967296"), 33, false},
      {decimal("4294967296", 32), 32, true},
      {decimal("7", 33), 33, false},
      {decimal("7", 0), 0, true},
  };
  // A declared width is the range, whatever the value. Without one, 2^32 counts 33 bits, -2^32 the
  // 64 bits of its two words, and zero 32 bits even in three words. The cast succeeds for a
  // declared width of at most 32, or for a single word if none is declared.
  for (const CASE& c : cases) {
    int out = -99;
    EXPECT_EQ(c.number.get_bit_range(), c.range) << text_of(c.number);
    EXPECT_EQ(c.number.cast_to_int(&out), c.fits) << text_of(c.number);
    // The low word is stored even when the cast reports failure; -99 would remain if it were not.
    EXPECT_EQ(static_cast<std::uint32_t>(out), c.number.get_word(0));
  }
  EXPECT_TRUE(words_of("0", 3).is_zero());
  // Zero counts as positive, so a shift by zero meets its precondition, while log2 needs a
  // separate test for zero.
  EXPECT_TRUE(BIG(0).is_positive());
  EXPECT_TRUE(BIG(6).is_even());
  EXPECT_TRUE(BIG(-3).is_odd());
}

TEST_F(BigIntTest, BrokenPreconditionsAreInternalErrors) {
  BIG x(5), r;
  std::string* no_output = nullptr;
  // The second argument is the text of the violated condition, so rewording a check in the
  // implementation means changing it here too.
  EXPECT_INTERNAL_ERROR(x.shift_left(BIG(-1)), "n.is_positive()");
  EXPECT_INTERNAL_ERROR(x.shift_right(x, BIG(-3)), "n.is_positive()");
  EXPECT_INTERNAL_ERROR(r.log2(BIG(0)), "!operand.is_zero() && operand.is_positive()");
  EXPECT_INTERNAL_ERROR(r.log2(BIG(-4)), "!operand.is_zero() && operand.is_positive()");
  EXPECT_INTERNAL_ERROR(x.convert_to_decimal(no_output), "output != NULL");
  EXPECT_INTERNAL_ERROR(x.convert_to_string(no_output, BIG::RADIX_HEX), "output != NULL");
}

TEST_F(BigIntTest, InternalErrorsNameTheUnitWhicheverFileFindsThem) {
  BIG x(5), r;
  std::string* no_output = nullptr;
  // The handler is switched so that a report throws, and the earlier one is kept for the last line
  // of the test. The checks in between are non-fatal because an ASSERT would return early and skip
  // restoring it.
  MSG_INTERNAL_ERROR::HANDLER previous = MSG_INTERNAL_ERROR::throw_on_report();
  // Runs a statement and returns the source name carried by the exception. The explicit return
  // type lets both return statements yield a std::string, copied before the exception object is
  // gone.
  auto source_of = [](auto statement) -> std::string {
    try {
      statement();
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
      return e.source;
    }
    // Reached when nothing was thrown; the text matches no expected name, so the comparison fails
    // with a readable message.
    return "no internal error";
  };
  EXPECT_EQ(source_of([&] { r.log2(BIG(0)); }), "morva_big_int.cpp");
  EXPECT_EQ(source_of([&] { x.shift_left(BIG(-1)); }), "morva_big_int.cpp");
  EXPECT_EQ(source_of([&] { x.convert_to_decimal(no_output); }), "morva_big_int.cpp");
  MSG_INTERNAL_ERROR::set_handler(previous);
}

} // namespace
