//------------------------------------------------------------------------------
// morva_big_int.h
// Arbitrary-precision signed integers for HDL literals and constant expressions.
//------------------------------------------------------------------------------
#pragma once

#include "morva_big_int_arith.h"
#include "morva_big_int_limbs.h"
#include "morva_export.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

/// Marks the private steps only the library's own units call: hidden from the export table,
/// so calls between them are direct and can be inlined.
#if defined(__GNUC__) && !defined(_WIN32)
#define MORVA_BIG_INT_LOCAL __attribute__((visibility("hidden")))
#else
#define MORVA_BIG_INT_LOCAL
#endif

/// An arbitrary-precision two's-complement integer with an optional declared bit width.
///
/// Invariants:
///  - the value is the two's-complement reading of the stored 32-bit words, word 0 least
///    significant; the sign is bit 31 of the top word; the value never depends on the width;
///  - a number always stores at least one word;
///  - up to LOCAL_WORDS (five) words may live in `m_local_array`; a number that once needed
///    more owns one heap array of `m_allocated_count` words, which `m_number_array_begin`
///    points to whenever it does not point to `m_local_array`; shrinking only moves
///    `m_number_array_end`, so a short number may still live in its heap array;
///  - every storage holds at least LOCAL_WORDS words (a heap array is only ever made for more
///    than the storage held), so the inline paths store all five words of a result of up to
///    five words without a capacity check;
///  - a result that fits the storage's capacity (LOCAL_WORDS, or `m_allocated_count`) is
///    written into it: no heap traffic; growth beyond the capacity reallocates to the exact
///    new count;
///  - numbers never share storage; the destructor frees the heap array;
///  - arithmetic results are in normal form (no redundant top word: all zeros over a word with
///    bit 31 clear, or all ones over a word with bit 31 set); results of bitwise operations,
///    selections, concatenation and text reading keep the word count they were built with and
///    read as negative when bit 31 of their top word is set;
///  - `m_bit_width` is -1 (no declared width) or the width each operation sets by its rule.
///
/// Where an operation needs more words of an operand than it stores, the missing words are
/// the operand's sign extension, except in the bitwise operations (missing words are zero)
/// and when printing in radix 16, 8 and 2 (missing words print as zeros).
///
/// Hexadecimal and octal text read with a declared width too small for its digits: the
/// number holds (width / 32) + 1 words and the bits of digits that fall beyond those words
/// are dropped; nothing is ever written outside the number's words. Characters that are not
/// digits of the radix count as the digit 0 in those two radices (binary text counts only
/// '1' as a one). A negative width reads into a single word (hexadecimal and octal) or reads
/// no character (binary).
///
/// Indexes and widths that no bit pattern can have (negative selection indexes, negative
/// operand widths of `concat`) make the selection fail instead of reading outside the words.
///
/// Numbers of one or two words are handled by inline paths; sums, differences, order and
/// shifts of numbers of up to four words run inline in the caller over one pair of 64-bit
/// limbs, storing all five words a result may need; sums of numbers of up to five words take
/// tight paths over two or three limbs; products of numbers of up to 18 words are fixed-shape
/// products of their magnitudes (in registers for numbers of up to five words, else read in
/// place when they are not negative); numbers of up to five words (a 128-bit magnitude and
/// its sign) never touch the heap. Sums of longer numbers
/// of the same word count are formed straight in the storage when it holds them, shifts of
/// longer numbers in normal form by one word loop per direction that sizes the result
/// exactly. Longer numbers go through 64-bit limb kernels (schoolbook, Karatsuba, Toom-3,
/// Toom-4 and number-theoretic-transform multiplication, word-based long and recursive
/// division, chunked and divide-and-conquer decimal conversion).
class MORVA_EXPORT MORVA_BIG_INT {
public:
  /// The radix of text conversion.
  enum RADIX { RADIX_HEX = 0, RADIX_DECIMAL = 1, RADIX_OCTAL = 2, RADIX_BINARY = 3 };

  //----------------------------------------------------------------------------------------
  // Construction and assignment
  //----------------------------------------------------------------------------------------

