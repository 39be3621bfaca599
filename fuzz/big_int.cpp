// libFuzzer harness of MORVA_BIG_INT: the input drives a sequence of operations over four
// registers; every result is checked against GMP (value, word count and width), and a
// mismatch aborts.
#include "big_int_oracle.h"
#include "morva_big_int.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int REGISTERS = 4;
// Bounds that keep every step fast: operand sizes and shift counts. Products and shifts may
// reach 18000 words, so that repeated squaring gets to operands of 240, 520 and 2200 limbs
// and more, where products split in three, in four and go through the transforms, and to
// dividends whose divisor and quotient both reach 4400 limbs, which divide by a reciprocal.
constexpr std::size_t MAX_BYTES_PER_NUMBER = 256;
constexpr unsigned MAX_SHIFT = 4096;
// Counted in 32-bit words, so results stop near 576,000 bits. Multiply and left shift estimate
// their result size first and skip the step when it would pass this.
constexpr std::size_t MAX_WORDS = 18000;

// Reads the fuzzer's bytes in order; zeros once they run out.
class INPUT {
public:
  INPUT(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool done() const { return m_position >= m_size; }
  unsigned byte() { return m_position < m_size ? m_data[m_position++] : 0; }
  // Big-endian: bytes 0x01 0x02 give 258. Two bytes give 0 to 65535, which callers reduce with a
  // modulus.
  unsigned number(unsigned bytes) {
    unsigned value = 0;
    for (unsigned i = 0; i < bytes; ++i)
      value = value << 8 | byte();
    return value;
  }
  // Two digits per input byte, high nibble first. Zero bytes give "0" because mpz_class throws on
  // an empty string.
  std::string hex(std::size_t bytes) {
    static const char DIGITS[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes; ++i) {
      unsigned b = byte();
      text += DIGITS[b >> 4];
      text += DIGITS[b & 15];
    }
    return text.empty() ? "0" : text;
  }

private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_position = 0;
};

// Aborting makes libFuzzer keep the input that led here.
[[noreturn]] void mismatch(const char* operation, const MORVA_BIG_INT& got,
                           const std::string& want) {
  std::fprintf(stderr, "%s: got %s, want %s\n", operation, oracle_describe(got).c_str(),
               want.c_str());
  std::abort();
}

// For results that must come out in normal form: the exact signed value, the word count the oracle
// gives for that value, and the expected width.
void expect_normal(const char* operation, const MORVA_BIG_INT& got, const mpz_class& want,
                   int width) {
  if (oracle_value(got) != want || got.get_array_size() != oracle_normal_words(want) ||
      got.get_bit_width() != width)
    mismatch(operation, got, want.get_str() + " width " + std::to_string(width));
}

// For results whose word count is fixed by a rule and not by their value: compares bit patterns,
// with the expected one cut to 32 * words bits, so leading words that carry no information are
// still counted.
void expect_words(const char* operation, const MORVA_BIG_INT& got, const mpz_class& pattern,
                  std::size_t words, int width) {
  if (oracle_pattern(got) != oracle_low_bits(pattern, 32 * words) ||
      got.get_array_size() != words || got.get_bit_width() != width)
    mismatch(operation, got, pattern.get_str(16) + " in " + std::to_string(words) + " words");
}

// The width rules, saturating at the int range.
int clamp_width(long long width) {
  return width > INT_MAX ? INT_MAX : (width < INT_MIN ? INT_MIN : static_cast<int>(width));
}
// A width of -1 on either side makes the result -1. Otherwise there is one bit for the carry: 8
// and 5 give 9. The 1LL moves the sum to long long, so INT_MAX + 1 reaches the clamp without
// overflowing.
int add_width(int a, int b) {
  return a == -1 || b == -1 ? -1 : clamp_width((a > b ? a : b) + 1LL);
}
int multiply_width(int a, int b) {
  return a == -1 || b == -1 ? -1 : clamp_width(0LL + a + b);
}

// One step: the operation byte picks what to do with registers x and y into register d.
void step(INPUT& in, MORVA_BIG_INT* regs) {
  unsigned operation = in.byte() % 20;
  // Three two-bit fields, lowest first: 0x39 picks d = 1, x = 2, y = 3. The fields may be equal,
  // so an operation can write over its own operand.
  unsigned selector = in.byte();
  MORVA_BIG_INT& d = regs[selector % REGISTERS];
  const MORVA_BIG_INT& x = regs[(selector >> 2) % REGISTERS];
  const MORVA_BIG_INT& y = regs[(selector >> 4) % REGISTERS];
  // Operand values, widths, sizes and patterns are taken before the operation runs, since d may be
  // the same register as x or y.
  mpz_class vx = oracle_value(x), vy = oracle_value(y);
  int wx = x.get_bit_width(), wy = y.get_bit_width();
  std::size_t nx = x.get_array_size(), ny = y.get_array_size();
  mpz_class px = oracle_pattern(x), py = oracle_pattern(y);
  switch (operation) {
  case 0: { // a new number from hexadecimal text of random length and width
    std::string text = in.hex(in.byte() % MAX_BYTES_PER_NUMBER);
    int width = static_cast<int>(in.number(2) % 3000);
    d.convert_from_string(text, MORVA_BIG_INT::RADIX_HEX, width);
    // Width 0 means the text sets the size at four bits a digit, and the number then reports width
    // -1. The word count is bits / 32 + 1, so eight digits (32 bits) take two words.
    std::size_t bits = width ? static_cast<std::size_t>(width) : 4 * text.size();
    expect_words("read hex", d, mpz_class(text, 16), bits / 32 + 1, width ? width : -1);
    if (in.byte() & 1) {
      mpz_class before = oracle_value(d);
      d.negate();
      expect_normal("negate", d, -before, d.get_bit_width());
    }
    break;
  }
  case 1:
    d.add(x, y);
    expect_normal("add", d, vx + vy, add_width(wx, wy));
    break;
  case 2:
    d.subtract(x, y);
    expect_normal("subtract", d, vx - vy, -1);
    break;
  case 3:
    if (nx + ny > MAX_WORDS)
      break;
    d.multiply(x, y);
    expect_normal("multiply", d, vx * vy, multiply_width(wx, wy));
    break;
  case 4:
  case 5: {
    bool quotient = operation == 4;
    bool ok = quotient ? d.divide(x, y) : d.modulus(x, y);
    if (ok != (vy != 0))
      mismatch("divide by zero", d, "failure");
    if (!ok)
      break;
    mpz_class q, r;
    // Truncates toward zero, so the remainder has the dividend's sign: -7 by 2 gives -3 and -1.
    // The quotient takes the dividend's width, the modulus the divisor's.
    mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), vx.get_mpz_t(), vy.get_mpz_t());
    expect_normal(quotient ? "divide" : "modulus", d, quotient ? q : r, quotient ? wx : wy);
    break;
  }
  case 6: {
    unsigned n = in.number(2) % MAX_SHIFT;
    if (nx + n / 32 > MAX_WORDS)
      break;
    d.shift_left(x, n);
    // A shift by 0 must keep the operand's words as they are, even if not in normal form; other
    // counts give a normalized result.
    if (n == 0)
      expect_words("shift left 0", d, px, nx, wx);
    else
      expect_normal("shift left", d, vx << n, wx);
    break;
  }
  case 7: {
    unsigned n = in.number(2) % MAX_SHIFT;
    mpz_class want;
    // Rounds toward minus infinity, as an arithmetic shift does: -5 shifted by 1 is -3.
    mpz_fdiv_q_2exp(want.get_mpz_t(), vx.get_mpz_t(), n);
    d.shift_right(x, MORVA_BIG_INT(static_cast<int>(n)));
    if (n == 0)
      expect_words("shift right 0", d, px, nx, wx);
    else
      expect_normal("shift right", d, want, wx);
    break;
  }
  case 8:
  case 9:
  case 10: {
    std::size_t n = nx > ny ? nx : ny;
    // The bitwise operations must leave the destination's own width alone, so it is read before
    // the call to notice a change.
    int width = d.get_bit_width();
    if (operation == 8) {
      d.and_(x, y);
      expect_words("and", d, px & py, n, width);
    } else if (operation == 9) {
      d.or_(x, y);
      expect_words("or", d, px | py, n, width);
    } else {
      d.xnor(x, y);
      expect_words("xnor", d, (oracle_power_of_two(32 * n) - 1) ^ (px ^ py), n, width);
    }
    break;
  }
  case 11: {
    int i = static_cast<int>(in.number(2) % 3000), j = static_cast<int>(in.number(2) % 3000);
    if (&d == &x)
      break;
    int width = d.get_bit_width(), lsb = i < j ? i : j, msb = i < j ? j : i;
    bool ok = d.bits_select(x, i, j);
    if (ok != (width == -1 || width >= lsb))
      mismatch("bits_select result", d, "other result");
    if (!ok)
      break;
    mpz_class shifted;
    mpz_fdiv_q_2exp(shifted.get_mpz_t(), vx.get_mpz_t(), static_cast<mp_bitcnt_t>(lsb));
    // The word count follows the source words the range touches, not its length: bits 40 down to
    // 30 are 11 bits but span two words.
    expect_words("bits_select", d,
                 oracle_low_bits(shifted, static_cast<std::size_t>(msb - lsb + 1)),
                 static_cast<std::size_t>(msb / 32 - lsb / 32 + 1), msb - lsb + 1);
    break;
  }
  case 12: {
    if (wx < 0 || wy < 0 || 0LL + wx + wy > 20000 || &d == &x || &d == &y)
      break;
    if (!d.concat(x, y))
      mismatch("concat", d, "success");
    // x supplies the high bits and y the low ones: with widths 3 and 5, x lands in bits 5 to 7.
    mpz_class pattern = oracle_low_bits(vx, static_cast<std::size_t>(wx))
                            << static_cast<mp_bitcnt_t>(wy) |
                        oracle_low_bits(vy, static_cast<std::size_t>(wy));
    // Rounds up, so 33 bits take two words; a total width of 0 still needs one.
    std::size_t words = (static_cast<std::size_t>(wx + wy) + 31) / 32;
    expect_words("concat", d, pattern, words ? words : 1, wx + wy);
    break;
  }
  case 13: {
    std::string text;
    x.convert_to_decimal(&text);
    if (text != vx.get_str())
      mismatch("convert_to_decimal", x, vx.get_str());
    // The width argument 5 must have no effect on decimal text: the value comes back whole with
    // width -1.
    d.convert_from_string(text, MORVA_BIG_INT::RADIX_DECIMAL, 5);
    expect_normal("convert_from_decimal", d, vx, -1);
    break;
  }
  case 14: {
    int width = static_cast<int>(in.number(2) % 3000);
    std::string text;
    x.convert_to_string(&text, MORVA_BIG_INT::RADIX_OCTAL, width);
    // Digits round up, so width 7 prints three digits covering nine bits, and the expected value
    // includes those extra bits.
    std::size_t digits = static_cast<std::size_t>(width + 2) / 3;
    mpz_class low = oracle_low_bits(px, 3 * digits);
    // Zero becomes an empty string so that padding alone supplies the digits; width 0 must print
    // none.
    std::string want = low == 0 ? "" : low.get_str(8);
    want = std::string(digits - want.size(), '0') + want;
    if (text != want)
      mismatch("octal", x, want);
    d.convert_from_string(text, MORVA_BIG_INT::RADIX_OCTAL, width);
    expect_words("read octal", d, low, width ? static_cast<std::size_t>(width) / 32 + 1 : 1,
                 width ? width : -1);
    break;
  }
  case 15:
    // Gives -1 to 4998. Nothing is checked here; the new width feeds the width rules of later
    // steps.
    d.set_bit_width(static_cast<int>(in.number(2) % 5000) - 1);
    break;
  case 16: {
    MORVA_BIG_INT exponent(static_cast<int>(in.byte() % 24));
    // With a base of at most four words and an exponent of at most 23, the power stays within
    // about 92 words.
    if (nx > 4)
      break;
    d.exponentiate(x, exponent);
    mpz_class want;
    mpz_pow_ui(want.get_mpz_t(), vx.get_mpz_t(),
               static_cast<unsigned long>(oracle_value(exponent).get_si()));
    expect_normal("exponentiate", d, want, -1);
    break;
  }
  case 17: {
    bool less = x < y, equal = x == y;
    if (less != (vx < vy) || equal != (vx == vy))
      mismatch("compare", x, vy.get_str());
    break;
  }
  case 18: {
    mpz_class before = oracle_value(d);
    if (in.byte() & 1) {
      d.increment();
      expect_normal("increment", d, before + 1, d.get_bit_width());
    } else {
      d.decrement();
      expect_normal("decrement", d, before - 1, d.get_bit_width());
    }
    break;
  }
  default: {
    int width = d.get_bit_width();
    d.not_(x);
    // The complement is taken within x's word count, while d keeps its earlier width.
    expect_words("not", d, (oracle_power_of_two(32 * nx) - 1) ^ px, nx, width);
    break;
  }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  INPUT in(data, size);
  // The same start values on each run, around the 32-bit sign boundary, let an input replay on its
  // own.
  MORVA_BIG_INT regs[REGISTERS] = {MORVA_BIG_INT(0), MORVA_BIG_INT(-1), MORVA_BIG_INT(2147483647),
                                   MORVA_BIG_INT(2147483648u)};
  for (int steps = 0; steps < 64 && !in.done(); ++steps)
    step(in, regs);
  return 0;
}
