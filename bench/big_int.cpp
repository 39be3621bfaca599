// MORVA_BIG_INT against its peers: GMP (mpz), Boost.Multiprecision cpp_int and, when it is
// installed, LLVM's APInt, all in the same run. Benchmark names are <operation>/<library>/<bits>,
// so bench/big_int_table.py can set each time against each peer's.
//
// A size of N bits means non-negative operands of exactly N significant bits (the top bit set):
// a 64-bit operand is an unsigned 64-bit value that needs a third 32-bit word for its sign.
// Each benchmark walks arrays of many different random operands (fixed seeds), one pair per
// iteration, into a result object that is reused from one iteration to the next as a caller
// would reuse it. Divisions divide an operand of the size by one of half the size; shifts move
// by a third of the size plus 5 bits; comparisons compare operands that differ only in the
// lowest bit, so that every word is read.
#include "morva_big_int.h"

#include <benchmark/benchmark.h>
#include <boost/multiprecision/cpp_int.hpp>
#include <gmp.h>

#if defined(MORVA_BENCH_HAVE_APINT)
#include <llvm/ADT/APInt.h>
#include <llvm/ADT/ArrayRef.h>
#include <llvm/ADT/SmallString.h>
#include <llvm/ADT/StringRef.h>
#endif

#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using CPP_INT = boost::multiprecision::cpp_int;

const char HEX_DIGITS[] = "0123456789abcdef";

// Random hexadecimal digits of a number of exactly `bits` significant bits.
std::string random_hex(unsigned bits, std::mt19937_64& random) {
  std::string text;
  unsigned top_bits = bits % 4 == 0 ? 4 : bits % 4;
  text += HEX_DIGITS[(random() % (1u << (top_bits - 1))) | (1u << (top_bits - 1))];
  std::uint64_t pool = 0;
  unsigned pool_digits = 0;
  for (unsigned i = top_bits; i < bits; i += 4) {
    if (pool_digits == 0) {
      pool = random();
      pool_digits = 16;
    }
    text += HEX_DIGITS[pool & 15];
    pool >>= 4;
    --pool_digits;
  }
  return text;
}

// The same text with the lowest bit flipped.
std::string flip_lowest_bit(const std::string& hex) {
  std::string text = hex;
  char& last = text.back();
  last = "1032547698badcfe"[last <= '9' ? last - '0' : last - 'a' + 10];
  return text;
}

// Operands per array: many different values, within a few megabytes at the largest sizes.
std::size_t operand_count(unsigned bits) {
  std::size_t count = (std::size_t(1) << 22) / bits;
  return count > 20000 ? 20000 : (count < 8 ? 8 : count);
}

// The hexadecimal operands of one size, shared by every library.
struct OPERAND_TEXTS {
  std::vector<std::string> a, b, half, near;
};

const OPERAND_TEXTS& operand_texts(unsigned bits) {
  static std::map<unsigned, std::unique_ptr<OPERAND_TEXTS>> cache;
  std::unique_ptr<OPERAND_TEXTS>& entry = cache[bits];
  if (!entry) {
    entry = std::make_unique<OPERAND_TEXTS>();
    std::mt19937_64 random(bits * 7919u + 1);
    for (std::size_t i = 0, n = operand_count(bits); i < n; ++i) {
      entry->a.push_back(random_hex(bits, random));
      entry->b.push_back(random_hex(bits, random));
      entry->half.push_back(random_hex(bits / 2, random));
      entry->near.push_back(flip_lowest_bit(entry->a.back()));
    }
  }
  return *entry;
}

enum class OP {
  ADD,
  SUBTRACT,
  MULTIPLY,
  DIVIDE,
  MODULUS,
  SHIFT_LEFT,
  SHIFT_RIGHT,
  COMPARE,
  TO_DECIMAL
};

unsigned shift_distance(unsigned bits) {
  return bits / 3 + 5;
}