  /// The value 0 in one word, no declared width.
  MORVA_BIG_INT() : m_bit_width(-1), m_local_array{0, 0, 0, 0, 0}, m_allocated_count(0) {
    m_number_array_begin = m_local_array;
    m_number_array_end = m_local_array + 1;
  }
  /// A copy of `other`: its width and its words, in this number's own storage.
  MORVA_BIG_INT(const MORVA_BIG_INT& other) : MORVA_BIG_INT() { assign(other); }
  /// One word holding `value`.
  MORVA_BIG_INT(int value) : MORVA_BIG_INT() { m_local_array[0] = static_cast<WORD>(value); }
  /// The non-negative `value`: one word, plus a zero word on top when bit 31 is set.
  MORVA_BIG_INT(unsigned int value) : MORVA_BIG_INT() { assign(value); }
  /// As `convert_from_string(text, radix, width)`.
  MORVA_BIG_INT(const std::string& text, RADIX radix, int width);
  /// Frees the heap array.
  ~MORVA_BIG_INT() {
    if (m_number_array_begin != m_local_array)
      delete[] m_number_array_begin;
  }

  /// Copies the width and the words of `other`.
  void assign(const MORVA_BIG_INT& other);
  /// One word holding `value`; no declared width.
  void assign(int value) {
    set_word_count_discarding(1)[0] = static_cast<WORD>(value);
    m_bit_width = -1;
  }
  /// The non-negative `value` (two words when bit 31 is set); no declared width.
  void assign(unsigned int value) {
    set_small_value(static_cast<std::int64_t>(value));
    m_bit_width = -1;
  }
  /// As `assign(other)`.
  const MORVA_BIG_INT& operator=(const MORVA_BIG_INT& other) {
    assign(other);
    return *this;
  }
  /// As `assign(value)`.
  const MORVA_BIG_INT& operator=(int value) {
    assign(value);
    return *this;
  }
  /// As `assign(value)`.
  const MORVA_BIG_INT& operator=(unsigned int value) {
    assign(value);
    return *this;
  }

  //----------------------------------------------------------------------------------------
  // Declared width
  //----------------------------------------------------------------------------------------

  /// The declared width in bits, -1 when there is none.
  int get_bit_width() const { return m_bit_width; }
  /// Sets the declared width; the value is unchanged.
  void set_bit_width(int width) { m_bit_width = width; }

  //----------------------------------------------------------------------------------------
  // Queries
  //----------------------------------------------------------------------------------------

  /// Every stored word is 0.
  bool is_zero() const;
  /// Bit 31 of the top word is clear (0 counts as positive).
  bool is_positive() const { return !is_negative(); }
  /// Bit 31 of the top word is set.
  bool is_negative() const { return (back() >> 31) != 0; }
  /// Bit 0 is clear.
  bool is_even() const { return (m_number_array_begin[0] & 1u) == 0; }
  /// Bit 0 is set.
  bool is_odd() const { return !is_even(); }
  /// Stores word 0 in `*out`; false when the declared width exceeds 32 or, without declared
  /// width, when the number has more than one word.
  bool cast_to_int(int* out) const;
  /// The declared width; without one: 32 for zero, 32 per word for a negative number, the
  /// significant bits (at least 32) for a positive number.
  int get_bit_range() const;

  //----------------------------------------------------------------------------------------
  // Word access
  //----------------------------------------------------------------------------------------

  /// The number of stored words.
  std::size_t get_array_size() const {
    return static_cast<std::size_t>(m_number_array_end - m_number_array_begin);
  }
  /// The top (most significant) stored word.
  std::uint32_t back() const { return m_number_array_end[-1]; }
  /// Word `index`, or the sign extension word beyond the stored words.
  std::uint32_t get_word(std::size_t index) const {
    return index < get_array_size() ? m_number_array_begin[index] : sign_word();
  }

  //----------------------------------------------------------------------------------------
  // Comparison (values only; widths do not matter)
  //----------------------------------------------------------------------------------------

