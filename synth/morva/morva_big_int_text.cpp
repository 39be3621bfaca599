// MORVA_BIG_INT: reading and printing digit strings in radix 16, 10, 8 and 2.
//
// Decimal text is converted nineteen digits (one limb) at a time; above a few hundred digits
// both directions split the number at a power 10^(19 * 2^i) and recurse, so the cost follows
// the Karatsuba product instead of growing with the square of the length.
#include "morva_big_int.h"

#include "morva_big_int_kernels.h"
#include "morva_internal_error.h"

#include <vector>

MORVA_UNIT_REGISTRATION()

namespace {

using WORD = std::uint32_t;

constexpr int CHUNK_DIGITS = 19;
constexpr MORVA_LIMB TEN_TO_CHUNK = 10000000000000000000ull;
// Digit counts and limb counts above which the conversions divide and conquer.
constexpr std::size_t PARSE_SPLIT_DIGITS = 1200;
constexpr std::size_t PRINT_SPLIT_LIMBS = 40;

MORVA_LIMB power_of_ten(int exponent) {
  MORVA_LIMB power = 1;
  for (int i = 0; i < exponent; ++i)
    power *= 10;
  return power;
}

// The value of each character as a hexadecimal digit; 0 for every other character.
struct HEX_DIGIT_TABLE {
  unsigned char m_values[256] = {};
  HEX_DIGIT_TABLE() {
    for (int i = 0; i < 10; ++i)
      m_values['0' + i] = static_cast<unsigned char>(i);
    for (int i = 0; i < 6; ++i)
      m_values['a' + i] = m_values['A' + i] = static_cast<unsigned char>(10 + i);
  }
};
const HEX_DIGIT_TABLE HEX_DIGITS_OF;

WORD hex_digit_value(char c) {
  return HEX_DIGITS_OF.m_values[static_cast<unsigned char>(c)];
}

int octal_digit_value(char c) {
  return c >= '0' && c <= '7' ? c - '0' : 0;
}

// Words of a digit string of `bits` bits: one more than bits / 32, at least one.
std::size_t words_for_bits(std::int64_t bits) {
  return bits >= 0 ? static_cast<std::size_t>(bits / 32) + 1 : 1;
}

// The powers 10^(19 * 2^i), made on demand by squaring; an entry never moves once made.
class DECIMAL_POWERS {
public:
  const std::vector<MORVA_LIMB>& get(std::size_t i) {
    if (m_powers.empty()) {
      m_powers.reserve(MAX_LEVELS);
      m_powers.push_back({TEN_TO_CHUNK});
    }
    MORVA_BIG_INT_ASSERT(i < MAX_LEVELS);
    while (m_powers.size() <= i) {
      const std::vector<MORVA_LIMB>& last = m_powers.back();
      std::vector<MORVA_LIMB> square(2 * last.size());
      morva_limbs_mul(square.data(), last.data(), last.size(), last.data(), last.size());
      square.resize(morva_limbs_trimmed(square.data(), square.size()));
      m_powers.push_back(std::move(square));
    }
    return m_powers[i];
  }

private:
  // 19 * 2^48 digits is far beyond any number that fits memory.
  static constexpr std::size_t MAX_LEVELS = 48;
  std::vector<std::vector<MORVA_LIMB>> m_powers;
};

// Reads `count` decimal digits into `out` one chunk at a time; returns the limb count.
std::size_t parse_chunked(const char* digits, std::size_t count, MORVA_LIMB* out) {
  std::size_t n = 0;
  std::size_t length = count % CHUNK_DIGITS ? count % CHUNK_DIGITS : CHUNK_DIGITS;
  for (std::size_t position = 0; position < count; position += length, length = CHUNK_DIGITS) {
    MORVA_LIMB chunk = 0;
    for (std::size_t k = 0; k < length; ++k)
      chunk = chunk * 10 + static_cast<MORVA_LIMB>(digits[position + k] - '0');
    MORVA_LIMB high = morva_limbs_mul_1(out, out, n, power_of_ten(static_cast<int>(length)));
    if (n > 0)
      high += morva_limbs_add(out, out, n, &chunk, 1);
    else
      high = chunk;
    if (high != 0)
      out[n++] = high;
  }
  return n;
}

// Reads `count` decimal digits into `out` (room for count / 19 + 4 limbs); returns the limb
// count. Long texts are split as high * 10^(19 * 2^i) + low.
std::size_t parse_decimal(const char* digits, std::size_t count, MORVA_LIMB* out,
                          DECIMAL_POWERS& powers) {
  if (count <= PARSE_SPLIT_DIGITS)
    return parse_chunked(digits, count, out);
  std::size_t level = 0;
  while ((std::size_t(CHUNK_DIGITS) << (level + 1)) < count)
    ++level;
  std::size_t low_digits = std::size_t(CHUNK_DIGITS) << level, high_digits = count - low_digits;
  MORVA_LIMB_BUFFER high(high_digits / CHUNK_DIGITS + 4), low(low_digits / CHUNK_DIGITS + 4);
  std::size_t nh = parse_decimal(digits, high_digits, high.get(), powers);
  std::size_t nl = parse_decimal(digits + high_digits, low_digits, low.get(), powers);
  if (nh == 0) {
    std::memcpy(out, low.get(), nl * sizeof(MORVA_LIMB));
    return nl;
  }
  const std::vector<MORVA_LIMB>& power = powers.get(level);
  std::size_t np = power.size();
  if (np >= nh)
    morva_limbs_mul(out, power.data(), np, high.get(), nh);
  else
    morva_limbs_mul(out, high.get(), nh, power.data(), np);
  if (nl > 0)
    morva_limbs_add(out, out, np + nh, low.get(), nl);
  return morva_limbs_trimmed(out, np + nh);
}

// Writes the lowest `width` decimal digits of x (n limbs, destroyed) so that they end just
// before `end`, zero padded, by repeated division by 10^19.
void print_chunked(MORVA_LIMB* x, std::size_t n, char* end, std::size_t width) {
  static const MORVA_LIMB reciprocal = morva_limb_reciprocal(TEN_TO_CHUNK);
  char* p = end;
  char* first = end - width;
  n = morva_limbs_trimmed(x, n);
  while (n > 0 && p > first) {
    MORVA_LIMB chunk = morva_limbs_divrem_1_preinv(x, x, n, TEN_TO_CHUNK, reciprocal);
    n = morva_limbs_trimmed(x, n);
    for (int k = 0; k < CHUNK_DIGITS && p > first; ++k) {
      MORVA_LIMB decimal_digit = chunk % 10;
      MORVA_BIG_INT_ASSERT(decimal_digit <= 9);
      *--p = static_cast<char>('0' + decimal_digit);
      chunk /= 10;
    }
  }
  while (p > first)
    *--p = '0';
}

// As print_chunked for any size: long numbers are split by 10^(19 * 2^i) into a quotient
// (the high digits) and a remainder (exactly 19 * 2^i low digits).
void print_decimal(MORVA_LIMB* x, std::size_t n, char* end, std::size_t width,
                   DECIMAL_POWERS& powers) {
  n = morva_limbs_trimmed(x, n);
  if (n <= PRINT_SPLIT_LIMBS) {
    print_chunked(x, n, end, width);
    return;
  }
  std::size_t level = 0;
  while ((std::size_t(1) << (level + 2)) <= n)
    ++level;
  const std::vector<MORVA_LIMB>& power = powers.get(level);
  std::size_t np = power.size(), low_digits = std::size_t(CHUNK_DIGITS) << level;
  if (n < np || (n == np && morva_limbs_compare(x, power.data(), n) < 0)) {
    print_chunked(x, n, end, width);
    return;
  }
  MORVA_LIMB_BUFFER quotient(n - np + 1), remainder(np);
  morva_limbs_divrem(quotient.get(), remainder.get(), x, n, power.data(), np);
  print_decimal(remainder.get(), np, end, low_digits, powers);
  print_decimal(quotient.get(), n - np + 1, end - low_digits, width - low_digits, powers);
}

} // namespace

