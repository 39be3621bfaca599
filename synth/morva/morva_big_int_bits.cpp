// MORVA_BIG_INT: bitwise operations, shifts, bit and part selection, concatenation.
#include "morva_big_int.h"

#include "morva_big_int_kernels.h"
#include "morva_big_int_store.h"

#include "morva_internal_error.h"

#include <climits>
#include <cstring>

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

// target = source << bits (0 < bits < 32) over n words, the bits shifted out of the top
// dropped. Works from the top down in pairs of words, so target may be source.
void shift_words_up(WORD* target, const WORD* source, std::size_t n, unsigned bits) {
  std::size_t i = n;
  for (; i >= 4; i -= 2)
    store_pair(target + i - 2,
               (load_pair(source + i - 2) << bits) | (load_pair(source + i - 4) >> (64 - bits)));
  for (; i > 1; --i)
    target[i - 1] = (source[i - 1] << bits) | (source[i - 2] >> (32 - bits));
  target[0] = source[0] << bits;
}

// target = source >> bits (0 < bits < 32) over n words, `extension` shifted in at the top.
// Works from the bottom up in pairs of words, so target may be source or lie below it.
void shift_words_down(WORD* target, const WORD* source, std::size_t n, unsigned bits,
                      WORD extension) {
  std::size_t i = 0;
  for (; i + 4 <= n; i += 2)
    store_pair(target + i,
               (load_pair(source + i) >> bits) | (load_pair(source + i + 2) << (64 - bits)));
  for (; i + 1 < n; ++i)
    target[i] = (source[i] >> bits) | (source[i + 1] << (32 - bits));
  target[n - 1] = (source[n - 1] >> bits) | (extension << (32 - bits));
}

// Limbs that a function can return.
template <std::size_t COUNT>
struct LIMBS {
  std::uint64_t m_limbs[COUNT];
};

// The n words of a number that fits COUNT limbs shifted left by `bits` (1 to 63): COUNT + 1
// limbs.
template <std::size_t COUNT>
inline LIMBS<COUNT + 1> shifted_left(const WORD* words, std::size_t n, unsigned bits) {
  std::uint64_t x[COUNT];
  morva_load_limbs(words, n, x);
  LIMBS<COUNT + 1> result;
  result.m_limbs[0] = x[0] << bits;
  MORVA_BIG_INT_UNROLL
  for (std::size_t i = 1; i < COUNT; ++i)
    result.m_limbs[i] = (x[i] << bits) | (x[i - 1] >> (64 - bits));
  result.m_limbs[COUNT] = (morva_limb_sign(x[COUNT - 1]) << bits) | (x[COUNT - 1] >> (64 - bits));
  return result;
}