// Walks the operand arrays of one library: `step(i)` runs the operation on pair i.
template <typename STEP>
void run_operands(benchmark::State& state, std::size_t n, STEP step) {
  std::size_t i = 0;
  for (auto _ : state) {
    step(i);
    benchmark::ClobberMemory();
    if (++i == n)
      i = 0;
  }
}

//------------------------------------------------------------------------------------------
// MORVA_BIG_INT
//------------------------------------------------------------------------------------------

// Text read in radix 16 keeps the word count of its digits; leading zero digits give it a
// sign word, and an addition of 0 brings it to normal form like any arithmetic result.
MORVA_BIG_INT morva_number(const std::string& hex) {
  MORVA_BIG_INT raw("00000000" + hex, MORVA_BIG_INT::RADIX_HEX, 0), x;
  x.add(raw, MORVA_BIG_INT(0));
  return x;
}

std::vector<MORVA_BIG_INT> morva_numbers(const std::vector<std::string>& texts) {
  std::vector<MORVA_BIG_INT> numbers;
  numbers.reserve(texts.size());
  for (const std::string& text : texts)
    numbers.push_back(morva_number(text));
  return numbers;
}

void morva(benchmark::State& state, OP op) {
  unsigned bits = static_cast<unsigned>(state.range(0));
  const OPERAND_TEXTS& texts = operand_texts(bits);
  std::vector<MORVA_BIG_INT> a = morva_numbers(texts.a), b = morva_numbers(texts.b);
  std::vector<MORVA_BIG_INT> half = morva_numbers(texts.half), near = morva_numbers(texts.near);
  if (a[0].get_bit_range() != static_cast<int>(bits < 32 ? 32 : bits))
    throw std::logic_error("operand of the wrong size");
  MORVA_BIG_INT c;
  std::string text;
  unsigned shift = shift_distance(bits);
  auto step = [&](std::size_t i) {
    switch (op) {
    case OP::ADD:
      c.add(a[i], b[i]);
      break;
    case OP::SUBTRACT:
      c.subtract(a[i], b[i]);
      break;
    case OP::MULTIPLY:
      c.multiply(a[i], b[i]);
      break;
    case OP::DIVIDE:
      c.divide(a[i], half[i]);
      break;
    case OP::MODULUS:
      c.modulus(a[i], half[i]);
      break;
    case OP::SHIFT_LEFT:
      c.shift_left(a[i], shift);
      break;
    case OP::SHIFT_RIGHT:
      c.shift_right(a[i], shift);
      break;
    case OP::COMPARE:
      benchmark::DoNotOptimize(a[i] < near[i]);
      break;
    case OP::TO_DECIMAL:
      a[i].convert_to_decimal(&text);
      break;
    }
    benchmark::DoNotOptimize(c);
  };
  run_operands(state, a.size(), step);
}

//------------------------------------------------------------------------------------------
// GMP
//------------------------------------------------------------------------------------------

// mpz_t values that are cleared with their array.
struct GMP_NUMBERS {
  std::vector<mpz_t> values;
  explicit GMP_NUMBERS(const std::vector<std::string>& texts) : values(texts.size()) {
    for (std::size_t i = 0; i < texts.size(); ++i)
      mpz_init_set_str(values[i], texts[i].c_str(), 16);
  }
  ~GMP_NUMBERS() {
    for (mpz_t& value : values)
      mpz_clear(value);
  }
  GMP_NUMBERS(const GMP_NUMBERS&) = delete;
  GMP_NUMBERS& operator=(const GMP_NUMBERS&) = delete;
};

