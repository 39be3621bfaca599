// MORVA_BIG_INT: storage, queries, comparison and arithmetic. Bitwise operations, shifts and
// selections live in morva_big_int_bits.cpp, text conversion in morva_big_int_text.cpp.
#include "morva_big_int.h"

#include "morva_big_int_kernels.h"
#include "morva_big_int_short.h"
#include "morva_big_int_store.h"
#include "morva_internal_error.h"

MORVA_UNIT_REGISTRATION()

namespace {

using WORD = std::uint32_t;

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

// x + y + carry (carry 0 or 1) over 64 bits: stores the sum, returns the carry out.
inline unsigned add_carry(std::uint64_t x, std::uint64_t y, unsigned carry, std::uint64_t* sum) {
  return morva_add_carry_u64(x, y, carry, sum);
}

// The words of a number and their count.
struct MORVA_BIG_INT_WORDS {
  const WORD* m_words;
  std::size_t m_count;
};

// Word counts from which a run of additions takes the kernels' carry chain.
constexpr std::size_t LONG_RUN_WORDS = 24;

// The state after a run of word additions: the carry out and the last two words written
// (the last one high). Keeping the top words in a register spares reading them back right
// after they were stored in wider pieces, which stalls the load.
struct WORD_RUN {
  unsigned m_carry;
  std::uint64_t m_top_pair;
};

// Appends one more word to the top pair.
inline std::uint64_t push_word(std::uint64_t top_pair, WORD word) {
  return (top_pair >> 32) | std::uint64_t(word) << 32;
}

// r = x + y + carry over n words (n >= 1), y inverted when INVERT_Y (so that x - y is
// x + ~y + 1). Pairs of words go through 64-bit additions, long runs through the kernels'
// carry chain. Safe when r is x or y (each pair is read before it is written).
template <bool INVERT_Y>
WORD_RUN add_word_runs(WORD* r, const WORD* x, const WORD* y, std::size_t n, unsigned carry) {
  std::size_t i = 0;
  std::uint64_t top_pair = 0;
  if (n >= LONG_RUN_WORDS) {
    i = n / 2 * 2;
    carry = INVERT_Y ? 1 - static_cast<unsigned>(morva_unaligned_sub_n(r, x, y, n / 2, 1 - carry))
                     : static_cast<unsigned>(morva_unaligned_add_n(r, x, y, n / 2, carry));
    top_pair = load_pair(r + i - 2);
  }
  for (; i + 2 <= n; i += 2) {
    std::uint64_t y_pair = load_pair(y + i);
    carry = add_carry(load_pair(x + i), INVERT_Y ? ~y_pair : y_pair, carry, &top_pair);
    store_pair(r + i, top_pair);
  }
  if (i < n) {
    std::uint64_t sum = std::uint64_t(x[i]) + (INVERT_Y ? WORD(~y[i]) : y[i]) + carry;
    r[i] = static_cast<WORD>(sum);
    carry = static_cast<unsigned>(sum >> 32);
    top_pair = push_word(top_pair, static_cast<WORD>(sum));
  }
  return {carry, top_pair};
}

// Continues `run` over n more words: r = x + the constant word `y` repeated (the shorter
// operand's sign extension) + carry, x inverted when INVERT_X. Safe when r is x.
template <bool INVERT_X>
WORD_RUN add_word_constant(WORD* r, const WORD* x, std::size_t n, WORD y, WORD_RUN run) {
  std::uint64_t y_pair = std::uint64_t(y) << 32 | y;
  std::size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    std::uint64_t x_pair = load_pair(x + i);
    run.m_carry = add_carry(INVERT_X ? ~x_pair : x_pair, y_pair, run.m_carry, &run.m_top_pair);
    store_pair(r + i, run.m_top_pair);
  }
  if (i < n) {
    std::uint64_t sum = std::uint64_t(INVERT_X ? WORD(~x[i]) : x[i]) + y + run.m_carry;
    r[i] = static_cast<WORD>(sum);
    run.m_carry = static_cast<unsigned>(sum >> 32);
    run.m_top_pair = push_word(run.m_top_pair, static_cast<WORD>(sum));
  }
  return run;
}

// Three-way comparison of two's-complement word arrays, each sign-extended to the longer.
int compare_words(const WORD* a, std::size_t na, const WORD* b, std::size_t nb) {
  bool a_negative = (a[na - 1] >> 31) != 0, b_negative = (b[nb - 1] >> 31) != 0;
  if (a_negative != b_negative)
    return a_negative ? -1 : 1;
  // Same sign: the words compare as unsigned, the shorter one's missing words being its sign
  // extension.
  WORD extension = a_negative ? ~WORD(0) : 0;
  std::size_t common = na < nb ? na : nb;
  for (std::size_t i = na; i-- > common;)
    if (a[i] != extension)
      return a[i] < extension ? -1 : 1;
  for (std::size_t i = nb; i-- > common;)
    if (b[i] != extension)
      return extension < b[i] ? -1 : 1;
  std::size_t i = common;
  // On long numbers skip equal blocks of eight words from the top; then find the first
  // differing pair.
  for (; i >= 24; i -= 8) {
    const WORD* x = a + i - 8;
    const WORD* y = b + i - 8;
    if (((load_pair(x) ^ load_pair(y)) | (load_pair(x + 2) ^ load_pair(y + 2)) |
         (load_pair(x + 4) ^ load_pair(y + 4)) | (load_pair(x + 6) ^ load_pair(y + 6))) != 0)
      break;
  }
  for (; i >= 2; i -= 2) {
    std::uint64_t x = load_pair(a + i - 2), y = load_pair(b + i - 2);
    if (x != y)
      return x < y ? -1 : 1;
  }
  if (i == 1 && a[0] != b[0])
    return a[0] < b[0] ? -1 : 1;
  return 0;
}

// Three-way comparison of two's-complement word arrays of the same count n: the top words as
// signed, then from the top down the first words that differ, as unsigned. The signs and the
// sign extensions need no look of their own.
int compare_same_count(const WORD* a, const WORD* b, std::size_t n) {
  std::int32_t a_top = static_cast<std::int32_t>(a[n - 1]),
               b_top = static_cast<std::int32_t>(b[n - 1]);
  if (a_top != b_top)
    return a_top < b_top ? -1 : 1;
  std::size_t i = n - 1;
  // Equal blocks of eight words (on long numbers) are skipped with one test; then blocks of
  // four, where the block that differs gives its answer from the pairs it has loaded, by the
  // upper pair when that one differs, else by the lower one; then the first differing pair.
  for (; i >= 24; i -= 8) {
    const WORD* x = a + i - 8;
    const WORD* y = b + i - 8;
    if (((load_pair(x) ^ load_pair(y)) | (load_pair(x + 2) ^ load_pair(y + 2)) |
         (load_pair(x + 4) ^ load_pair(y + 4)) | (load_pair(x + 6) ^ load_pair(y + 6))) != 0)
      break;
  }
  for (; i >= 4; i -= 4) {
    std::uint64_t x_high = load_pair(a + i - 2), y_high = load_pair(b + i - 2);
    std::uint64_t x_low = load_pair(a + i - 4), y_low = load_pair(b + i - 4);
    if (((x_high ^ y_high) | (x_low ^ y_low)) != 0) {
      bool high = x_high != y_high;
      std::uint64_t x = high ? x_high : x_low, y = high ? y_high : y_low;
      return x < y ? -1 : 1;
    }
  }
  for (; i >= 2; i -= 2) {
    std::uint64_t x = load_pair(a + i - 2), y = load_pair(b + i - 2);
    if (x != y)
      return x < y ? -1 : 1;
  }
  if (i == 1 && a[0] != b[0])
    return a[0] < b[0] ? -1 : 1;
  return 0;
}

} // namespace