//------------------------------------------------------------------------------------------
// Reading
//------------------------------------------------------------------------------------------

void MORVA_BIG_INT::convert_from_string(const std::string& text, RADIX radix, int width) {
  set_small_value(0);
  m_bit_width = -1;
  if (radix == RADIX_DECIMAL) {
    convert_from_decimal(text);
    return;
  }
  read_digits(text, radix, width);
  m_bit_width = width != 0 ? width : -1;
}

void MORVA_BIG_INT::read_digits(const std::string& text, RADIX radix, int width) {
  // Digits are placed from the last character up; a digit's bits that fall beyond the
  // number's words (a width too small for the text) are dropped.
  std::size_t length = text.size();
  // The k-th character from the end.
  auto from_end = [&](std::size_t k) { return text[length - 1 - k]; };
  if (radix == RADIX_HEX) {
    std::size_t n = words_for_bits(width != 0 ? width : 4 * static_cast<std::int64_t>(length));
    WORD* words = set_word_count_discarding(n);
    for (std::size_t w = 0; w < n; ++w) {
      WORD word = 0;
      for (std::size_t k = 8 * w; k < 8 * w + 8 && k < length; ++k)
        word |= hex_digit_value(from_end(k)) << (4 * (k % 8));
      words[w] = word;
    }
  } else if (radix == RADIX_OCTAL) {
    std::size_t n = words_for_bits(width != 0 ? width : 3 * static_cast<std::int64_t>(length));
    resize_and_zero(n);
    WORD* words = m_number_array_begin;
    for (std::size_t k = 0; k < length && 3 * k / 32 < n; ++k) {
      WORD value = static_cast<WORD>(octal_digit_value(from_end(k)));
      std::size_t at = 3 * k / 32;
      unsigned shift = static_cast<unsigned>(3 * k % 32);
      words[at] |= value << shift;
      if (shift > 29 && at + 1 < n)
        words[at + 1] |= value >> (32 - shift);
    }
  } else if (radix == RADIX_BINARY) {
    std::int64_t bits = width != 0 ? width : static_cast<std::int64_t>(length);
    resize_and_zero(words_for_bits(bits));
    std::size_t count = bits < 0 ? 0 : static_cast<std::size_t>(bits);
    WORD* words = m_number_array_begin;
    for (std::size_t k = 0; k < length && k < count; ++k)
      if (from_end(k) == '1')
        words[k / 32] |= WORD(1) << (k % 32);
  }
}