  /// Equal values.
  MORVA_BIG_INT_ALWAYS_INLINE bool operator==(const MORVA_BIG_INT& other) const {
    if (is_small() && other.is_small())
      return small_value() == other.small_value();
    if (is_pair() && other.is_pair())
      return morva_pair_equal(pair(), other.pair());
    return compare(other) == 0;
  }
  /// Equal values.
  bool operator==(int other) const { return compare_small(other) == 0; }
  /// Equal values.
  bool operator==(unsigned int other) const { return compare_small(other) == 0; }
  /// Different values.
  bool operator!=(const MORVA_BIG_INT& other) const { return !(*this == other); }
  /// Different values.
  bool operator!=(int other) const { return !(*this == other); }
  /// Different values.
  bool operator!=(unsigned int other) const { return !(*this == other); }
  /// This value is less than `other`.
  MORVA_BIG_INT_ALWAYS_INLINE bool operator<(const MORVA_BIG_INT& other) const {
    if (is_small() && other.is_small())
      return small_value() < other.small_value();
    if (is_pair() && other.is_pair())
      return morva_pair_less(pair(), other.pair());
    return compare(other) < 0;
  }
  /// This value is less than `other`.
  bool operator<(int other) const { return compare_small(other) < 0; }
  /// This value is less than `other`.
  bool operator<(unsigned int other) const { return compare_small(other) < 0; }
  /// This value is greater than `other`.
  bool operator>(const MORVA_BIG_INT& other) const { return other < *this; }
  /// This value is greater than `other`.
  bool operator>(int other) const { return compare_small(other) > 0; }
  /// This value is greater than `other`.
  bool operator>(unsigned int other) const { return compare_small(other) > 0; }
  /// This value is at most `other`.
  bool operator<=(const MORVA_BIG_INT& other) const { return !(other < *this); }
  /// This value is at most `other`.
  bool operator<=(int other) const { return compare_small(other) <= 0; }
  /// This value is at most `other`.
  bool operator<=(unsigned int other) const { return compare_small(other) <= 0; }
  /// This value is at least `other`.
  bool operator>=(const MORVA_BIG_INT& other) const { return !(*this < other); }
  /// This value is at least `other`.
  bool operator>=(int other) const { return compare_small(other) >= 0; }
  /// This value is at least `other`.
  bool operator>=(unsigned int other) const { return compare_small(other) >= 0; }

  //----------------------------------------------------------------------------------------
  // Arithmetic (results in normal form; this number may be an operand)
  //----------------------------------------------------------------------------------------

  /// Adds 1; the width is unchanged.
  void increment();
  /// Subtracts 1; the width is unchanged.
  void decrement();
  /// this = -this; the width is unchanged.
  void negate();
  /// this = -a; no declared width.
  void negate(const MORVA_BIG_INT& a);
  /// this = |a| in normal form: a's value with a's width when a is not negative, else -a
  /// without width.
  void abs(const MORVA_BIG_INT& a);
  /// this = a + b; width: the larger plus 1, or -1 when either has none (widths saturate at
  /// INT_MAX instead of overflowing).
  MORVA_BIG_INT_ALWAYS_INLINE void add(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
    if (a.is_small() && b.is_small()) {
      int width = add_width(a.m_bit_width, b.m_bit_width);
      std::int64_t x = a.small_value(), y = b.small_value(), sum;
      if (morva_add_overflow_i64(x, y, &sum))
        set_overflowed_value(static_cast<std::uint64_t>(sum), x < 0);
      else
        set_small_value(sum);
      m_bit_width = width;
      return;
    }
    if (a.is_pair() && b.is_pair()) {
      int width = add_width(a.m_bit_width, b.m_bit_width);
      set_pair_sum<false>(a, b);
      m_bit_width = width;
      return;
    }
    if (a.is_local_sized() && b.is_local_sized())
      add_pairs(a, b);
    else
      add_slow(a, b);
  }
  /// this = a - b; no declared width.
  MORVA_BIG_INT_ALWAYS_INLINE void subtract(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
    if (a.is_small() && b.is_small()) {
      std::int64_t x = a.small_value(), y = b.small_value(), difference;
      if (morva_sub_overflow_i64(x, y, &difference))
        set_overflowed_value(static_cast<std::uint64_t>(difference), x < 0);
      else
        set_small_value(difference);
      m_bit_width = -1;
      return;
    }
    if (a.is_pair() && b.is_pair()) {
      set_pair_sum<true>(a, b);
      m_bit_width = -1;
      return;
    }
    if (a.is_local_sized() && b.is_local_sized())
      subtract_pairs(a, b);
    else
      subtract_slow(a, b);
  }
  /// this = a * b; width: the sum of the widths (saturating at the int range), or -1 when
  /// either has none.
  MORVA_BIG_INT_ALWAYS_INLINE void multiply(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
    if (a.is_small() && b.is_small()) {
      int width = multiply_width(a.m_bit_width, b.m_bit_width);
      std::uint64_t high;
      std::uint64_t low = morva_mul_i64(a.small_value(), b.small_value(), &high);
      set_wide_value(low, high);
      m_bit_width = width;
      return;
    }
    if (a.is_local_sized() && b.is_local_sized())
      multiply_short(a, b);
    else if (a.is_short() && b.is_short())
      multiply_short_limbs(a, b);
    else
      multiply_slow(a, b);
  }
  /// this = a / b truncated toward zero, with a's width; false (nothing changes) when b is 0.
  bool divide(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
    if (a.is_small() && b.is_small()) {
      std::int64_t x = a.small_value(), y = b.small_value();
      if (y == 0)
        return false;
      if (x != INT64_MIN || y != -1) {
        int width = a.m_bit_width;
        set_small_value(x / y);
        m_bit_width = width;
        return true;
      }
    }
    return divide_slow(a, b);
  }
  /// this = a - b * (a / b), the sign of a, with b's width; false (nothing changes) when b is 0.
  bool modulus(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
    if (a.is_small() && b.is_small()) {
      std::int64_t x = a.small_value(), y = b.small_value();
      if (y == 0)
        return false;
      int width = b.m_bit_width;
      set_small_value(y == -1 ? 0 : x % y);
      m_bit_width = width;
      return true;
    }
    return modulus_slow(a, b);
  }
  /// this = a to the power b for b at least 1, else 1; no declared width.
  void exponentiate(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b);
  /// this = the index of the highest 1 bit of the positive non-zero a; no declared width.
  void log2(const MORVA_BIG_INT& operand);