//------------------------------------------------------------------------------------------
// Construction and storage
//------------------------------------------------------------------------------------------

MORVA_BIG_INT::MORVA_BIG_INT(const std::string& text, RADIX radix, int width) : MORVA_BIG_INT() {
  convert_from_string(text, radix, width);
}

void MORVA_BIG_INT::assign(const MORVA_BIG_INT& other) {
  copy_words(other);
  m_bit_width = other.m_bit_width;
}

void MORVA_BIG_INT::copy_words(const MORVA_BIG_INT& other) {
  if (this == &other)
    return;
  std::size_t n = other.get_array_size();
  std::memcpy(set_word_count_discarding(n), other.m_number_array_begin, n * sizeof(WORD));
}

MORVA_BIG_INT::WORD* MORVA_BIG_INT::grow_discarding(std::size_t n) {
  WORD* words = result_words(n);
  commit_result(words, n);
  return words;
}

MORVA_BIG_INT::WORD* MORVA_BIG_INT::result_words(std::size_t n) {
  if (n <= capacity())
    return m_number_array_begin;
  return new WORD[n];
}

void MORVA_BIG_INT::commit_result(WORD* words, std::size_t n) {
  // New storage comes from result_words, exactly n words long.
  if (words != m_number_array_begin) {
    if (m_number_array_begin != m_local_array)
      delete[] m_number_array_begin;
    m_allocated_count = n;
  }
  m_number_array_begin = words;
  m_number_array_end = words + n;
}

void MORVA_BIG_INT::resize(std::size_t n) {
  std::size_t count = get_array_size();
  if (n <= count) {
    m_number_array_end = m_number_array_begin + n;
    return;
  }
  WORD extension = sign_word();
  WORD* words = result_words(n);
  if (words != m_number_array_begin)
    std::memcpy(words, m_number_array_begin, count * sizeof(WORD));
  for (std::size_t i = count; i < n; ++i)
    words[i] = extension;
  commit_result(words, n);
}

void MORVA_BIG_INT::resize_and_zero(std::size_t n) {
  std::memset(set_word_count_discarding(n), 0, n * sizeof(WORD));
}

void MORVA_BIG_INT::push_back(WORD word) {
  std::size_t array_size = get_array_size();
  MORVA_BIG_INT_ASSERT(array_size > 0);
  if (array_size < capacity()) {
    *m_number_array_end++ = word;
    return;
  }
  WORD* words = new WORD[array_size + 1];
  std::memcpy(words, m_number_array_begin, array_size * sizeof(WORD));
  words[array_size] = word;
  commit_result(words, array_size + 1);
}

void MORVA_BIG_INT::auto_resize() {
  while (m_number_array_end - m_number_array_begin > 1) {
    WORD top = m_number_array_end[-1];
    bool below_negative = (m_number_array_end[-2] >> 31) != 0;
    if (top != (below_negative ? ~WORD(0) : WORD(0)))
      break;
    --m_number_array_end;
  }
}

std::size_t MORVA_BIG_INT::magnitude_limbs(std::uint64_t* limbs) const {
  std::size_t count = get_array_size();
  std::size_t limb_count = (count + 1) / 2;
  if (!is_negative()) {
    // The words are the magnitude already: copy them, a zero word on top of an odd count.
    limbs[limb_count - 1] = 0;
    std::memcpy(limbs, m_number_array_begin, count * sizeof(WORD));
    return morva_limbs_trimmed(limbs, limb_count);
  }
  // Negative: the magnitude is the inverted words plus one.
  std::uint64_t carry = 1;
  for (std::size_t i = 0; i < limb_count; ++i) {
    WORD high = 2 * i + 1 < count ? m_number_array_begin[2 * i + 1] : ~WORD(0);
    std::uint64_t limb = ~(m_number_array_begin[2 * i] | std::uint64_t(high) << 32) + carry;
    carry &= limb == 0;
    limbs[i] = limb;
  }
  return morva_limbs_trimmed(limbs, limb_count);
}

void MORVA_BIG_INT::set_magnitude(const std::uint64_t* limbs, std::size_t count, bool negative) {
  count = morva_limbs_trimmed(limbs, count);
  if (count == 0) {
    set_small_value(0);
    return;
  }
  if (count == 1 && static_cast<std::int64_t>(limbs[0]) >= 0) {
    std::int64_t value = static_cast<std::int64_t>(limbs[0]);
    set_small_value(negative ? -value : value);
    return;
  }
  std::size_t magnitude_words = 2 * count - ((limbs[count - 1] >> 32) == 0 ? 1 : 0);
  // A magnitude with its top bit set needs one more word for the sign, except -2^(32k-1).
  WORD top = static_cast<WORD>(limbs[count - 1] >> ((magnitude_words - 1) % 2 * 32));
  bool needs_sign_word = (top >> 31) != 0;
  if (needs_sign_word && negative && top == 0x80000000u) {
    bool lower_zero = true;
    for (std::size_t i = 0; lower_zero && i + 1 < magnitude_words; ++i)
      lower_zero = static_cast<WORD>(limbs[i / 2] >> (i % 2 * 32)) == 0;
    needs_sign_word = !lower_zero;
  }
  WORD* words = set_word_count_discarding(magnitude_words + (needs_sign_word ? 1 : 0));
  std::size_t i = 0;
  if (!negative) {
    for (; i + 2 <= magnitude_words; i += 2)
      store_pair(words + i, limbs[i / 2]);
    if (i < magnitude_words)
      words[i] = static_cast<WORD>(limbs[i / 2]);
  } else {
    // Two's complement: the inverted magnitude plus one.
    unsigned carry = 1;
    for (; i + 2 <= magnitude_words; i += 2) {
      std::uint64_t sum;
      carry = add_carry(~limbs[i / 2], 0, carry, &sum);
      store_pair(words + i, sum);
    }
    if (i < magnitude_words)
      words[i] = static_cast<WORD>(~limbs[i / 2] + carry);
  }
  if (needs_sign_word)
    words[magnitude_words] = negative ? ~WORD(0) : 0;
  auto_resize();
}