bool MORVA_BIG_INT::convert_from_decimal(const std::string& text) {
  std::size_t begin = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    begin = 1;
  }
  std::size_t end = begin;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9')
    ++end;
  bool complete = end == text.size();
  std::size_t count = end - begin;
  MORVA_LIMB_BUFFER limbs(count / CHUNK_DIGITS + 4);
  DECIMAL_POWERS powers;
  std::size_t n = parse_decimal(text.data() + begin, count, limbs.get(), powers);
  set_magnitude(limbs.get(), n, negative && complete);
  m_bit_width = -1;
  return complete;
}

//------------------------------------------------------------------------------------------
// Printing
//------------------------------------------------------------------------------------------

void MORVA_BIG_INT::convert_to_string(std::string* output, RADIX radix, int width) const {
  MORVA_BIG_INT_ASSERT(output != NULL);
  if (radix == RADIX_DECIMAL) {
    convert_to_decimal(output);
    return;
  }
  output->clear();
  std::size_t count = get_array_size();
  const WORD* words = m_number_array_begin;
  if (radix == RADIX_HEX) {
    static const char HEX_DIGITS[] = "0123456789ABCDEF";
    std::size_t digits = width > 0 ? (static_cast<std::size_t>(width) + 3) / 4 : 0;
    output->assign(digits, '0');
    char* first = &(*output)[0];
    for (std::size_t k = 0; k < digits && k / 8 < count; ++k)
      first[digits - 1 - k] = HEX_DIGITS[(words[k / 8] >> (4 * (k % 8))) & 15u];
  } else if (radix == RADIX_OCTAL) {
    std::size_t digits = width > 0 ? (static_cast<std::size_t>(width) + 2) / 3 : 0;
    output->assign(digits, '0');
    char* first = &(*output)[0];
    for (std::size_t k = 0; k < digits && 3 * k / 32 < count; ++k) {
      std::size_t at = 3 * k / 32;
      unsigned shift = static_cast<unsigned>(3 * k % 32);
      WORD value = words[at] >> shift;
      if (shift > 29 && at + 1 < count)
        value |= words[at + 1] << (32 - shift);
      first[digits - 1 - k] = static_cast<char>('0' + (value & 7u));
    }
  } else if (radix == RADIX_BINARY) {
    std::size_t digits = width > 0 ? static_cast<std::size_t>(width) : 0;
    output->assign(digits, '0');
    char* first = &(*output)[0];
    for (std::size_t k = 0; k < digits && k / 32 < count; ++k)
      if ((words[k / 32] >> (k % 32)) & 1u)
        first[digits - 1 - k] = '1';
  }
}

void MORVA_BIG_INT::convert_to_decimal(std::string* output) const {
  MORVA_BIG_INT_ASSERT(output != NULL);
  MORVA_LIMB_BUFFER magnitude((get_array_size() + 1) / 2);
  std::size_t n = magnitude_limbs(magnitude.get());
  if (n <= 1) {
    // One limb: its digits straight into a small buffer.
    char text[24];
    char* end = text + sizeof text;
    char* p = end;
    MORVA_LIMB value = n == 0 ? 0 : magnitude[0];
    do {
      MORVA_LIMB decimal_digit = value % 10;
      MORVA_BIG_INT_ASSERT(decimal_digit <= 9);
      *--p = static_cast<char>('0' + decimal_digit);
      value /= 10;
    } while (value != 0);
    if (is_negative())
      *--p = '-';
    output->assign(p, end);
    return;
  }
  // 2^64 < 10^20, so 20 digits a limb always suffice.
  std::size_t width = 20 * n;
  std::string digits(width + 1, '0');
  DECIMAL_POWERS powers;
  print_decimal(magnitude.get(), n, &digits[0] + width + 1, width, powers);
  std::size_t first = digits.find_first_not_of('0');
  if (is_negative())
    digits[--first] = '-';
  output->assign(digits, first, std::string::npos);
}