void gmp(benchmark::State& state, OP op) {
  unsigned bits = static_cast<unsigned>(state.range(0));
  const OPERAND_TEXTS& texts = operand_texts(bits);
  GMP_NUMBERS a(texts.a), b(texts.b), half(texts.half), near(texts.near);
  mpz_t c;
  mpz_init(c);
  std::string text(bits / 3 + 8, '\0');
  unsigned shift = shift_distance(bits);
  auto step = [&](std::size_t i) {
    switch (op) {
    case OP::ADD:
      mpz_add(c, a.values[i], b.values[i]);
      break;
    case OP::SUBTRACT:
      mpz_sub(c, a.values[i], b.values[i]);
      break;
    case OP::MULTIPLY:
      mpz_mul(c, a.values[i], b.values[i]);
      break;
    case OP::DIVIDE:
      mpz_tdiv_q(c, a.values[i], half.values[i]);
      break;
    case OP::MODULUS:
      mpz_tdiv_r(c, a.values[i], half.values[i]);
      break;
    case OP::SHIFT_LEFT:
      mpz_mul_2exp(c, a.values[i], shift);
      break;
    case OP::SHIFT_RIGHT:
      mpz_fdiv_q_2exp(c, a.values[i], shift);
      break;
    case OP::COMPARE:
      benchmark::DoNotOptimize(mpz_cmp(a.values[i], near.values[i]) < 0);
      break;
    case OP::TO_DECIMAL:
      mpz_get_str(&text[0], 10, a.values[i]);
      break;
    }
    benchmark::DoNotOptimize(c);
  };
  run_operands(state, a.values.size(), step);
  mpz_clear(c);
}

//------------------------------------------------------------------------------------------
// Boost.Multiprecision cpp_int
//------------------------------------------------------------------------------------------

std::vector<CPP_INT> cpp_ints(const std::vector<std::string>& texts) {
  std::vector<CPP_INT> numbers;
  numbers.reserve(texts.size());
  for (const std::string& text : texts)
    numbers.emplace_back("0x" + text);
  return numbers;
}

void cpp_int(benchmark::State& state, OP op) {
  unsigned bits = static_cast<unsigned>(state.range(0));
  const OPERAND_TEXTS& texts = operand_texts(bits);
  std::vector<CPP_INT> a = cpp_ints(texts.a), b = cpp_ints(texts.b);
  std::vector<CPP_INT> half = cpp_ints(texts.half), near = cpp_ints(texts.near);
  CPP_INT c;
  std::string text;
  unsigned shift = shift_distance(bits);
  auto step = [&](std::size_t i) {
    switch (op) {
    case OP::ADD:
      c = a[i] + b[i];
      break;
    case OP::SUBTRACT:
      c = a[i] - b[i];
      break;
    case OP::MULTIPLY:
      c = a[i] * b[i];
      break;
    case OP::DIVIDE:
      c = a[i] / half[i];
      break;
    case OP::MODULUS:
      c = a[i] % half[i];
      break;
    case OP::SHIFT_LEFT:
      c = a[i] << shift;
      break;
    case OP::SHIFT_RIGHT:
      c = a[i] >> shift;
      break;
    case OP::COMPARE:
      benchmark::DoNotOptimize(a[i] < near[i]);
      break;
    case OP::TO_DECIMAL:
      text = a[i].str();
      break;
    }
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(text);
  };
  run_operands(state, a.size(), step);
}

//------------------------------------------------------------------------------------------
// LLVM APInt: fixed widths, each operation at the width its exact result needs (a sign bit
// for differences, twice the size for products, the size plus the distance for left shifts).
//------------------------------------------------------------------------------------------

#if defined(MORVA_BENCH_HAVE_APINT)
unsigned apint_width(OP op, unsigned bits) {
  switch (op) {
  case OP::ADD:
  case OP::SUBTRACT:
    return bits + 1;
  case OP::MULTIPLY:
    return 2 * bits;
  case OP::SHIFT_LEFT:
    return bits + shift_distance(bits);
  default:
    return bits;
  }
}

// From 64-bit words: APInt's own text reading shifts the whole number once per digit.
llvm::APInt apint_number(const std::string& hex, unsigned width) {
  std::vector<std::uint64_t> words((width + 63) / 64, 0);
  std::size_t digit = 0;
  for (std::size_t i = hex.size(); i-- > 0; ++digit) {
    char c = hex[i];
    std::uint64_t value = c <= '9' ? c - '0' : c - 'a' + 10;
    words[digit / 16] |= value << (digit % 16 * 4);
  }
  return llvm::APInt(width, llvm::ArrayRef<std::uint64_t>(words));
}