int MORVA_BIG_INT::find_significant_bits() const {
  MORVA_BIG_INT_ASSERT(is_positive() && !is_zero());
  std::ptrdiff_t msb_index = m_number_array_end - m_number_array_begin;
  while (msb_index > 0 && m_number_array_begin[msb_index - 1] == 0)
    --msb_index;
  MORVA_BIG_INT_ASSERT(msb_index > 0);
  return static_cast<int>(32 * (msb_index - 1) + 32 -
                          morva_clz_u32(m_number_array_begin[msb_index - 1]));
}

//------------------------------------------------------------------------------------------
// Queries and comparison
//------------------------------------------------------------------------------------------

bool MORVA_BIG_INT::is_zero() const {
  for (const WORD* p = m_number_array_begin; p != m_number_array_end; ++p)
    if (*p != 0)
      return false;
  return true;
}

bool MORVA_BIG_INT::cast_to_int(int* out) const {
  *out = static_cast<int>(m_number_array_begin[0]);
  if (m_bit_width > 32)
    return false;
  if (m_bit_width != -1)
    return true;
  return get_array_size() == 1;
}

int MORVA_BIG_INT::get_bit_range() const {
  if (m_bit_width != -1)
    return m_bit_width;
  if (is_zero())
    return 32;
  if (is_negative())
    return static_cast<int>(32 * get_array_size());
  int bits = find_significant_bits();
  return bits < 32 ? 32 : bits;
}

namespace {

// Three-way comparison of two numbers that fit COUNT limbs: the top limbs as signed, the
// others as unsigned, without branches on the outcome, which is as random as the operands.
template <std::size_t COUNT>
inline int compare_limbs(const WORD* a, std::size_t na, const WORD* b, std::size_t nb) {
  std::uint64_t x[COUNT], y[COUNT];
  morva_load_limbs(a, na, x);
  morva_load_limbs(b, nb, y);
  std::int64_t xt = static_cast<std::int64_t>(x[COUNT - 1]);
  std::int64_t yt = static_cast<std::int64_t>(y[COUNT - 1]);
  int order = (xt > yt) - (xt < yt);
  MORVA_BIG_INT_UNROLL
  for (std::size_t k = 1; k < COUNT; ++k) {
    std::size_t i = COUNT - 1 - k;
    int here = (x[i] > y[i]) - (x[i] < y[i]);
    order = order != 0 ? order : here;
  }
  return order;
}

} // namespace

int MORVA_BIG_INT::compare(const MORVA_BIG_INT& other) const {
  // Up to five words the limbs compare without branches; longer numbers of the same count
  // from the top word down.
  if (is_pair() && other.is_pair())
    return morva_pair_compare(pair(), other.pair());
  if (is_local_sized() && other.is_local_sized())
    return compare_limbs<3>(m_number_array_begin, get_array_size(), other.m_number_array_begin,
                            other.get_array_size());
  if (get_array_size() == other.get_array_size())
    return compare_same_count(m_number_array_begin, other.m_number_array_begin, get_array_size());
  return compare_words(m_number_array_begin, get_array_size(), other.m_number_array_begin,
                       other.get_array_size());
}

int MORVA_BIG_INT::compare_wide(std::int64_t other) const {
  WORD words[2] = {static_cast<WORD>(other),
                   static_cast<WORD>(static_cast<std::uint64_t>(other) >> 32)};
  return compare_words(m_number_array_begin, get_array_size(), words, 2);
}

//------------------------------------------------------------------------------------------
// Addition and subtraction
//------------------------------------------------------------------------------------------

template <bool SUBTRACT>
MORVA_BIG_INT_ALWAYS_INLINE inline void MORVA_BIG_INT::add_same_count(const WORD* x, const WORD* y,
                                                                      std::size_t n) {
  // Straight over the 64-bit limbs of the words, into the storage, which holds n words: the
  // limbs below the top word (or the top pair), then the top with its sign extensions. x and
  // y may be this number's words: each limb is read before it is written, and the top words
  // are read before the chain.
  WORD* r = m_number_array_begin;
  WORD x_top = x[n - 1], y_top = y[n - 1];
  std::size_t limbs = n / 2;
  MORVA_LIMB carry = SUBTRACT ? morva_unaligned_sub_n(r, x, y, limbs, 0)
                              : morva_unaligned_add_n(r, x, y, limbs, 0);
  WORD high, top;
  std::int64_t x_value = static_cast<std::int32_t>(x_top),
               y_value = static_cast<std::int32_t>(y_top);
  if (n % 2 != 0) {
    // The top word sign-extended to 64 bits: the exact sum is the top word and the one above.
    std::int64_t sum = SUBTRACT ? x_value - y_value - static_cast<std::int64_t>(carry)
                                : x_value + y_value + static_cast<std::int64_t>(carry);
    high = static_cast<WORD>(sum);
    top = static_cast<WORD>(static_cast<std::uint64_t>(sum) >> 32);
    r[n - 1] = high;
  } else {
    // The word above is the sum of the two sign extensions and the carry.
    std::int64_t sum = SUBTRACT
                           ? (x_value >> 31) - (y_value >> 31) - static_cast<std::int64_t>(carry)
                           : (x_value >> 31) + (y_value >> 31) + static_cast<std::int64_t>(carry);
    high = r[n - 1];
    top = static_cast<WORD>(sum);
  }
  if (top != ((high >> 31) ? ~WORD(0) : WORD(0))) {
    // The sum needs the word above: it is not redundant, so the result is in normal form.
    m_number_array_end = r + n;
    if (capacity() > n)
      *m_number_array_end++ = top;
    else
      push_back(top);
    return;
  }
  m_number_array_end = r + n;
  // Normal form: look further down only when the top word is redundant.
  if (high == ((r[n - 2] >> 31) ? ~WORD(0) : WORD(0)))
    auto_resize();
}

bool MORVA_BIG_INT::adds_in_place(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) const {
  std::size_t n = a.get_array_size();
  return n == b.get_array_size() && n > LOCAL_WORDS && capacity() >= n;
}

void MORVA_BIG_INT::add_slow(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
  int width = add_width(a.m_bit_width, b.m_bit_width);
  if (adds_in_place(a, b))
    add_same_count<false>(a.m_number_array_begin, b.m_number_array_begin, a.get_array_size());
  else
    add_or_subtract(a, b, false);
  m_bit_width = width;
}

void MORVA_BIG_INT::subtract_slow(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
  if (adds_in_place(a, b))
    add_same_count<true>(a.m_number_array_begin, b.m_number_array_begin, a.get_array_size());
  else
    add_or_subtract(a, b, true);
  m_bit_width = -1;
}