  //----------------------------------------------------------------------------------------
  // Bitwise (as many words as the longer operand, missing words zero; width unchanged;
  // not brought to normal form)
  //----------------------------------------------------------------------------------------

  /// this = the inverted words of a.
  void not_(const MORVA_BIG_INT& a);
  /// this = a | b.
  void or_(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b);
  /// this = a & b.
  void and_(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b);
  /// this = a ^ b.
  void xor_(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b);
  /// this = ~(a | b).
  void nor(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b);
  /// this = ~(a & b).
  void nand(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b);
  /// this = ~(a ^ b).
  void xnor(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b);

  //----------------------------------------------------------------------------------------
  // Shifts (a shift by one or more bits brings the result to normal form; by 0 bits it
  // changes nothing; right shifts are arithmetic)
  //----------------------------------------------------------------------------------------

  /// Doubles the value; the width is unchanged.
  void shift_left() { shift_left_by(*this, 1, m_bit_width); }
  /// Halves the value, rounding toward minus infinity; the width is unchanged.
  void shift_right() { shift_right_by(*this, 1, m_bit_width); }
  /// Shifts left by `n` bits; the width is unchanged.
  void shift_left(unsigned int n) { shift_left_by(*this, n, m_bit_width); }
  /// Shifts right by `n` bits; the width is unchanged.
  void shift_right(unsigned int n) { shift_right_by(*this, n, m_bit_width); }
  /// this = a shifted left by `n` bits, with a's width.
  void shift_left(const MORVA_BIG_INT& a, unsigned int n) { shift_left_by(a, n, a.m_bit_width); }
  /// this = a shifted right by `n` bits, with a's width.
  void shift_right(const MORVA_BIG_INT& a, unsigned int n) { shift_right_by(a, n, a.m_bit_width); }
  /// Shifts left by the count `n`, which must not be negative; the width is unchanged.
  void shift_left(const MORVA_BIG_INT& n) { shift_left_by(*this, count_of(n), m_bit_width); }
  /// Shifts right by the count `n`, which must not be negative; the width is unchanged.
  void shift_right(const MORVA_BIG_INT& n) { shift_right_by(*this, count_of(n), m_bit_width); }
  /// this = a shifted left by the count `n`, with a's width.
  void shift_left(const MORVA_BIG_INT& a, const MORVA_BIG_INT& n) {
    shift_left_by(a, count_of(n), a.m_bit_width);
  }
  /// this = a shifted right by the count `n`, with a's width.
  void shift_right(const MORVA_BIG_INT& a, const MORVA_BIG_INT& n) {
    shift_right_by(a, count_of(n), a.m_bit_width);
  }

