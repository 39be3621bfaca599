// MORVA_BIG_INT: bitwise operations, shifts, bit and part selection, concatenation.
#include "morva_big_int.h"

#include "morva_big_int_kernels.h"

#include "morva_internal_error.h"

#include <climits>
#include <cstring>
#include <type_traits>

MORVA_UNIT_REGISTRATION()

namespace {

using WORD = std::uint32_t;

// The lowest `bits` bits of `word` (all of it from 32 bits up, nothing at 0 or below).
WORD low_bits(WORD word, std::int64_t bits) {
  if (bits >= 32)
    return word;
  return bits <= 0 ? 0 : word & ((WORD(1) << bits) - 1);
}

// Two words as one 64-bit value, the first one low (at any alignment).
inline std::uint64_t load_pair(const WORD* p) {
  std::uint64_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Stores a 64-bit value as two words, the low one first.
inline void store_pair(WORD* p, std::uint64_t value) {
  std::memcpy(p, &value, sizeof value);
}

// (high << bits) | (low >> (64 - bits)) for 0 < bits < 64. Plain shifts, not the x86-64
// double shift: with its count in a register that one is microcoded on AMD cores, and the
// word loops ran a fifth slower with it.
MORVA_BIG_INT_ALWAYS_INLINE inline std::uint64_t shift_pair_up(std::uint64_t high,
                                                               std::uint64_t low, unsigned bits) {
  return (high << bits) | (low >> (64 - bits));
}

// (low >> bits) | (high << (64 - bits)) for 0 < bits < 64, in plain shifts like shift_pair_up.
MORVA_BIG_INT_ALWAYS_INLINE inline std::uint64_t
shift_pair_down(std::uint64_t low, std::uint64_t high, unsigned bits) {
  return (low >> bits) | (high << (64 - bits));
}

// target = source << bits (0 < bits < 32) over n words, the bits shifted out of the top
// dropped. Works from the top down, so target may be source or lie above it. Two words a
// step: four a step (with three loads for two stores) ran slower on long numbers.
MORVA_BIG_INT_ALWAYS_INLINE inline void shift_words_up(WORD* target, const WORD* source,
                                                       std::size_t n, unsigned bits) {
  std::size_t i = n;
  if (n >= 4) {
    // The lower pair of each step is the upper pair of the next, so it stays in a register
    // and each step loads one pair. In place this still reads each pair before the store
    // that could overwrite it: target + i lies at or above source + i.
    std::uint64_t high = load_pair(source + n - 2);
    for (; i >= 4; i -= 2) {
      std::uint64_t low = load_pair(source + i - 4);
      store_pair(target + i - 2, shift_pair_up(high, low, bits));
      high = low;
    }
  }
  // One to three words are left: the lowest pair is shifted as one 64-bit value.
  if (i == 3) {
    std::uint64_t pair = shift_pair_up(load_pair(source + 1), std::uint64_t(source[0]) << 32, bits);
    WORD lowest = source[0] << bits;
    store_pair(target + 1, pair);
    target[0] = lowest;
  } else if (i == 2) {
    store_pair(target, load_pair(source) << bits);
  } else {
    target[0] = source[0] << bits;
  }
}

// The word loop of shift_words_down (n >= 4): target = source >> bits two words a step while
// four or more are left; returns the count of words done.
MORVA_BIG_INT_ALWAYS_INLINE inline std::size_t shift_pairs_down(WORD* target, const WORD* source,
                                                                std::size_t n, unsigned bits) {
  // The upper pair of each step is the lower pair of the next, so it stays in a register
  // and each step loads one pair. In place this still reads each pair before the store
  // that could overwrite it: target + i lies at or below source + i.
  std::size_t i = 0;
  std::uint64_t low = load_pair(source);
  for (; i + 4 <= n; i += 2) {
    std::uint64_t high = load_pair(source + i + 2);
    store_pair(target + i, shift_pair_down(low, high, bits));
    low = high;
  }
  return i;
}

// The loop of shift_pairs_down for long numbers in a function of its own, which starts on a
// cache line: where the loop falls then does not move with the short paths around it.
MORVA_BIG_INT_NOINLINE std::size_t shift_long_pairs_down(WORD* target, const WORD* source,
                                                         std::size_t n, unsigned bits) {
  return shift_pairs_down(target, source, n, bits);
}

// target = source >> bits (0 < bits < 32) over the first `count` of n words (count is n or
// n - 1), `extension` shifted in above the top word. Works from the bottom up, two words a
// step like shift_words_up, so target may be source or lie below it.
MORVA_BIG_INT_ALWAYS_INLINE inline void shift_words_down(WORD* target, const WORD* source,
                                                         std::size_t n, std::size_t count,
                                                         unsigned bits, WORD extension) {
  std::size_t i = 0;
  if (n > 16)
    i = shift_long_pairs_down(target, source, n, bits);
  else if (n >= 4)
    i = shift_pairs_down(target, source, n, bits);
  // Up to three words are left: the lowest two as one 64-bit step, the top word (kept when
  // count is n) from the top word alone.
  if (n - i == 3) {
    WORD top = source[i + 2];
    store_pair(target + i, shift_pair_down(load_pair(source + i), top, bits));
    if (count == n)
      target[i + 2] = static_cast<WORD>(static_cast<std::int32_t>(top) >> bits);
    return;
  }
  if (n - i == 2) {
    // extension is the sign of the top word.
    std::uint64_t pair =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(load_pair(source + i)) >> bits);
    if (count == n)
      store_pair(target + i, pair);
    else
      target[i] = static_cast<WORD>(pair);
    return;
  }
  if (count == n)
    target[n - 1] = (source[n - 1] >> bits) | (extension << (32 - bits));
}

// Calls f(std::integral_constant<std::size_t, n>()) for 1 <= n <= 8 (the word counts of the
// fixed shifts, MORVA_BIG_INT::FIXED_SHIFT_WORDS): straight-line code for each count.
template <typename F>
MORVA_BIG_INT_ALWAYS_INLINE inline void with_fixed_count(std::size_t n, F f) {
  switch (n) {
  case 1:
    return f(std::integral_constant<std::size_t, 1>());
  case 2:
    return f(std::integral_constant<std::size_t, 2>());
  case 3:
    return f(std::integral_constant<std::size_t, 3>());
  case 4:
    return f(std::integral_constant<std::size_t, 4>());
  case 5:
    return f(std::integral_constant<std::size_t, 5>());
  case 6:
    return f(std::integral_constant<std::size_t, 6>());
  case 7:
    return f(std::integral_constant<std::size_t, 7>());
  default:
    return f(std::integral_constant<std::size_t, 8>());
  }
}

// The words of the fixed right shifts as (K + 1) / 2 limbs, the top word of an odd count
// sign-extended to a limb.
template <std::size_t K>
MORVA_BIG_INT_ALWAYS_INLINE inline void load_fixed(std::uint64_t (&limbs)[(K + 1) / 2],
                                                   const WORD* source) {
  MORVA_BIG_INT_UNROLL
  for (std::size_t i = 0; i < K / 2; ++i)
    limbs[i] = load_pair(source + 2 * i);
  if (K % 2 != 0)
    limbs[K / 2] = static_cast<std::uint64_t>(static_cast<std::int32_t>(source[K - 1]));
}

// Stores the low K words of the limbs.
template <std::size_t K>
MORVA_BIG_INT_ALWAYS_INLINE inline void store_fixed(WORD* target,
                                                    const std::uint64_t (&limbs)[(K + 1) / 2]) {
  MORVA_BIG_INT_UNROLL
  for (std::size_t i = 0; i < K / 2; ++i)
    store_pair(target + 2 * i, limbs[i]);
  if (K % 2 != 0)
    target[K - 1] = static_cast<WORD>(limbs[K / 2]);
}

// target = source >> bits (0 < bits < 32) over K words, the sign of the top word shifted in,
// all K words written (the top one even when the result drops it). Unlike shift_words_down,
// every word is loaded before the first store: the compiler then need not reload a word
// after a store that might overwrite it, and target may still be source or lie below it.
template <std::size_t K>
MORVA_BIG_INT_ALWAYS_INLINE inline void shift_fixed_down(WORD* target, const WORD* source,
                                                         unsigned bits) {
  constexpr std::size_t TOP = (K + 1) / 2 - 1;
  std::uint64_t limbs[TOP + 1];
  load_fixed<K>(limbs, source);
  MORVA_BIG_INT_UNROLL
  for (std::size_t i = 0; i < TOP; ++i)
    limbs[i] = shift_pair_down(limbs[i], limbs[i + 1], bits);
  limbs[TOP] = static_cast<std::uint64_t>(static_cast<std::int64_t>(limbs[TOP]) >> bits);
  store_fixed<K>(target, limbs);
}

// The word a left shift by `bits` (< 32) moves above the top word of the na words at source,
// in *above, and whether the result keeps it: not when it is the sign extension of the
// shifted top word. The result then is in normal form like the operand.
MORVA_BIG_INT_ALWAYS_INLINE inline bool keeps_word_above(const WORD* source, std::size_t na,
                                                         unsigned bits, WORD* above) {
  WORD top = source[na - 1];
  WORD extension = (top >> 31) ? ~WORD(0) : WORD(0);
  WORD shifted_top = bits == 0 ? top : (top << bits) | (na > 1 ? source[na - 2] >> (32 - bits) : 0);
  *above = bits == 0 ? extension : (extension << bits) | (top >> (32 - bits));
  return *above != ((shifted_top >> 31) ? ~WORD(0) : WORD(0));
}

// The word count of the `keep` words at source shifted right by `bits` (< 32), `extension`
// shifted in: the shifted top word is dropped when it is the sign extension of the word
// below. The operand being in normal form, the result then is too.
MORVA_BIG_INT_ALWAYS_INLINE inline std::size_t
shifted_right_count(const WORD* source, std::size_t keep, unsigned bits, WORD extension) {
  std::size_t count = keep;
  if (bits != 0 && keep > 1) {
    WORD top = (source[keep - 1] >> bits) | (extension << (32 - bits));
    WORD below = (source[keep - 2] >> bits) | (source[keep - 1] << (32 - bits));
    count -= top == ((below >> 31) ? ~WORD(0) : WORD(0)) ? 1 : 0;
  }
  return count;
}

// The most words zero_words zeros in a plain loop of stores.
constexpr std::size_t FEW_WORDS = 16;

// Zeros n <= FEW_WORDS words in a plain loop of stores.
MORVA_BIG_INT_ALWAYS_INLINE inline void zero_few_words(WORD* words, std::size_t n) {
  std::size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    store_pair(words + i, 0);
#if defined(MORVA_BIG_INT_NATIVE)
    // Keeps the compiler from turning the loop back into a block fill.
    __asm__("" ::: "memory");
#endif
  }
  if (i < n)
    words[i] = 0;
}