void MORVA_BIG_INT::add_or_subtract(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b, bool subtract) {
  // The sum is formed over the longer operand's word count; the word above it is the exact
  // sum of the two sign extensions and the carry, kept only when the sum needs it.
  const WORD* a_words = a.m_number_array_begin;
  const WORD* b_words = b.m_number_array_begin;
  std::size_t na = a.get_array_size(), nb = b.get_array_size();
  WORD a_sign = a.sign_word(), b_sign = subtract ? WORD(~b.sign_word()) : b.sign_word();
  std::size_t n = na > nb ? na : nb, common = na < nb ? na : nb;
  std::size_t room = capacity() > n ? n + 1 : n;
  WORD* words = result_words(room);
  WORD_RUN run = subtract ? add_word_runs<true>(words, a_words, b_words, common, 1)
                          : add_word_runs<false>(words, a_words, b_words, common, 0);
  if (na > nb)
    run = add_word_constant<false>(words + common, a_words + common, n - common, b_sign, run);
  else if (nb > na)
    run = subtract
              ? add_word_constant<true>(words + common, b_words + common, n - common, a_sign, run)
              : add_word_constant<false>(words + common, b_words + common, n - common, a_sign, run);
  WORD top = static_cast<WORD>(std::uint64_t(a_sign) + b_sign + run.m_carry);
  WORD high = static_cast<WORD>(run.m_top_pair >> 32), below = static_cast<WORD>(run.m_top_pair);
  if (top != ((high >> 31) ? ~WORD(0) : WORD(0))) {
    // The sum needs the word above: it is not redundant, so the result is in normal form.
    if (room > n) {
      words[n] = top;
      commit_result(words, n + 1);
    } else {
      commit_result(words, n);
      push_back(top);
    }
    return;
  }
  commit_result(words, n);
  // Normal form: look further down only when the top word is redundant.
  if (n > 1 && high == ((below >> 31) ? ~WORD(0) : WORD(0)))
    auto_resize();
}

namespace {

// The exact sum x + y + carry of two numbers of up to five words (y inverted when INVERT_Y,
// so that x - y is x + ~y + 1) in four limbs: the top limb is the sum of the two sign
// extensions and the carry out, so no overflow case is needed.
template <bool INVERT_Y>
inline void add_local_limbs(const MORVA_BIG_INT_WORDS& a, const MORVA_BIG_INT_WORDS& b,
                            unsigned carry, std::uint64_t (&sum)[4]) {
  std::uint64_t x[3], y[3];
  morva_load_local_limbs(a.m_words, a.m_count, x);
  morva_load_local_limbs(b.m_words, b.m_count, y);
  MORVA_LIMB chain = carry;
  MORVA_BIG_INT_UNROLL
  for (std::size_t i = 0; i < 3; ++i)
    chain = morva_limb_add_carry(x[i], INVERT_Y ? ~y[i] : y[i], chain, &sum[i]);
  sum[3] = morva_limb_sign(x[2]) + morva_limb_sign(INVERT_Y ? ~y[2] : y[2]) + chain;
}

} // namespace

void MORVA_BIG_INT::add_pairs(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
  int width = add_width(a.m_bit_width, b.m_bit_width);
  std::uint64_t sum[4];
  add_local_limbs<false>({a.m_number_array_begin, a.get_array_size()},
                         {b.m_number_array_begin, b.get_array_size()}, 0, sum);
  set_signed_limbs(sum);
  m_bit_width = width;
}

void MORVA_BIG_INT::subtract_pairs(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
  std::uint64_t difference[4];
  add_local_limbs<true>({a.m_number_array_begin, a.get_array_size()},
                        {b.m_number_array_begin, b.get_array_size()}, 1, difference);
  set_signed_limbs(difference);
  m_bit_width = -1;
}

void MORVA_BIG_INT::increment() {
  int width = m_bit_width;
  add(*this, MORVA_BIG_INT(1));
  m_bit_width = width;
}

void MORVA_BIG_INT::decrement() {
  int width = m_bit_width;
  subtract(*this, MORVA_BIG_INT(1));
  m_bit_width = width;
}

void MORVA_BIG_INT::negate() {
  int width = m_bit_width;
  subtract(MORVA_BIG_INT(), *this);
  m_bit_width = width;
}

void MORVA_BIG_INT::negate(const MORVA_BIG_INT& a) {
  subtract(MORVA_BIG_INT(), a);
}

void MORVA_BIG_INT::abs(const MORVA_BIG_INT& a) {
  if (a.is_negative()) {
    negate(a);
    return;
  }
  // Like every arithmetic result in normal form, though a itself may carry redundant words.
  assign(a);
  auto_resize();
}

//------------------------------------------------------------------------------------------
// Multiplication, division, powers
//------------------------------------------------------------------------------------------

void MORVA_BIG_INT::multiply_slow(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
  int width = multiply_width(a.m_bit_width, b.m_bit_width);
  bool negative = a.is_negative() != b.is_negative();
  MORVA_LIMB_BUFFER a_limbs((a.get_array_size() + 1) / 2), b_limbs((b.get_array_size() + 1) / 2);
  std::size_t na = a.magnitude_limbs(a_limbs.get()), nb = b.magnitude_limbs(b_limbs.get());
  if (na == 0 || nb == 0) {
    set_small_value(0);
  } else {
    MORVA_LIMB_BUFFER product(na + nb);
    morva_limbs_mul_any(product.get(), a_limbs.get(), na, b_limbs.get(), nb);
    set_magnitude(product.get(), na + nb, negative);
  }
  m_bit_width = width;
}