  //----------------------------------------------------------------------------------------
  // Selection and concatenation (not brought to normal form)
  //----------------------------------------------------------------------------------------

  /// this = bit `index` of a, width 1; false (nothing changes) when this number's declared
  /// width is less than `index` or `index` is negative.
  bool bit_select(const MORVA_BIG_INT& a, int index);
  /// this = bits min(i, j) up to max(i, j) of a moved down to bit 0, width |i - j| + 1; false
  /// (nothing changes) when this number's declared width is less than min(i, j) or an index
  /// is negative.
  bool bits_select(const MORVA_BIG_INT& a, int i, int j);
  /// this = the bits of `high` (its width) placed above the bits of `low` (its width); false
  /// (nothing changes) when either width is -1, negative, or their sum exceeds the int range.
  bool concat(const MORVA_BIG_INT& high, const MORVA_BIG_INT& low);

  //----------------------------------------------------------------------------------------
  // Text conversion
  //----------------------------------------------------------------------------------------

  /// Reads the digit string `text` (no prefix, sign or separator; decimal may have a sign);
  /// `width` 0 means no declared width. Decimal text never takes a width.
  void convert_from_string(const std::string& text, RADIX radix, int width);
  /// Reads an optionally signed decimal text; false at the first character that is not a
  /// digit, leaving the unsigned value of the digits before it.
  bool convert_from_decimal(const std::string& text);
  /// Replaces `*out` by the lowest `width` bits in radix 16, 8 or 2 (digits beyond the stored
  /// words are '0'), or by the signed decimal text.
  void convert_to_string(std::string* out, RADIX radix, int width) const;
  /// As `convert_to_string(out, radix, get_bit_range())`.
  void convert_to_string(std::string* out, RADIX radix) const {
    convert_to_string(out, radix, get_bit_range());
  }
  /// Replaces `*out` by the signed decimal text: no leading zeros, no '+'.
  void convert_to_decimal(std::string* out) const;

private:
  using WORD = std::uint32_t;
  // Five words take no more room than four beside the other members, and hold every sum and
  // product of two 64-bit magnitudes.
  static constexpr std::size_t LOCAL_WORDS = 5;
  // Numbers of up to this many words take the tight paths over one pair of 64-bit limbs.
  static constexpr std::ptrdiff_t PAIR_WORDS = 4;
  // Numbers of up to this many words (four limbs) take the fixed shifts.
  static constexpr std::ptrdiff_t FIXED_SHIFT_WORDS = 8;
  // Products of numbers of up to this many words (magnitudes of up to nine 64-bit limbs, such
  // as 512-bit values with their sign word) take fixed-shape products.
  static constexpr std::size_t SHORT_WORDS = 18;

  // Widths of sums and products; a width beyond the int range saturates at its end.
  static int saturated_width(std::int64_t width) {
    return width > INT32_MAX ? INT32_MAX
                             : (width < INT32_MIN ? INT32_MIN : static_cast<int>(width));
  }
  static int add_width(int a, int b) {
    return (a == -1 || b == -1) ? -1 : saturated_width(std::int64_t(a > b ? a : b) + 1);
  }
  static int multiply_width(int a, int b) {
    return (a == -1 || b == -1) ? -1 : saturated_width(std::int64_t(a) + b);
  }

