//------------------------------------------------------------------------------
// big_int_oracle.h
// GMP as the oracle of MORVA_BIG_INT: reading a number's words as a GMP integer, building a
// number with a chosen word pattern, and the expected word counts.
//------------------------------------------------------------------------------
#pragma once

#include "morva_big_int.h"

#include <gmp.h>
#include <gmpxx.h>

#include <cstdint>
#include <random>
#include <string>

/// The unsigned bit pattern of the stored words.
inline mpz_class oracle_pattern(const MORVA_BIG_INT& x) {
  mpz_class pattern;
  std::size_t n = x.get_array_size();
  std::vector<std::uint32_t> words(n);
  for (std::size_t i = 0; i < n; ++i)
    words[i] = x.get_word(i);
  mpz_import(pattern.get_mpz_t(), n, -1, sizeof(std::uint32_t), 0, 0, words.data());
  return pattern;
}

/// 2^bits.
inline mpz_class oracle_power_of_two(std::size_t bits) {
  mpz_class power;
  mpz_setbit(power.get_mpz_t(), bits);
  return power;
}

/// The two's-complement value of the stored words.
inline mpz_class oracle_value(const MORVA_BIG_INT& x) {
  mpz_class pattern = oracle_pattern(x);
  if (x.is_negative())
    pattern -= oracle_power_of_two(32 * x.get_array_size());
  return pattern;
}

/// `value` modulo 2^bits, as an unsigned pattern (two's complement for negative values).
inline mpz_class oracle_low_bits(const mpz_class& value, std::size_t bits) {
  mpz_class low;
  mpz_fdiv_r_2exp(low.get_mpz_t(), value.get_mpz_t(), bits);
  return low;
}

/// The word count of `value` in normal form.
inline std::size_t oracle_normal_words(const mpz_class& value) {
  mpz_class magnitude = value < 0 ? mpz_class(-value - 1) : value;
  std::size_t bits = magnitude == 0 ? 0 : mpz_sizeinbase(magnitude.get_mpz_t(), 2);
  return bits / 32 + 1;
}

/// A number holding exactly `words` words with the two's-complement pattern of `value`
/// (which must fit), and the declared width `width`.
inline MORVA_BIG_INT oracle_make(const mpz_class& value, std::size_t words, int width) {
  mpz_class pattern = oracle_low_bits(value, 32 * words);
  MORVA_BIG_INT x;
  x.convert_from_string(pattern.get_str(16), MORVA_BIG_INT::RADIX_HEX,
                        static_cast<int>(32 * words - 1));
  x.set_bit_width(width);
  return x;
}

/// The words of a number, top first, for failure messages.
inline std::string oracle_describe(const MORVA_BIG_INT& x) {
  std::string text = "[" + std::to_string(x.get_array_size()) + " words, width " +
                     std::to_string(x.get_bit_width()) + "] ";
  return text + oracle_pattern(x).get_str(16);
}

/// Random operands with a fixed seed: widths 1 to 8192 bits (small widths often), runs of
/// equal bits, both signs, sometimes redundant words on top, sometimes a declared width.
class ORACLE_OPERANDS {
public:
  explicit ORACLE_OPERANDS(unsigned long seed) : m_choices(seed) {
    gmp_randinit_mt(m_state);
    gmp_randseed_ui(m_state, seed);
  }
  ~ORACLE_OPERANDS() { gmp_randclear(m_state); }
  ORACLE_OPERANDS(const ORACLE_OPERANDS&) = delete;
  ORACLE_OPERANDS& operator=(const ORACLE_OPERANDS&) = delete;

  /// A number in [0, bound).
  std::uint64_t below(std::uint64_t bound) { return m_choices() % bound; }
  /// A bit count from 1 to 8192, below 140 half of the time.
  std::size_t bits() { return 1 + below(below(2) ? 140 : 8192); }
  /// A value of at most `bits` bits, of either sign.
  mpz_class value(std::size_t bits) {
    mpz_class v;
    if (below(2))
      mpz_rrandomb(v.get_mpz_t(), m_state, bits);
    else
      mpz_urandomb(v.get_mpz_t(), m_state, bits);
    if (below(2))
      v = -v;
    return v;
  }
  /// A declared width: none 40% of the time.
  int width() { return below(5) < 2 ? -1 : static_cast<int>(1 + below(8192)); }
  /// A number of a random value in normal form or with up to two redundant words.
  MORVA_BIG_INT number(mpz_class* value_out) {
    *value_out = value(bits());
    std::size_t words = oracle_normal_words(*value_out) + (below(6) == 0 ? below(3) : 0);
    return oracle_make(*value_out, words, width());
  }

private:
  std::mt19937_64 m_choices;
  gmp_randstate_t m_state;
};