namespace {

// The magnitude of a number of up to 18 words: its limbs at any alignment, their count
// without zero limbs on top, and the number's sign.
struct SHORT_MAGNITUDE {
  const void* m_limbs;
  std::size_t m_count;
  bool m_negative;
};

// The magnitude of the n words (1 <= n <= 18). A number that is not negative and whose limbs
// are whole pairs of words (an even count, or an odd one whose top word is 0) is read in
// place; any other goes to whole limbs in `copy`: the inverted words plus one when negative,
// the pairs and the top word alone when not.
inline SHORT_MAGNITUDE read_short_magnitude(const WORD* words, std::size_t n,
                                            MORVA_LIMB (&copy)[MORVA_SHORT_PRODUCT_LIMBS]) {
  WORD top = words[n - 1];
  SHORT_MAGNITUDE magnitude = {words, n / 2, (top >> 31) != 0};
  if (magnitude.m_negative) {
    MORVA_LIMB carry = 1;
    std::size_t i = 0;
    for (; 2 * i + 2 <= n; ++i)
      carry = morva_limb_add_carry(~load_pair(words + 2 * i), 0, carry, &copy[i]);
    if (n % 2 != 0)
      copy[i++] = WORD(~top) + carry;
    magnitude = {copy, i, true};
  } else if (n % 2 != 0 && top != 0) {
    for (std::size_t i = 0; i < n / 2; ++i)
      copy[i] = load_pair(words + 2 * i);
    copy[n / 2] = top;
    magnitude = {copy, n / 2 + 1, false};
  }
  while (magnitude.m_count > 0 && morva_short_limb(magnitude.m_limbs, magnitude.m_count - 1) == 0)
    --magnitude.m_count;
  return magnitude;
}

// r (3 limbs) = x (2 limbs) * y (1 limb), by fused multiply-adds.
inline void product_2x1(MORVA_LIMB* r, const void* x, const void* y) {
  MORVA_LIMB y0 = morva_short_limb(y, 0), carry;
  r[0] = morva_mul_add_u64(morva_short_limb(x, 0), y0, 0, 0, &carry);
  r[1] = morva_mul_add_u64(morva_short_limb(x, 1), y0, carry, 0, &r[2]);
}

// r (4 limbs) = x (3 limbs) * y (1 limb), by fused multiply-adds.
inline void product_3x1(MORVA_LIMB* r, const void* x, const void* y) {
  MORVA_LIMB y0 = morva_short_limb(y, 0), carry;
  r[0] = morva_mul_add_u64(morva_short_limb(x, 0), y0, 0, 0, &carry);
  r[1] = morva_mul_add_u64(morva_short_limb(x, 1), y0, carry, 0, &carry);
  r[2] = morva_mul_add_u64(morva_short_limb(x, 2), y0, carry, 0, &r[3]);
}

// r (4 limbs) = x (2 limbs) * y (2 limbs): the row of y's low limb, then the row of its high
// limb added to it, each step one fused multiply-add.
inline void product_2x2(MORVA_LIMB* r, const void* x, const void* y) {
  MORVA_LIMB x0 = morva_short_limb(x, 0), x1 = morva_short_limb(x, 1);
  MORVA_LIMB y0 = morva_short_limb(y, 0), y1 = morva_short_limb(y, 1);
  MORVA_LIMB low_carry, middle, middle_carry, high_carry;
  r[0] = morva_mul_add_u64(x0, y0, 0, 0, &low_carry);
  middle = morva_mul_add_u64(x1, y0, low_carry, 0, &middle_carry);
  r[1] = morva_mul_add_u64(x0, y1, middle, 0, &high_carry);
  r[2] = morva_mul_add_u64(x1, y1, high_carry, middle_carry, &r[3]);
}

// The normal word count of a product of the given sign whose magnitude M, less one when
// negative, has the top limb `top` at `index` (top may be 0 only at index 0): the
// significant bits of M - 1 (of M when not negative) plus the sign bit, since -M fits k words
// exactly when M - 1 is below 2^(32k-1).
inline std::size_t product_words(MORVA_LIMB top, std::size_t index) {
  return (64 * index + 64 - static_cast<std::size_t>(morva_limb_clz(top | 1))) / 32 + 1;
}

// The normal word count of a product whose magnitude M, less one when negative, has the limb
// `high` on top of `below` at `index` - 1 and 0 below that: by arithmetic on the limbs rather
// than a branch, since whether the top limb of a product is zero is as random as the operands.
MORVA_BIG_INT_ALWAYS_INLINE inline std::size_t top_product_words(MORVA_LIMB high, MORVA_LIMB below,
                                                                 std::size_t index) {
  MORVA_LIMB high_zero = high == 0 ? 1u : 0u;
  return product_words(high | (below & (0 - high_zero)), index - high_zero);
}

} // namespace

// Stores x * y (NX and NY limbs, both magnitudes non-zero), of the given sign, in normal form,
// by the rule of `set_short_product` with every limb index a constant, so that the limbs stay
// in registers: the product becomes M - 1 when negative, the top limb is one of the two
// highest (M is at least 2^(64 (NX + NY - 2))), and the words are stored inverted when
// negative. All of them, sign word included, when the storage holds them; else those below
// the normal count.
template <std::size_t NX, std::size_t NY>
MORVA_BIG_INT_ALWAYS_INLINE inline void
MORVA_BIG_INT::set_fixed_product(const void* x, const void* y, bool negative) {
  std::uint64_t limbs[NX + NY + 1];
  if constexpr (NX == 2 && NY == 1)
    product_2x1(limbs, x, y);
  else if constexpr (NX == 2 && NY == 2)
    product_2x2(limbs, x, y);
  else if constexpr (NX == 3 && NY == 1)
    product_3x1(limbs, x, y);
  else
    morva_fixed_product<NX, NY>(limbs, x, y);
  set_product_limbs<NX + NY, false>(limbs, negative);
}

// Stores the product M of COUNT limbs, of the given sign (never negative when M is 0), in
// normal form; limbs[COUNT] is writable. M becomes M - 1 when negative and the words are
// stored inverted then. When not ANY_TOP, the top limb of M is one of the two highest (M is
// at least 2^(64 (COUNT - 2))); when ANY_TOP it may be any, and the count comes from the
// highest non-zero limb, picked without branches.
template <std::size_t COUNT, bool ANY_TOP>
MORVA_BIG_INT_ALWAYS_INLINE inline void
MORVA_BIG_INT::set_product_limbs(std::uint64_t (&limbs)[COUNT + 1], bool negative) {
  constexpr std::size_t TOTAL = 2 * COUNT + 1;
  // A branch, not a borrow of 0 or 1 through every limb: most products in elaboration are
  // of values that are not negative, and for them the chain was the longest step here.
  if (negative) {
    MORVA_LIMB borrow = 1;
    MORVA_BIG_INT_UNROLL
    for (std::size_t i = 0; i < COUNT; ++i)
      borrow = morva_limb_sub_borrow(limbs[i], 0, borrow, &limbs[i]);
  }
  std::size_t n;
  if constexpr (ANY_TOP) {
    // M - 1 over a zero limb reads as a value that is not negative.
    limbs[COUNT] = 0;
    n = morva_normal_words(limbs);
  } else {
    // The top limb is one of the two highest, except for M = 2^(64 (COUNT - 2)), negative:
    // then M - 1 is all ones in the limbs below, and its word count, 2 (COUNT - 2) + 1, is
    // that of a zero limb at COUNT - 2 as well.
    n = top_product_words(limbs[COUNT - 1], limbs[COUNT - 2], COUNT - 1);
  }
  MORVA_LIMB mask = 0 - static_cast<MORVA_LIMB>(negative);
  MORVA_BIG_INT_UNROLL
  for (std::size_t i = 0; i < COUNT; ++i)
    limbs[i] ^= mask;
  limbs[COUNT] = mask;
  // As many words as the storage holds, not as the value needs: the branches of the stores
  // then depend on the storage only, not on the product's size.
  std::size_t room = capacity();
  WORD* words = n <= room ? m_number_array_begin : set_word_count_discarding(n);
  // Every storage holds the five words of the inline array.
  constexpr std::size_t FIXED = TOTAL < LOCAL_WORDS ? TOTAL : LOCAL_WORDS;
  if (TOTAL <= room)
    morva_big_int_store::store_words(words, limbs, TOTAL, std::make_index_sequence<COUNT + 1>());
  else if (n <= FIXED)
    morva_big_int_store::store_words(words, limbs, FIXED, std::make_index_sequence<COUNT + 1>());
  else
    morva_big_int_store::store_words(words, limbs, n <= room ? room : n,
                                     std::make_index_sequence<COUNT + 1>());
  m_number_array_end = words + n;
}