// The n words of a number that fits COUNT limbs shifted right arithmetically by `count`:
// whole limbs first (from 64 * COUNT bits on only the sign is left), then the bits.
template <std::size_t COUNT>
inline LIMBS<COUNT> shifted_right(const WORD* words, std::size_t n, std::uint64_t count) {
  std::uint64_t x[COUNT];
  morva_load_limbs(words, n, x);
  MORVA_LIMB sign = morva_limb_sign(x[COUNT - 1]);
  MORVA_BIG_INT_UNROLL
  for (std::size_t step = 0; step < COUNT; ++step) {
    if (count < 64)
      break;
    MORVA_BIG_INT_UNROLL
    for (std::size_t i = 0; i + 1 < COUNT; ++i)
      x[i] = x[i + 1];
    x[COUNT - 1] = sign;
    count -= 64;
  }
  unsigned bits = count < 64 ? static_cast<unsigned>(count) : 63;
  LIMBS<COUNT> result;
  // (y << 1) << (63 - bits) is y << (64 - bits), also for bits = 0.
  MORVA_BIG_INT_UNROLL
  for (std::size_t i = 0; i + 1 < COUNT; ++i)
    result.m_limbs[i] = (x[i] >> bits) | ((x[i + 1] << 1) << (63 - bits));
  result.m_limbs[COUNT - 1] =
      static_cast<MORVA_LIMB>(static_cast<std::int64_t>(x[COUNT - 1]) >> bits);
  return result;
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

void MORVA_BIG_INT::shift_left_bits(std::uint64_t n) {
  shift_left_from(*this, n);
}

void MORVA_BIG_INT::shift_right_bits(std::uint64_t n) {
  shift_right_from(*this, n);
}

void MORVA_BIG_INT::shift_left(const MORVA_BIG_INT& a, unsigned int n) {
  int width = a.m_bit_width;
  shift_left_from(a, n);
  m_bit_width = width;
}

void MORVA_BIG_INT::shift_right(const MORVA_BIG_INT& a, unsigned int n) {
  int width = a.m_bit_width;
  shift_right_from(a, n);
  m_bit_width = width;
}

void MORVA_BIG_INT::shift_left(const MORVA_BIG_INT& n) {
  shift_left_bits(shift_count(n));
}

void MORVA_BIG_INT::shift_right(const MORVA_BIG_INT& n) {
  shift_right_bits(shift_count(n));
}

void MORVA_BIG_INT::shift_left(const MORVA_BIG_INT& a, const MORVA_BIG_INT& n) {
  std::uint64_t count = shift_count(n);
  int width = a.m_bit_width;
  shift_left_from(a, count);
  m_bit_width = width;
}

void MORVA_BIG_INT::shift_right(const MORVA_BIG_INT& a, const MORVA_BIG_INT& n) {
  std::uint64_t count = shift_count(n);
  int width = a.m_bit_width;
  shift_right_from(a, count);
  m_bit_width = width;
}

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

void MORVA_BIG_INT::shift_left_from(const MORVA_BIG_INT& a, std::uint64_t n) {
  if (n == 0) {
    copy_words(a);
    return;
  }
  std::size_t na = a.get_array_size();
  if (n < 64 && a.is_pair()) {
    set_signed_limbs(shifted_left<2>(a.m_number_array_begin, na, static_cast<unsigned>(n)).m_limbs);
    return;
  }
  if (n < 64 && a.is_local_sized()) {
    set_signed_limbs(shifted_left<3>(a.m_number_array_begin, na, static_cast<unsigned>(n)).m_limbs);
    return;
  }
  // A non-zero top word settles it without reading the rest.
  if (a.back() == 0 && a.is_zero()) {
    set_small_value(0);
    return;
  }
  std::size_t word_shift = static_cast<std::size_t>(n / 32);
  unsigned bits = static_cast<unsigned>(n % 32);
  const WORD* source = a.m_number_array_begin;
  WORD extension = a.sign_word();
  // The word above a's shifted top word is kept only when it is not its sign extension, so
  // the storage is sized exactly before it is filled.
  WORD shifted_top = bits == 0
                         ? source[na - 1]
                         : (source[na - 1] << bits) | (na > 1 ? source[na - 2] >> (32 - bits) : 0);
  WORD above = bits == 0 ? extension : (extension << bits) | (source[na - 1] >> (32 - bits));
  bool keep_above = above != ((shifted_top >> 31) ? ~WORD(0) : WORD(0));
  std::size_t total = na + word_shift + (keep_above ? 1 : 0);
  // When this number is a and its capacity holds the result, the words move up in place:
  // shift_words_up and memmove work from the top down, and the zeros below come last.
  WORD* words = result_words(total);
  WORD* target = words + word_shift;
  if (bits == 0)
    std::memmove(target, source, na * sizeof(WORD));
  else
    shift_words_up(target, source, na, bits);
  if (keep_above)
    target[na] = above;
  std::memset(words, 0, word_shift * sizeof(WORD));
  commit_shift_result(words, total);
}

void MORVA_BIG_INT::shift_right_from(const MORVA_BIG_INT& a, std::uint64_t n) {
  if (n == 0) {
    copy_words(a);
    return;
  }
  std::size_t na = a.get_array_size();
  if (na <= 2) {
    set_small_value(a.small_value() >> (n < 63 ? n : 63));
    return;
  }
  if (a.is_pair()) {
    set_signed_limbs(shifted_right<2>(a.m_number_array_begin, na, n).m_limbs);
    return;
  }
  if (a.is_local_sized()) {
    set_signed_limbs(shifted_right<3>(a.m_number_array_begin, na, n).m_limbs);
    return;
  }
  WORD extension = a.sign_word();
  if (n / 32 >= na) {
    set_small_value(extension ? -1 : 0);
    return;
  }
  std::size_t word_shift = static_cast<std::size_t>(n / 32);
  unsigned bits = static_cast<unsigned>(n % 32);
  std::size_t keep = na - word_shift;
  const WORD* source = a.m_number_array_begin + word_shift;
  // Each word reads only words at or above its own index, so this may be done in place.
  WORD* words = result_words(keep);
  if (bits == 0)
    std::memmove(words, source, keep * sizeof(WORD));
  else
    shift_words_down(words, source, keep, bits, extension);
  commit_shift_result(words, keep);
}

void MORVA_BIG_INT::commit_shift_result(WORD* words, std::size_t n) {
  // Most shifts write into the storage they had and leave the top word significant: both
  // are checked here so that those take no further calls.
  if (words == m_number_array_begin)
    m_number_array_end = words + n;
  else
    commit_result(words, n);
  if (n > 1 && words[n - 1] == ((words[n - 2] >> 31) ? ~WORD(0) : WORD(0)))
    auto_resize();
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
