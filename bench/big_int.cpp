// MORVA_BIG_INT against its peers: GMP (mpz), Boost.Multiprecision cpp_int and, when it is
// installed, LLVM's APInt. Each operation at 64, 256, 1024, 4096 and 65536 bits; benchmark
// names are <operation>/<library>/<bits>, so bench/big_int_table.py can set each time
// against GMP's.
//
// Operands are random with a fixed seed and one bit less than the size, so that they fit the
// size as two's-complement numbers (a 64-bit operand is two words). Divisions divide a
// number of the size by one of half the size.
#include "morva_big_int.h"

#include <benchmark/benchmark.h>
#include <boost/multiprecision/cpp_int.hpp>
#include <gmp.h>

#if defined(MORVA_BENCH_HAVE_APINT)
#include <llvm/ADT/APInt.h>
#include <llvm/ADT/SmallString.h>
#include <llvm/ADT/StringRef.h>
#endif

#include <random>
#include <string>

namespace {

using CPP_INT = boost::multiprecision::cpp_int;

// Random hexadecimal digits of a positive number of exactly `bits` - 1 bits.
std::string random_hex(unsigned bits, unsigned seed) {
  std::mt19937_64 random(seed * 7919u + bits);
  unsigned magnitude_bits = bits - 1;
  std::string text;
  unsigned top_bits = magnitude_bits % 4 == 0 ? 4 : magnitude_bits % 4;
  text += "0123456789abcdef"[(random() % (1u << (top_bits - 1))) | (1u << (top_bits - 1))];
  for (unsigned i = top_bits; i < magnitude_bits; i += 4)
    text += "0123456789abcdef"[random() % 16];
  return text;
}

// The same number in decimal.
std::string to_decimal(const std::string& hex) {
  mpz_t value;
  mpz_init_set_str(value, hex.c_str(), 16);
  std::string text(mpz_sizeinbase(value, 10) + 2, '\0');
  mpz_get_str(&text[0], 10, value);
  text.resize(text.find('\0'));
  mpz_clear(value);
  return text;
}

// The operands of one size in every library's form.
struct OPERANDS {
  std::string a_hex, b_hex, half_hex, a_decimal;
  explicit OPERANDS(unsigned bits)
      : a_hex(random_hex(bits, 1)), b_hex(random_hex(bits, 2)), half_hex(random_hex(bits / 2, 3)),
        a_decimal(to_decimal(a_hex)) {}
};

// b equal to a but in the lowest bit, so that a comparison reads every word.
std::string nearly_equal(const std::string& hex) {
  std::string text = hex;
  char& last = text.back();
  last = "1032547698badcfe"[last <= '9' ? last - '0' : last - 'a' + 10];
  return text;
}

//------------------------------------------------------------------------------------------
// MORVA_BIG_INT
//------------------------------------------------------------------------------------------

MORVA_BIG_INT morva_number(const std::string& hex) {
  MORVA_BIG_INT x;
  x.convert_from_decimal(to_decimal(hex));
  return x;
}

enum class OP {
  ADD,
  MULTIPLY,
  DIVIDE,
  MODULUS,
  SHIFT_LEFT,
  SHIFT_RIGHT,
  COMPARE,
  TO_DECIMAL,
  FROM_HEX,
  FROM_DECIMAL
};

void morva(benchmark::State& state, OP op) {
  unsigned bits = static_cast<unsigned>(state.range(0));
  OPERANDS o(bits);
  MORVA_BIG_INT a = morva_number(o.a_hex), b = morva_number(o.b_hex);
  MORVA_BIG_INT half = morva_number(o.half_hex), near = morva_number(nearly_equal(o.a_hex));
  MORVA_BIG_INT c;
  std::string text;
  for (auto _ : state) {
    switch (op) {
    case OP::ADD:
      c.add(a, b);
      break;
    case OP::MULTIPLY:
      c.multiply(a, b);
      break;
    case OP::DIVIDE:
      c.divide(a, half);
      break;
    case OP::MODULUS:
      c.modulus(a, half);
      break;
    case OP::SHIFT_LEFT:
      c.shift_left(a, bits / 3 + 5);
      break;
    case OP::SHIFT_RIGHT:
      c.shift_right(a, bits / 3 + 5);
      break;
    case OP::COMPARE:
      benchmark::DoNotOptimize(a < near);
      break;
    case OP::TO_DECIMAL:
      a.convert_to_decimal(&text);
      break;
    case OP::FROM_HEX:
      c.convert_from_string(o.a_hex, MORVA_BIG_INT::RADIX_HEX, 0);
      break;
    case OP::FROM_DECIMAL:
      c.convert_from_decimal(o.a_decimal);
      break;
    }
    benchmark::DoNotOptimize(c);
    benchmark::ClobberMemory();
  }
}

//------------------------------------------------------------------------------------------
// GMP
//------------------------------------------------------------------------------------------

void gmp(benchmark::State& state, OP op) {
  unsigned bits = static_cast<unsigned>(state.range(0));
  OPERANDS o(bits);
  mpz_t a, b, half, near, c;
  mpz_init_set_str(a, o.a_hex.c_str(), 16);
  mpz_init_set_str(b, o.b_hex.c_str(), 16);
  mpz_init_set_str(half, o.half_hex.c_str(), 16);
  mpz_init_set_str(near, nearly_equal(o.a_hex).c_str(), 16);
  mpz_init(c);
  std::string text(mpz_sizeinbase(a, 10) + 2, '\0');
  for (auto _ : state) {
    switch (op) {
    case OP::ADD:
      mpz_add(c, a, b);
      break;
    case OP::MULTIPLY:
      mpz_mul(c, a, b);
      break;
    case OP::DIVIDE:
      mpz_tdiv_q(c, a, half);
      break;
    case OP::MODULUS:
      mpz_tdiv_r(c, a, half);
      break;
    case OP::SHIFT_LEFT:
      mpz_mul_2exp(c, a, bits / 3 + 5);
      break;
    case OP::SHIFT_RIGHT:
      mpz_fdiv_q_2exp(c, a, bits / 3 + 5);
      break;
    case OP::COMPARE:
      benchmark::DoNotOptimize(mpz_cmp(a, near) < 0);
      break;
    case OP::TO_DECIMAL:
      mpz_get_str(&text[0], 10, a);
      break;
    case OP::FROM_HEX:
      mpz_set_str(c, o.a_hex.c_str(), 16);
      break;
    case OP::FROM_DECIMAL:
      mpz_set_str(c, o.a_decimal.c_str(), 10);
      break;
    }
    benchmark::DoNotOptimize(c);
    benchmark::ClobberMemory();
  }
  mpz_clears(a, b, half, near, c, nullptr);
}

//------------------------------------------------------------------------------------------
// Boost.Multiprecision cpp_int
//------------------------------------------------------------------------------------------

void cpp_int(benchmark::State& state, OP op) {
  unsigned bits = static_cast<unsigned>(state.range(0));
  OPERANDS o(bits);
  CPP_INT a("0x" + o.a_hex), b("0x" + o.b_hex), half("0x" + o.half_hex);
  CPP_INT near("0x" + nearly_equal(o.a_hex)), c;
  std::string hex = "0x" + o.a_hex, text;
  for (auto _ : state) {
    switch (op) {
    case OP::ADD:
      c = a + b;
      break;
    case OP::MULTIPLY:
      c = a * b;
      break;
    case OP::DIVIDE:
      c = a / half;
      break;
    case OP::MODULUS:
      c = a % half;
      break;
    case OP::SHIFT_LEFT:
      c = a << (bits / 3 + 5);
      break;
    case OP::SHIFT_RIGHT:
      c = a >> (bits / 3 + 5);
      break;
    case OP::COMPARE:
      benchmark::DoNotOptimize(a < near);
      break;
    case OP::TO_DECIMAL:
      text = a.str();
      break;
    case OP::FROM_HEX:
      c = CPP_INT(hex);
      break;
    case OP::FROM_DECIMAL:
      c = CPP_INT(o.a_decimal);
      break;
    }
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(text);
    benchmark::ClobberMemory();
  }
}

//------------------------------------------------------------------------------------------
// LLVM APInt: fixed widths, so sums and quotients stay at the size and products take twice
// the size (the exact product).
//------------------------------------------------------------------------------------------

#if defined(MORVA_BENCH_HAVE_APINT)
void apint(benchmark::State& state, OP op) {
  unsigned bits = static_cast<unsigned>(state.range(0));
  OPERANDS o(bits);
  unsigned width = op == OP::MULTIPLY ? 2 * bits : bits;
  llvm::APInt a(width, o.a_hex, 16), b(width, o.b_hex, 16), half(width, o.half_hex, 16);
  llvm::APInt near(width, nearly_equal(o.a_hex), 16), c(width, 0);
  llvm::SmallString<128> text;
  for (auto _ : state) {
    switch (op) {
    case OP::ADD:
      c = a + b;
      break;
    case OP::MULTIPLY:
      c = a * b;
      break;
    case OP::DIVIDE:
      c = a.sdiv(half);
      break;
    case OP::MODULUS:
      c = a.srem(half);
      break;
    case OP::SHIFT_LEFT:
      c = a.shl(bits / 3 + 5);
      break;
    case OP::SHIFT_RIGHT:
      c = a.ashr(bits / 3 + 5);
      break;
    case OP::COMPARE:
      benchmark::DoNotOptimize(a.slt(near));
      break;
    case OP::TO_DECIMAL:
      text.clear();
      a.toString(text, 10, true);
      break;
    case OP::FROM_HEX:
      c = llvm::APInt(width, o.a_hex, 16);
      break;
    case OP::FROM_DECIMAL:
      c = llvm::APInt(width, o.a_decimal, 10);
      break;
    }
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(text);
    benchmark::ClobberMemory();
  }
}
#endif

void sizes(benchmark::internal::Benchmark* b) {
  for (int bits : {64, 256, 1024, 4096, 65536})
    b->Arg(bits);
}

struct OPERATION {
  const char* name;
  OP op;
};

const OPERATION OPERATIONS[] = {
    {"add", OP::ADD},
    {"multiply", OP::MULTIPLY},
    {"divide", OP::DIVIDE},
    {"modulus", OP::MODULUS},
    {"shift_left", OP::SHIFT_LEFT},
    {"shift_right", OP::SHIFT_RIGHT},
    {"compare", OP::COMPARE},
    {"convert_to_decimal", OP::TO_DECIMAL},
    {"convert_from_string_hex", OP::FROM_HEX},
    {"convert_from_string_decimal", OP::FROM_DECIMAL},
};

// Registers every operation for every library at every size.
int register_all() {
  for (const OPERATION& operation : OPERATIONS) {
    std::string name = operation.name;
    OP op = operation.op;
    benchmark::RegisterBenchmark((name + "/morva").c_str(), morva, op)->Apply(sizes);
    benchmark::RegisterBenchmark((name + "/gmp").c_str(), gmp, op)->Apply(sizes);
    benchmark::RegisterBenchmark((name + "/cpp_int").c_str(), cpp_int, op)->Apply(sizes);
#if defined(MORVA_BENCH_HAVE_APINT)
    benchmark::RegisterBenchmark((name + "/apint").c_str(), apint, op)->Apply(sizes);
#endif
  }
  return 0;
}

const int registered = register_all();

} // namespace

BENCHMARK_MAIN();