// Stores the product of `count` limbs (count >= 2; its top limb or the one below non-zero)
// of the given sign in normal form; limbs[count] must be writable. The limbs become M - 1
// when negative, so that the stored words are their inversion and the word count comes
// from them as from a magnitude that is not negative.
void MORVA_BIG_INT::set_short_product(std::uint64_t* limbs, std::size_t count, bool negative) {
  if (negative) {
    MORVA_LIMB borrow = 1;
    for (std::size_t i = 0; i < count; ++i)
      borrow = morva_limb_sub_borrow(limbs[i], 0, borrow, &limbs[i]);
  }
  std::size_t used = count;
  while (used > 1 && limbs[used - 1] == 0)
    --used;
  std::size_t n = product_words(limbs[used - 1], used - 1);
  // The limbs above the magnitude give the sign words. As many words are stored as the
  // storage holds (up to those of all the limbs), not as the value needs, so that the loop
  // ends where the storage does, not where the product's size does.
  limbs[count] = 0;
  std::size_t room = capacity(), total = 2 * count + 1;
  std::size_t stored = n > room ? n : (room < total ? room : total);
  WORD* words = set_word_count_discarding(n);
  MORVA_LIMB mask = 0 - static_cast<MORVA_LIMB>(negative);
  std::size_t i = 0;
  for (; 2 * i + 2 <= stored; ++i)
    store_pair(words + 2 * i, limbs[i] ^ mask);
  if (stored % 2 != 0)
    words[2 * i] = static_cast<WORD>(limbs[i] ^ mask);
}

namespace {

// The magnitude and sign of a number of up to three words whose magnitude fits one limb
// (64-bit values with a zero sign word, and any value of one or two words); false for any
// other number.
MORVA_BIG_INT_ALWAYS_INLINE inline bool read_one_limb(const WORD* words, std::size_t n,
                                                      MORVA_LIMB* magnitude, bool* negative) {
  // Three words, the 64-bit values with their top bit set, first: the commonest wide value.
  if (MORVA_BIG_INT_LIKELY(n == 3)) {
    // A third word that is zero: the value is the unsigned pair.
    *negative = false;
    *magnitude = load_pair(words);
    return words[2] == 0;
  }
  if (n > 3)
    return false;
  std::int64_t value =
      n == 1 ? static_cast<std::int32_t>(words[0]) : static_cast<std::int64_t>(load_pair(words));
  *negative = value < 0;
  MORVA_LIMB bits = static_cast<MORVA_LIMB>(value);
  *magnitude = *negative ? 0 - bits : bits;
  return true;
}

} // namespace

// Stores x * y, of the given sign, in normal form (by the rule of `set_short_product`, in
// registers). Up to five words; every storage holds at least the five of the inline array (a
// heap array is only ever made for more), so all five are written and the end set after.
MORVA_BIG_INT_ALWAYS_INLINE inline void
MORVA_BIG_INT::set_one_limb_product(std::uint64_t x, std::uint64_t y, bool negative) {
  MORVA_LIMB high;
  MORVA_LIMB low = morva_mul_u64(x, y, &high);
  static_assert(LOCAL_WORDS >= 5, "the inline array holds every product of two limbs");
  WORD* words = m_number_array_begin;
  // A product of a known sign needs neither the borrow nor the inversion; zero has no sign.
  if (negative && (low | high) != 0) {
    MORVA_LIMB borrow = morva_limb_sub_borrow(low, 0, 1, &low);
    high -= borrow;
    m_number_array_end = words + top_product_words(high, low, 1);
    low = ~low;
    high = ~high;
  } else {
    m_number_array_end = words + top_product_words(high, low, 1);
  }
  store_pair(words, low);
  store_pair(words + 2, high);
  // The fifth word is the zero sign word of a product of two unsigned 64-bit values from
  // 2^127 on; a negative product is below 2^127 (its negative operand is a signed 64-bit
  // value) and fits four words.
  words[4] = 0;
}

namespace {

// The value of a number of one to five words as three two's-complement limbs: the pair of
// its low two words (of one, its word sign-extended), the pair of the next two (of three
// words, the third sign-extended; of fewer, the sign of the limb below), and above it the
// fifth word sign-extended or the sign of the limb below. Every storage holds five words, so
// all five are read whatever the count, and the selections between them need no branch.
MORVA_BIG_INT_ALWAYS_INLINE inline void read_three_limbs(const WORD* words, std::size_t n,
                                                         MORVA_LIMB (&value)[3]) {
  auto extended = [](WORD word) {
    return static_cast<MORVA_LIMB>(static_cast<std::int64_t>(static_cast<std::int32_t>(word)));
  };
  MORVA_LIMB first = load_pair(words), second = load_pair(words + 2);
  value[0] = n == 1 ? extended(words[0]) : first;
  value[1] = n <= 2 ? morva_limb_sign(value[0]) : n == 3 ? extended(words[2]) : second;
  value[2] = n == 5 ? extended(words[4]) : morva_limb_sign(value[1]);
}

// Replaces the three limbs of a value of up to five words (at most 2^159 in magnitude) by
// those of its magnitude and returns the sign. value ^ mask + 1 is -value for an all-ones mask: no
// branch on it.
MORVA_BIG_INT_ALWAYS_INLINE inline bool three_limb_magnitude(MORVA_LIMB (&value)[3]) {
  MORVA_LIMB mask = morva_limb_sign(value[2]);
  MORVA_LIMB carry = mask & 1;
  MORVA_BIG_INT_UNROLL
  for (std::size_t i = 0; i < 3; ++i)
    carry = morva_limb_add_carry(value[i] ^ mask, 0, carry, &value[i]);
  return mask != 0;
}

} // namespace

// Stores longer * shorter (magnitudes of up to MAX_LIMBS limbs, long_count >=
// short_count, neither with a zero limb on top) of the given sign (ignored when the product is
// zero): the shapes of up to four limbs by four in registers, with their word counts from the
// two highest limbs; longer ones through the table. The shapes beyond MAX_LIMBS are left out,
// so that a caller of a few limbs in registers does not pass them to the table.
template <std::size_t MAX_LIMBS>
MORVA_BIG_INT_ALWAYS_INLINE inline void
MORVA_BIG_INT::set_magnitude_product(const void* longer, std::size_t long_count,
                                     const void* shorter, std::size_t short_count, bool negative) {
  switch (long_count * 8 + short_count) {
  case 0 * 8 + 0:
  case 1 * 8 + 0:
  case 2 * 8 + 0:
  case 3 * 8 + 0:
  case 4 * 8 + 0:
    set_small_value(0);
    break;
  case 1 * 8 + 1:
    set_fixed_product<1, 1>(longer, shorter, negative);
    break;
  case 2 * 8 + 1:
    set_fixed_product<2, 1>(longer, shorter, negative);
    break;
  case 2 * 8 + 2:
    set_fixed_product<2, 2>(longer, shorter, negative);
    break;
  case 3 * 8 + 1:
    set_fixed_product<3, 1>(longer, shorter, negative);
    break;
  case 3 * 8 + 2:
    set_fixed_product<3, 2>(longer, shorter, negative);
    break;
  case 3 * 8 + 3:
    set_fixed_product<3, 3>(longer, shorter, negative);
    break;
  case 4 * 8 + 1:
    if constexpr (MAX_LIMBS >= 4)
      set_fixed_product<4, 1>(longer, shorter, negative);
    break;
  case 4 * 8 + 2:
    if constexpr (MAX_LIMBS >= 4)
      set_fixed_product<4, 2>(longer, shorter, negative);
    break;
  case 4 * 8 + 3:
    if constexpr (MAX_LIMBS >= 4)
      set_fixed_product<4, 3>(longer, shorter, negative);
    break;
  case 4 * 8 + 4:
    if constexpr (MAX_LIMBS >= 4)
      set_fixed_product<4, 4>(longer, shorter, negative);
    break;
  default:
    if constexpr (MAX_LIMBS > 4) {
      if (short_count == 0) {
        set_small_value(0);
      } else {
        MORVA_LIMB product[2 * MORVA_SHORT_PRODUCT_LIMBS + 1];
        morva_short_product(product, longer, long_count, shorter, short_count);
        set_short_product(product, long_count + short_count, negative);
      }
    }
    break;
  }
}