// Zeros n words: a plain loop of stores for the few words most shifts need, for which the
// compiler's block fill (rep stos) is slow to start; memset for more.
MORVA_BIG_INT_ALWAYS_INLINE inline void zero_words(WORD* words, std::size_t n) {
  if (n > FEW_WORDS) {
    std::memset(words, 0, n * sizeof(WORD));
    return;
  }
  zero_few_words(words, n);
}

// The top word of a number of n >= 2 words is the sign extension of the word below.
MORVA_BIG_INT_ALWAYS_INLINE inline bool top_is_redundant(const WORD* words, std::size_t n) {
  return words[n - 1] == ((words[n - 2] >> 31) ? ~WORD(0) : WORD(0));
}

// The n >= 1 words are in normal form: no redundant top word.
MORVA_BIG_INT_ALWAYS_INLINE inline bool is_normal(const WORD* words, std::size_t n) {
  return n == 1 || !top_is_redundant(words, n);
}

} // namespace

//------------------------------------------------------------------------------------------
// Bitwise operations
//------------------------------------------------------------------------------------------

template <typename COMBINE>
void MORVA_BIG_INT::combine_words(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b, COMBINE combine) {
  // Word by word at the same index, so this number may be either operand. The words only
  // the longer operand has are combined with zero.
  const WORD* a_words = a.m_number_array_begin;
  const WORD* b_words = b.m_number_array_begin;
  std::size_t na = a.get_array_size(), nb = b.get_array_size();
  std::size_t n = na > nb ? na : nb, common = na < nb ? na : nb;
  WORD* words = result_words(n);
  for (std::size_t i = 0; i < common; ++i)
    words[i] = combine(a_words[i], b_words[i]);
  for (std::size_t i = common; i < na; ++i)
    words[i] = combine(a_words[i], 0);
  for (std::size_t i = common; i < nb; ++i)
    words[i] = combine(0, b_words[i]);
  commit_result(words, n);
}