std::vector<llvm::APInt> apints(const std::vector<std::string>& texts, unsigned width) {
  std::vector<llvm::APInt> numbers;
  numbers.reserve(texts.size());
  for (const std::string& text : texts)
    numbers.push_back(apint_number(text, width));
  return numbers;
}

void apint(benchmark::State& state, OP op) {
  unsigned bits = static_cast<unsigned>(state.range(0));
  const OPERAND_TEXTS& texts = operand_texts(bits);
  unsigned width = apint_width(op, bits);
  std::vector<llvm::APInt> a = apints(texts.a, width), b = apints(texts.b, width);
  std::vector<llvm::APInt> half = apints(texts.half, width), near = apints(texts.near, width);
  llvm::APInt c(width, 0);
  llvm::SmallString<128> text;
  unsigned shift = shift_distance(bits);
  auto step = [&](std::size_t i) {
    switch (op) {
    case OP::ADD:
      c = a[i] + b[i];
      break;
    case OP::SUBTRACT:
      c = a[i] - b[i];
      break;
    case OP::MULTIPLY:
      c = a[i] * b[i];
      break;
    case OP::DIVIDE:
      c = a[i].udiv(half[i]);
      break;
    case OP::MODULUS:
      c = a[i].urem(half[i]);
      break;
    case OP::SHIFT_LEFT:
      c = a[i].shl(shift);
      break;
    case OP::SHIFT_RIGHT:
      c = a[i].lshr(shift);
      break;
    case OP::COMPARE:
      benchmark::DoNotOptimize(a[i].ult(near[i]));
      break;
    case OP::TO_DECIMAL:
      text.clear();
      a[i].toString(text, 10, false);
      break;
    }
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(text);
  };
  run_operands(state, a.size(), step);
}
#endif

const int SIZES[] = {63, 64, 65, 96, 128, 129, 192, 256, 512, 1024, 4096, 65536, 1 << 20};

struct OPERATION {
  const char* name;
  OP op;
  // Peers whose quadratic algorithms would take seconds per call at one million bits skip it.
  bool quadratic_peers;
};

const OPERATION OPERATIONS[] = {
    {"add", OP::ADD, false},
    {"subtract", OP::SUBTRACT, false},
    {"multiply", OP::MULTIPLY, false},
    {"divide", OP::DIVIDE, false},
    {"modulus", OP::MODULUS, false},
    {"shift_left", OP::SHIFT_LEFT, false},
    {"shift_right", OP::SHIFT_RIGHT, false},
    {"compare", OP::COMPARE, false},
    {"convert_to_decimal", OP::TO_DECIMAL, true},
};

void register_sizes(benchmark::internal::Benchmark* benchmark, bool skip_largest) {
  for (int bits : SIZES)
    if (!skip_largest || bits < (1 << 20))
      benchmark->Arg(bits);
}

// Registers every operation for every library at every size.
int register_all() {
  for (const OPERATION& operation : OPERATIONS) {
    std::string name = operation.name;
    OP op = operation.op;
    register_sizes(benchmark::RegisterBenchmark((name + "/morva").c_str(), morva, op), false);
    register_sizes(benchmark::RegisterBenchmark((name + "/gmp").c_str(), gmp, op), false);
    register_sizes(benchmark::RegisterBenchmark((name + "/cpp_int").c_str(), cpp_int, op),
                   operation.quadratic_peers);
#if defined(MORVA_BENCH_HAVE_APINT)
    register_sizes(benchmark::RegisterBenchmark((name + "/apint").c_str(), apint, op),
                   operation.quadratic_peers);
#endif
  }
  return 0;
}

const int registered = register_all();

} // namespace

BENCHMARK_MAIN();