void MORVA_BIG_INT::multiply_short(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
  // Magnitudes of one limb each: one limb product.
  MORVA_LIMB x, y;
  bool a_negative, b_negative;
  if (read_one_limb(a.m_number_array_begin, a.get_array_size(), &x, &a_negative) &&
      read_one_limb(b.m_number_array_begin, b.get_array_size(), &y, &b_negative)) {
    int width = multiply_width(a.m_bit_width, b.m_bit_width);
    set_one_limb_product(x, y, a_negative != b_negative);
    m_bit_width = width;
    return;
  }
  multiply_three_limbs(a, b);
}

namespace {

// The count of limbs of a magnitude of up to three limbs without zero limbs on top.
MORVA_BIG_INT_ALWAYS_INLINE inline std::size_t three_limb_count(const MORVA_LIMB (&value)[3]) {
  return value[2] != 0 ? 3 : value[1] != 0 ? 2 : value[0] != 0 ? 1 : 0;
}

} // namespace

// Numbers of up to five words: their values in three limbs each, whose magnitudes are
// multiplied in registers by their exact shape, not through the limb table.
void MORVA_BIG_INT::multiply_three_limbs(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
  // Both operands are read before any word is stored: this number may be either of them.
  MORVA_LIMB x[3], y[3];
  read_three_limbs(a.m_number_array_begin, a.get_array_size(), x);
  read_three_limbs(b.m_number_array_begin, b.get_array_size(), y);
  int width = multiply_width(a.m_bit_width, b.m_bit_width);
  if ((x[2] | y[2]) == 0) {
    // Neither is negative and both fit 128 bits, the most common case: the values are the
    // magnitudes, and their 2-by-2 product costs less than finding their exact shape.
    MORVA_LIMB limbs[5];
    product_2x2(limbs, x, y);
    set_product_limbs<4, true>(limbs, false);
  } else {
    // Values that are not negative are their magnitudes: then the negations are skipped.
    bool negative = false;
    if (((x[2] | y[2]) >> 63) != 0)
      negative = three_limb_magnitude(x) != three_limb_magnitude(y);
    // The longer magnitude first, picked by value rather than by pointer, so that the
    // operands' limbs stay in registers.
    std::size_t x_count = three_limb_count(x), y_count = three_limb_count(y);
    bool swap = x_count < y_count;
    MORVA_LIMB longer[3], shorter[3];
    MORVA_BIG_INT_UNROLL
    for (std::size_t i = 0; i < 3; ++i) {
      longer[i] = swap ? y[i] : x[i];
      shorter[i] = swap ? x[i] : y[i];
    }
    set_magnitude_product<3>(longer, swap ? y_count : x_count, shorter, swap ? x_count : y_count,
                             negative);
  }
  m_bit_width = width;
}

void MORVA_BIG_INT::multiply_short_limbs(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
  // Both operands are read before any word is stored: this number may be either of them.
  int width = multiply_width(a.m_bit_width, b.m_bit_width);
  MORVA_LIMB a_copy[MORVA_SHORT_PRODUCT_LIMBS], b_copy[MORVA_SHORT_PRODUCT_LIMBS];
  SHORT_MAGNITUDE x = read_short_magnitude(a.m_number_array_begin, a.get_array_size(), a_copy);
  SHORT_MAGNITUDE y = read_short_magnitude(b.m_number_array_begin, b.get_array_size(), b_copy);
  // The longer magnitude first, picked without branches.
  bool swap = x.m_count < y.m_count;
  set_magnitude_product<MORVA_SHORT_PRODUCT_LIMBS>(
      swap ? y.m_limbs : x.m_limbs, swap ? y.m_count : x.m_count, swap ? x.m_limbs : y.m_limbs,
      swap ? x.m_count : y.m_count, x.m_negative != y.m_negative);
  m_bit_width = width;
}