void MORVA_BIG_INT::invert_words() {
  for (WORD* p = m_number_array_begin; p != m_number_array_end; ++p)
    *p = ~*p;
}

void MORVA_BIG_INT::not_(const MORVA_BIG_INT& a) {
  copy_words(a);
  invert_words();
}

void MORVA_BIG_INT::or_(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
  combine_words(a, b, [](WORD x, WORD y) { return x | y; });
}

void MORVA_BIG_INT::and_(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
  combine_words(a, b, [](WORD x, WORD y) { return x & y; });
}

void MORVA_BIG_INT::xor_(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
  combine_words(a, b, [](WORD x, WORD y) { return x ^ y; });
}

void MORVA_BIG_INT::nor(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
  combine_words(a, b, [](WORD x, WORD y) { return ~(x | y); });
}

void MORVA_BIG_INT::nand(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
  combine_words(a, b, [](WORD x, WORD y) { return ~(x & y); });
}

void MORVA_BIG_INT::xnor(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
  combine_words(a, b, [](WORD x, WORD y) { return ~(x ^ y); });
}

//------------------------------------------------------------------------------------------
// Shifts: whole words first, then the remaining bits, in one pass
//------------------------------------------------------------------------------------------

std::uint64_t MORVA_BIG_INT::shift_count(const MORVA_BIG_INT& n) {
  MORVA_BIG_INT_ASSERT(n.is_positive());
  // Counts beyond 64 bits saturate: a right shift gives the sign, a left shift of a non-zero
  // value could not be stored anyway.
  for (std::size_t i = 2; i < n.get_array_size(); ++i)
    if (n.m_number_array_begin[i] != 0)
      return UINT64_MAX;
  return n.get_word(0) | std::uint64_t(n.get_array_size() > 1 ? n.m_number_array_begin[1] : 0)
                             << 32;
}