  // One or two words: the value fits a signed 64-bit integer.
  bool is_small() const { return m_number_array_end - m_number_array_begin <= 2; }
  std::int64_t small_value() const {
    if (m_number_array_end - m_number_array_begin == 1)
      return static_cast<std::int32_t>(m_number_array_begin[0]);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(m_number_array_begin[0]) |
                                     static_cast<std::uint64_t>(m_number_array_begin[1]) << 32);
  }
  // Stores `value` in normal form (one or two words).
  void set_small_value(std::int64_t value) {
    bool one_word = value == static_cast<std::int32_t>(value);
    WORD* words = set_word_count_discarding(one_word ? 1 : 2);
    words[0] = static_cast<WORD>(value);
    if (!one_word)
      words[1] = static_cast<WORD>(static_cast<std::uint64_t>(value) >> 32);
  }
  // Stores the 65-bit value whose low 64 bits are `low`, of the given sign: three words.
  void set_overflowed_value(std::uint64_t low, bool negative) {
    WORD* words = set_word_count_discarding(3);
    words[0] = static_cast<WORD>(low);
    words[1] = static_cast<WORD>(low >> 32);
    words[2] = negative ? ~WORD(0) : WORD(0);
  }
  // Stores the two's-complement 128-bit value (high, low) in normal form (one to four words).
  void set_wide_value(std::uint64_t low, std::uint64_t high) {
    if (high == static_cast<std::uint64_t>(static_cast<std::int64_t>(low) >> 63)) {
      set_small_value(static_cast<std::int64_t>(low));
      return;
    }
    // Three words when the top word is the sign extension of the third, else four.
    WORD third = static_cast<WORD>(high), top = static_cast<WORD>(high >> 32);
    bool three = top == ((third >> 31) ? ~WORD(0) : WORD(0));
    WORD* words = set_word_count_discarding(three ? 3 : 4);
    words[0] = static_cast<WORD>(low);
    words[1] = static_cast<WORD>(low >> 32);
    words[2] = third;
    if (!three)
      words[3] = top;
  }
  // The words the current storage can hold.
  std::size_t capacity() const {
    return m_number_array_begin == m_local_array ? LOCAL_WORDS : m_allocated_count;
  }
  // Storage for a result of n words: this number's own when it holds them, else a new
  // array; commit_storage then makes it the number's words. As result_words and
  // commit_result, with the common case inline.
  WORD* storage_for(std::size_t n) {
    return n <= capacity() ? m_number_array_begin : result_words(n);
  }
  void commit_storage(WORD* words, std::size_t n) {
    if (words == m_number_array_begin)
      m_number_array_end = words + n;
    else
      commit_result(words, n);
  }
  // Sets the word count to n without keeping the words and returns them. Within the capacity
  // only the end moves; beyond it the words go to an exact heap array.
  WORD* set_word_count_discarding(std::size_t n) {
    if (n <= capacity()) {
      m_number_array_end = m_number_array_begin + n;
      return m_number_array_begin;
    }
    return grow_discarding(n);
  }
  WORD sign_word() const { return is_negative() ? ~WORD(0) : WORD(0); }
  // Three-way comparison with a value that fits 64 bits.
  int compare_small(std::int64_t other) const {
    if (!is_small())
      return compare_wide(other);
    std::int64_t self = small_value();
    return self < other ? -1 : (self > other ? 1 : 0);
  }

  // Storage (morva_big_int.cpp).
  WORD* grow_discarding(std::size_t n);
  MORVA_BIG_INT_LOCAL WORD* result_words(std::size_t n);
  MORVA_BIG_INT_LOCAL void commit_result(WORD* words, std::size_t n);
  MORVA_BIG_INT_LOCAL void resize(std::size_t n);
  MORVA_BIG_INT_LOCAL void resize_and_zero(std::size_t n);
  MORVA_BIG_INT_LOCAL void push_back(WORD word);
  MORVA_BIG_INT_LOCAL void auto_resize();
  MORVA_BIG_INT_LOCAL void copy_words(const MORVA_BIG_INT& other);
  MORVA_BIG_INT_LOCAL std::size_t magnitude_limbs(std::uint64_t* limbs) const;
  MORVA_BIG_INT_LOCAL void set_magnitude(const std::uint64_t* limbs, std::size_t count,
                                         bool negative);
  MORVA_BIG_INT_LOCAL int find_significant_bits() const;
  template <std::size_t COUNT>
  MORVA_BIG_INT_LOCAL void set_signed_limbs(const std::uint64_t (&limbs)[COUNT]);
  template <std::size_t COUNT>
  MORVA_BIG_INT_LOCAL void set_grown_limbs(std::array<std::uint64_t, COUNT> limbs,
                                           std::size_t keep);
  template <std::size_t NX, std::size_t NY>
  MORVA_BIG_INT_LOCAL void set_fixed_product(const void* x, const void* y, bool negative);
  template <std::size_t COUNT, bool ANY_TOP>
  MORVA_BIG_INT_LOCAL void set_product_limbs(std::uint64_t (&limbs)[COUNT + 1], bool negative);
  MORVA_BIG_INT_LOCAL void set_one_limb_product(std::uint64_t x, std::uint64_t y, bool negative);
  template <std::size_t MAX_LIMBS>
  MORVA_BIG_INT_LOCAL void set_magnitude_product(const void* longer, std::size_t long_count,
                                                 const void* shorter, std::size_t short_count,
                                                 bool negative);
  MORVA_BIG_INT_LOCAL void set_short_product(std::uint64_t* limbs, std::size_t count,
                                             bool negative);

  // Out-of-line paths.
  int compare(const MORVA_BIG_INT& other) const;
  int compare_wide(std::int64_t other) const;
  // The tight paths of numbers of up to four words (two limbs).
  bool is_pair() const { return m_number_array_end - m_number_array_begin <= PAIR_WORDS; }
  // The value of a number of up to PAIR_WORDS words.
  MORVA_BIG_INT_ALWAYS_INLINE MORVA_LIMB_PAIR pair() const {
    return morva_load_stored_pair(m_number_array_begin, get_array_size());
  }
  // Stores a value of three limbs that fits five words, in normal form: all five words go to
  // the storage, which always holds them, and the end is set after.
  MORVA_BIG_INT_ALWAYS_INLINE void set_local_limbs(const MORVA_LIMB (&limbs)[3]) {
    std::size_t keep = morva_local_words(limbs);
    WORD* words = m_number_array_begin;
    std::memcpy(words, &limbs[0], sizeof limbs[0]);
    std::memcpy(words + 2, &limbs[1], sizeof limbs[1]);
    words[4] = static_cast<WORD>(limbs[2]);
    m_number_array_end = words + keep;
  }
  // this = a + b (a - b when SUBTRACT) for operands of up to PAIR_WORDS words; the width is
  // left to the caller.
  template <bool SUBTRACT>
  MORVA_BIG_INT_ALWAYS_INLINE void set_pair_sum(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
    MORVA_LIMB sum[3];
    morva_pair_sum<SUBTRACT>(a.pair(), b.pair(), sum);
    set_local_limbs(sum);
  }
  // Up to LOCAL_WORDS words: the numbers that live in the inline array when they can.
  bool is_local_sized() const {
    return m_number_array_end - m_number_array_begin <= std::ptrdiff_t(LOCAL_WORDS);
  }
  void add_pairs(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b);
  void subtract_pairs(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b);
  // Products of numbers of up to SHORT_WORDS words: fixed-shape products of their magnitudes;
  // those of up to LOCAL_WORDS words in registers (multiply_short), longer ones by the limb
  // table (multiply_short_limbs).
  bool is_short() const {
    return m_number_array_end - m_number_array_begin <= std::ptrdiff_t(SHORT_WORDS);
  }
  void multiply_short(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b);
  MORVA_BIG_INT_LOCAL MORVA_BIG_INT_NOINLINE void multiply_three_limbs(const MORVA_BIG_INT& a,
                                                                       const MORVA_BIG_INT& b);
  MORVA_BIG_INT_NOINLINE void multiply_short_limbs(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b);
  void add_slow(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b);
  void subtract_slow(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b);
  MORVA_BIG_INT_LOCAL void add_or_subtract(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b,
                                           bool subtract);
  // a and b have the same word count, more than LOCAL_WORDS, and this number's storage holds
  // that many words: their sum is formed straight in it.
  MORVA_BIG_INT_LOCAL bool adds_in_place(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) const;
  template <bool SUBTRACT>
  MORVA_BIG_INT_LOCAL void add_same_count(const WORD* x, const WORD* y, std::size_t n);
  void multiply_slow(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b);
  bool divide_slow(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b);
  bool modulus_slow(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b);
  MORVA_BIG_INT_LOCAL bool divide_magnitudes(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b,
                                             bool want_quotient);
  MORVA_BIG_INT_LOCAL bool divide_short(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b,
                                        bool want_quotient);
  template <typename COMBINE>
  MORVA_BIG_INT_LOCAL void combine_words(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b,
                                         COMBINE combine);
  MORVA_BIG_INT_LOCAL void invert_words();
  // Shift counts: a one-word count inline, any other through shift_count.
  MORVA_BIG_INT_ALWAYS_INLINE static std::uint64_t count_of(const MORVA_BIG_INT& n) {
    if (n.get_array_size() == 1 && (n.m_number_array_begin[0] >> 31) == 0)
      return n.m_number_array_begin[0];
    return shift_count(n);
  }
  // this = a << n with the width `width`: inline when a has up to PAIR_WORDS words, 1 <= n <
  // 64 and the result fits LOCAL_WORDS (the third limb is the sign extension of its low
  // word), else out of line.
  MORVA_BIG_INT_ALWAYS_INLINE void shift_left_by(const MORVA_BIG_INT& a, std::uint64_t n,
                                                 int width) {
    if (a.is_pair() && n - 1 < 63) {
      MORVA_LIMB_PAIR x = a.pair();
      unsigned bits = static_cast<unsigned>(n);
      MORVA_LIMB limbs[3] = {x.m_low << bits, (x.m_high << bits) | (x.m_low >> (64 - bits)),
                             (morva_limb_sign(x.m_high) << bits) | (x.m_high >> (64 - bits))};
      if (limbs[2] == static_cast<MORVA_LIMB>(static_cast<std::int32_t>(limbs[2]))) {
        set_local_limbs(limbs);
        m_bit_width = width;
        return;
      }
    }
    if (a.is_fixed_shift_sized())
      shift_left_fixed(a, n, width);
    else
      shift_left_long(a, n, width);
  }
  // this = a >> n (arithmetic) with the width `width`: inline when a has up to PAIR_WORDS
  // words (n >= 1), else out of line.
  MORVA_BIG_INT_ALWAYS_INLINE void shift_right_by(const MORVA_BIG_INT& a, std::uint64_t n,
                                                  int width) {
    if (a.is_pair() && n != 0) {
      MORVA_LIMB_PAIR x = a.pair();
      MORVA_LIMB low, high;
      if (n < 64) {
        unsigned bits = static_cast<unsigned>(n);
        low = (x.m_low >> bits) | (x.m_high << (64 - bits));
        high = static_cast<MORVA_LIMB>(static_cast<std::int64_t>(x.m_high) >> bits);
      } else {
        unsigned bits = n < 127 ? static_cast<unsigned>(n - 64) : 63;
        low = static_cast<MORVA_LIMB>(static_cast<std::int64_t>(x.m_high) >> bits);
        high = morva_limb_sign(x.m_high);
      }
      MORVA_LIMB limbs[3] = {low, high, morva_limb_sign(high)};
      set_local_limbs(limbs);
      m_bit_width = width;
      return;
    }
    if (a.is_fixed_shift_sized())
      shift_right_fixed(a, n, width);
    else
      shift_right_long(a, n, width);
  }
  // Numbers of up to FIXED_SHIFT_WORDS words, out of line: straight-line code for each word
  // count (shift_left_fixed, shift_right_fixed), which leaves the other shifts to the long
  // path.
  bool is_fixed_shift_sized() const {
    return m_number_array_end - m_number_array_begin <= FIXED_SHIFT_WORDS;
  }
  void shift_left_fixed(const MORVA_BIG_INT& a, std::uint64_t n, int width);
  void shift_right_fixed(const MORVA_BIG_INT& a, std::uint64_t n, int width);
  void shift_left_long(const MORVA_BIG_INT& a, std::uint64_t n, int width);
  void shift_right_long(const MORVA_BIG_INT& a, std::uint64_t n, int width);
  MORVA_BIG_INT_LOCAL void shift_left_rare(const MORVA_BIG_INT& a, std::uint64_t n);
  MORVA_BIG_INT_LOCAL void shift_right_rare(const MORVA_BIG_INT& a, std::uint64_t n);
  MORVA_BIG_INT_LOCAL void shift_words_left(const WORD* source, std::size_t na, std::uint64_t n);
  MORVA_BIG_INT_LOCAL void shift_words_right(const WORD* source, std::size_t na, std::uint64_t n);
  MORVA_BIG_INT_LOCAL std::size_t normal_count() const;
  static std::uint64_t shift_count(const MORVA_BIG_INT& n);
  MORVA_BIG_INT_LOCAL void extract_bits(const MORVA_BIG_INT& a, std::uint64_t lsb,
                                        std::uint64_t count, std::size_t word_count);
  MORVA_BIG_INT_LOCAL void read_digits(const std::string& text, RADIX radix, int width);

  int m_bit_width;
  WORD m_local_array[LOCAL_WORDS];
  WORD* m_number_array_begin;
  WORD* m_number_array_end;
  std::size_t m_allocated_count;
};