namespace {

// Replaces the COUNT limbs by their two's-complement negation when `negative`, without a
// branch on it (signs are as random as the operands): x ^ mask + 1 is -x for an all-ones mask.
template <std::size_t COUNT>
inline void negate_limbs_if(std::uint64_t (&limbs)[COUNT], bool negative) {
  std::uint64_t mask = 0 - static_cast<std::uint64_t>(negative);
  unsigned carry = negative ? 1u : 0u;
  MORVA_BIG_INT_UNROLL
  for (std::size_t i = 0; i < COUNT; ++i)
    carry = add_carry(limbs[i] ^ mask, 0, carry, &limbs[i]);
}

// The magnitude of a two's-complement pair, as an unsigned 128-bit pair.
inline MORVA_LIMB_PAIR magnitude_of(MORVA_LIMB_PAIR value) {
  if (static_cast<std::int64_t>(value.m_high) >= 0)
    return value;
  unsigned carry = add_carry(~value.m_low, 0, 1, &value.m_low);
  add_carry(~value.m_high, 0, carry, &value.m_high);
  return value;
}

// Divisions of operands of up to SHORT_DIVISION_WORDS words work over fixed limb arrays: their
// magnitudes (up to 2^287), quotients and remainders fit SHORT_DIVISION_LIMBS limbs; operands
// of up to four words take two limbs.
constexpr std::size_t SHORT_DIVISION_WORDS = 9;
constexpr std::size_t SHORT_DIVISION_LIMBS = 5;

// The magnitude of the n (1 to SHORT_DIVISION_WORDS) words; returns its limb count without
// the zero limbs on top.
inline std::size_t load_short_magnitude(const WORD* words, std::size_t n,
                                        std::uint64_t (&limbs)[SHORT_DIVISION_LIMBS]) {
  // Whole pairs as one load each (two word stores read back as one limb would stall), the
  // odd top word sign-extended, the sign above.
  bool negative = (words[n - 1] >> 31) != 0;
  std::uint64_t extension = negative ? ~std::uint64_t(0) : 0;
  MORVA_BIG_INT_UNROLL
  for (std::size_t i = 0; i < SHORT_DIVISION_LIMBS; ++i) {
    if (2 * i + 2 <= n)
      limbs[i] = load_pair(words + 2 * i);
    else if (2 * i < n)
      limbs[i] = static_cast<std::uint64_t>(std::int64_t(std::int32_t(words[2 * i])));
    else
      limbs[i] = extension;
  }
  negate_limbs_if(limbs, negative);
  return morva_limbs_trimmed(limbs, SHORT_DIVISION_LIMBS);
}

// The magnitude of the n (1 to 4) words in two limbs; returns its limb count without the
// zero limbs on top.
inline std::size_t load_short_magnitude(const WORD* words, std::size_t n,
                                        std::uint64_t (&limbs)[2]) {
  MORVA_LIMB_PAIR magnitude = magnitude_of(morva_load_pair(words, n));
  limbs[0] = magnitude.m_low;
  limbs[1] = magnitude.m_high;
  return morva_limbs_trimmed(limbs, 2);
}

// The quotient (want_quotient) or the remainder of the magnitude x (nx limbs) by y (ny >= 1
// limbs, top limb non-zero) into `result`, which has room for max(nx, ny) limbs; x may be
// overwritten. Returns the limb count written.
std::size_t divide_limbs(MORVA_LIMB* result, MORVA_LIMB* x, std::size_t nx, const MORVA_LIMB* y,
                         std::size_t ny, bool want_quotient) {
  if (nx < ny || (nx == ny && morva_limbs_compare(x, y, nx) < 0)) {
    // |a| < |b|: the quotient is 0 and the remainder a itself.
    if (want_quotient)
      return 0;
    std::memcpy(result, x, nx * sizeof(MORVA_LIMB));
    return nx;
  }
  if (nx == 1) {
    // Both magnitudes fit one limb: one hardware division.
    result[0] = want_quotient ? x[0] / y[0] : x[0] % y[0];
    return 1;
  }
  if (ny == 1) {
    MORVA_LIMB remainder = morva_limbs_divrem_1(want_quotient ? result : x, x, nx, y[0]);
    if (want_quotient)
      return nx;
    result[0] = remainder;
    return 1;
  }
  morva_limbs_divrem(want_quotient ? result : nullptr, want_quotient ? nullptr : result, x, nx, y,
                     ny);
  return want_quotient ? nx - ny + 1 : ny;
}

// The signed quotient (want_quotient) or remainder of the numbers a (na words) and b (nb
// words), each of whose magnitudes fits COUNT limbs, in COUNT + 1 limbs (room for the sign of
// -2^(64 COUNT - 1) / -1); `negative` is the result's sign. False when b is zero.
template <std::size_t COUNT>
bool divide_fixed(const WORD* a, std::size_t na, const WORD* b, std::size_t nb, bool want_quotient,
                  bool negative, std::uint64_t (&result)[COUNT + 1]) {
  std::uint64_t x[COUNT], y[COUNT];
  std::size_t ny = load_short_magnitude(b, nb, y);
  if (ny == 0)
    return false;
  std::size_t nx = load_short_magnitude(a, na, x);
  for (std::uint64_t& limb : result)
    limb = 0;
  divide_limbs(result, x, nx, y, ny, want_quotient);
  // A branch on the sign, which the operands give long before the divisions end: negating
  // without one would carry each limb of the result into the next, so that the top quotient
  // limb (known from a comparison) and the branches on the result's length would wait for
  // the divisions.
  if (negative)
    negate_limbs_if(result, true);
  return true;
}

} // namespace

bool MORVA_BIG_INT::divide_slow(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
  return divide_magnitudes(a, b, true);
}

bool MORVA_BIG_INT::modulus_slow(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
  return divide_magnitudes(a, b, false);
}

bool MORVA_BIG_INT::divide_magnitudes(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b,
                                      bool want_quotient) {
  if (a.get_array_size() <= SHORT_DIVISION_WORDS && b.get_array_size() <= SHORT_DIVISION_WORDS)
    return divide_short(a, b, want_quotient);
  if (b.is_zero())
    return false;
  int width = want_quotient ? a.m_bit_width : b.m_bit_width;
  bool negative = want_quotient ? a.is_negative() != b.is_negative() : a.is_negative();
  MORVA_LIMB_BUFFER a_limbs((a.get_array_size() + 1) / 2), b_limbs((b.get_array_size() + 1) / 2);
  std::size_t na = a.magnitude_limbs(a_limbs.get()), nb = b.magnitude_limbs(b_limbs.get());
  MORVA_LIMB_BUFFER result(na > nb ? na : nb);
  std::size_t n = divide_limbs(result.get(), a_limbs.get(), na, b_limbs.get(), nb, want_quotient);
  set_magnitude(result.get(), n, negative);
  m_bit_width = width;
  return true;
}

bool MORVA_BIG_INT::divide_short(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b,
                                 bool want_quotient) {
  // Width and sign first: this number may be a or b.
  int width = want_quotient ? a.m_bit_width : b.m_bit_width;
  bool negative = want_quotient ? a.is_negative() != b.is_negative() : a.is_negative();
  const WORD* x = a.m_number_array_begin;
  const WORD* y = b.m_number_array_begin;
  std::size_t nx = a.get_array_size(), ny = b.get_array_size();
  if (a.is_pair() && b.is_pair()) {
    std::uint64_t result[3];
    if (!divide_fixed<2>(x, nx, y, ny, want_quotient, negative, result))
      return false;
    set_signed_limbs(result);
  } else {
    std::uint64_t result[SHORT_DIVISION_LIMBS + 1];
    if (!divide_fixed<SHORT_DIVISION_LIMBS>(x, nx, y, ny, want_quotient, negative, result))
      return false;
    set_signed_limbs(result);
  }
  m_bit_width = width;
  return true;
}

void MORVA_BIG_INT::exponentiate(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
  // Left-to-right square and multiply over the bits of the exponent: one squaring per bit,
  // so bases 0, 1 and -1 stay cheap whatever the exponent.
  MORVA_BIG_INT base(a), result(1);
  if (b.is_positive() && !b.is_zero()) {
    int bits = b.find_significant_bits();
    for (int bit = bits - 1; bit >= 0; --bit) {
      result.multiply(result, result);
      if ((b.m_number_array_begin[bit / 32] >> (bit % 32)) & 1u)
        result.multiply(result, base);
    }
  }
  assign(result);
  m_bit_width = -1;
}

void MORVA_BIG_INT::log2(const MORVA_BIG_INT& operand) {
  MORVA_BIG_INT_ASSERT(!operand.is_zero() && operand.is_positive());
  std::ptrdiff_t index = operand.m_number_array_end - operand.m_number_array_begin - 1;
  while (index >= 0 && operand.m_number_array_begin[index] == 0)
    --index;
  MORVA_BIG_INT_ASSERT(index >= 0);
  int position = 31 - morva_clz_u32(operand.m_number_array_begin[index]);
  set_small_value(32 * static_cast<std::int64_t>(index) + position);
  m_bit_width = -1;
}