// The shifts assume normal form, so that the exact word count is known before the words are
// written; a shift by 0, zero and a number with a redundant top word take the rare paths,
// which bring the operand to its normal word count first.

MORVA_BIG_INT_ALWAYS_INLINE inline void
MORVA_BIG_INT::shift_words_left(const WORD* source, std::size_t na, std::uint64_t n) {
  std::size_t word_shift = static_cast<std::size_t>(n / 32);
  unsigned bits = static_cast<unsigned>(n % 32);
  // The storage is sized exactly before it is filled.
  WORD above;
  bool keep_above = keeps_word_above(source, na, bits, &above);
  std::size_t total = na + word_shift + (keep_above ? 1 : 0);
  // When the source is this number's words and the storage holds the result, the words move
  // up in place: shift_words_up and memmove work from the top down, and the zeros below come
  // last.
  WORD* words = storage_for(total);
  WORD* target = words + word_shift;
  if (bits == 0)
    std::memmove(target, source, na * sizeof(WORD));
  else
    shift_words_up(target, source, na, bits);
  if (keep_above)
    target[na] = above;
  zero_words(words, word_shift);
  commit_storage(words, total);
}

MORVA_BIG_INT_ALWAYS_INLINE inline void
MORVA_BIG_INT::shift_words_right(const WORD* source, std::size_t na, std::uint64_t n) {
  WORD extension = (source[na - 1] >> 31) ? ~WORD(0) : WORD(0);
  if (n / 32 >= na) {
    set_small_value(extension ? -1 : 0);
    return;
  }
  std::size_t word_shift = static_cast<std::size_t>(n / 32);
  unsigned bits = static_cast<unsigned>(n % 32);
  std::size_t keep = na - word_shift;
  source += word_shift;
  std::size_t count = shifted_right_count(source, keep, bits, extension);
  // Each word reads only words at or above its own index, so this may be done in place.
  WORD* words = storage_for(count);
  if (bits == 0)
    std::memmove(words, source, keep * sizeof(WORD));
  else
    shift_words_down(words, source, keep, count, bits, extension);
  commit_storage(words, count);
}

// The width is set first (no shift reads it), so that the calls below are the last steps and
// save no registers.
void MORVA_BIG_INT::shift_left_long(const MORVA_BIG_INT& a, std::uint64_t n, int width) {
  const WORD* source = a.m_number_array_begin;
  std::size_t na = a.get_array_size();
  bool plain = na > 1 ? !top_is_redundant(source, na) : source[0] != 0;
  m_bit_width = width;
  if (n != 0 && plain)
    shift_words_left(source, na, n);
  else
    shift_left_rare(a, n);
}

void MORVA_BIG_INT::shift_right_long(const MORVA_BIG_INT& a, std::uint64_t n, int width) {
  const WORD* source = a.m_number_array_begin;
  std::size_t na = a.get_array_size();
  m_bit_width = width;
  if (n != 0 && is_normal(source, na))
    shift_words_right(source, na, n);
  else
    shift_right_rare(a, n);
}

// The fixed shifts take numbers of up to FIXED_SHIFT_WORDS words in normal form (of two words
// or more, shifting left) by a count that is not a whole number of words (and moves them up
// by at most FEW_WORDS words, shifting left), when the storage holds the result (and,
// shifting right, every kept word: the top one is written even when it is dropped). They run
// straight-line code for each word count and call nothing, so they save few registers and
// the result stays in the storage it finds. Any other shift takes the long path.

void MORVA_BIG_INT::shift_left_fixed(const MORVA_BIG_INT& a, std::uint64_t n, int width) {
  const WORD* source = a.m_number_array_begin;
  std::size_t na = a.get_array_size();
  unsigned bits = static_cast<unsigned>(n % 32);
  if (bits == 0 || n / 32 > FEW_WORDS || na == 1 || top_is_redundant(source, na))
    return shift_left_long(a, n, width);
  std::size_t word_shift = static_cast<std::size_t>(n / 32);
  WORD above;
  bool keep_above = keeps_word_above(source, na, bits, &above);
  std::size_t total = na + word_shift + (keep_above ? 1 : 0);
  if (total > capacity())
    return shift_left_long(a, n, width);
  m_bit_width = width;
  WORD* words = m_number_array_begin;
  WORD* target = words + word_shift;
  with_fixed_count(na, [&](auto fixed) { shift_words_up(target, source, fixed, bits); });
  if (keep_above)
    target[na] = above;
  zero_few_words(words, word_shift);
  m_number_array_end = words + total;
}

void MORVA_BIG_INT::shift_right_fixed(const MORVA_BIG_INT& a, std::uint64_t n, int width) {
  const WORD* source = a.m_number_array_begin;
  std::size_t na = a.get_array_size();
  unsigned bits = static_cast<unsigned>(n % 32);
  if (bits == 0 || n / 32 >= na || !is_normal(source, na))
    return shift_right_long(a, n, width);
  std::size_t keep = na - static_cast<std::size_t>(n / 32);
  if (keep > capacity())
    return shift_right_long(a, n, width);
  m_bit_width = width;
  source += n / 32;
  WORD extension = (source[keep - 1] >> 31) ? ~WORD(0) : WORD(0);
  std::size_t count = shifted_right_count(source, keep, bits, extension);
  WORD* words = m_number_array_begin;
  with_fixed_count(
      keep, [&](auto fixed) { shift_fixed_down<decltype(fixed)::value>(words, source, bits); });
  m_number_array_end = words + count;
}

std::size_t MORVA_BIG_INT::normal_count() const {
  std::size_t n = get_array_size();
  while (n > 1 && top_is_redundant(m_number_array_begin, n))
    --n;
  return n;
}

void MORVA_BIG_INT::shift_left_rare(const MORVA_BIG_INT& a, std::uint64_t n) {
  if (n == 0) {
    copy_words(a);
    return;
  }
  std::size_t na = a.normal_count();
  if (na == 1 && a.m_number_array_begin[0] == 0)
    set_small_value(0);
  else
    shift_words_left(a.m_number_array_begin, na, n);
}

void MORVA_BIG_INT::shift_right_rare(const MORVA_BIG_INT& a, std::uint64_t n) {
  if (n == 0)
    copy_words(a);
  else
    shift_words_right(a.m_number_array_begin, a.normal_count(), n);
}

//------------------------------------------------------------------------------------------
// Selection and concatenation
//------------------------------------------------------------------------------------------

bool MORVA_BIG_INT::bit_select(const MORVA_BIG_INT& a, int index) {
  if (index < 0 || (m_bit_width != -1 && m_bit_width < index))
    return false;
  WORD bit = (a.get_word(static_cast<std::size_t>(index) / 32) >> (index % 32)) & 1u;
  set_word_count_discarding(1)[0] = bit;
  m_bit_width = 1;
  return true;
}

bool MORVA_BIG_INT::bits_select(const MORVA_BIG_INT& a, int i, int j) {
  if (i < 0 || j < 0)
    return false;
  int msb = i > j ? i : j, lsb = i > j ? j : i;
  if (m_bit_width != -1 && m_bit_width < lsb)
    return false;
  std::size_t word_count = static_cast<std::size_t>(msb / 32 - lsb / 32 + 1);
  if (this == &a) {
    MORVA_BIG_INT source(a);
    extract_bits(source, lsb, msb - lsb + 1, word_count);
  } else {
    extract_bits(a, lsb, msb - lsb + 1, word_count);
  }
  m_bit_width = msb - lsb + 1;
  return true;
}

void MORVA_BIG_INT::extract_bits(const MORVA_BIG_INT& a, std::uint64_t lsb, std::uint64_t count,
                                 std::size_t word_count) {
  std::size_t word_shift = static_cast<std::size_t>(lsb / 32);
  unsigned bits = static_cast<unsigned>(lsb % 32);
  WORD* words = result_words(word_count);
  for (std::size_t k = 0; k < word_count; ++k) {
    WORD low = a.get_word(word_shift + k);
    WORD word = bits == 0 ? low : (low >> bits) | (a.get_word(word_shift + k + 1) << (32 - bits));
    words[k] = low_bits(word, static_cast<std::int64_t>(count) - 32 * static_cast<std::int64_t>(k));
  }
  commit_result(words, word_count);
}

bool MORVA_BIG_INT::concat(const MORVA_BIG_INT& high, const MORVA_BIG_INT& low) {
  int low_width = low.m_bit_width, high_width = high.m_bit_width;
  if (low_width < 0 || high_width < 0 || low_width > INT_MAX - high_width)
    return false;
  if (this == &high || this == &low) {
    MORVA_BIG_INT high_copy(high), low_copy(low);
    return concat(high_copy, low_copy);
  }
  int total = low_width + high_width;
  std::size_t word_count = total == 0 ? 1 : (static_cast<std::size_t>(total) + 31) / 32;
  extract_bits(low, 0, static_cast<std::uint64_t>(low_width), word_count);
  WORD* words = m_number_array_begin;
  // The high operand's bits go in above, word by word, split over two result words when the
  // low width is not a multiple of 32.
  std::size_t offset_words = static_cast<std::size_t>(low_width) / 32;
  unsigned offset_bits = static_cast<unsigned>(low_width) % 32;
  std::size_t high_words = (static_cast<std::size_t>(high_width) + 31) / 32;
  for (std::size_t k = 0; k < high_words; ++k) {
    WORD word = low_bits(high.get_word(k), high_width - 32 * static_cast<std::int64_t>(k));
    std::size_t at = offset_words + k;
    words[at] |= word << offset_bits;
    if (offset_bits != 0 && at + 1 < word_count)
      words[at + 1] |= word >> (32 - offset_bits);
  }
  m_bit_width = total;
  return true;
}
