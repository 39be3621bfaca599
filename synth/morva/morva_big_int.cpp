// MORVA_BIG_INT: storage, queries, comparison and arithmetic. Bitwise operations, shifts and
// selections live in morva_big_int_bits.cpp, text conversion in morva_big_int_text.cpp.
#include "morva_big_int.h"

#include "morva_big_int_kernels.h"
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

// Products of operands of at most SHORT_WORDS words are formed over fixed 64-bit limbs,
// which spares the general routine's set-up (buffers, limb conversion, length cases).
constexpr std::size_t SHORT_WORDS = 8;
constexpr std::size_t SHORT_LIMBS = SHORT_WORDS / 2;

// The words of a number of at most SHORT_WORDS words, sign-extended to SHORT_LIMBS limbs.
inline void load_short_limbs(std::uint64_t* limbs, const WORD* words, std::size_t n) {
  WORD extension = (words[n - 1] >> 31) ? ~WORD(0) : WORD(0);
  for (std::size_t i = 0; i < SHORT_LIMBS; ++i) {
    WORD low = 2 * i < n ? words[2 * i] : extension;
    WORD high = 2 * i + 1 < n ? words[2 * i + 1] : extension;
    limbs[i] = low | std::uint64_t(high) << 32;
  }
}

// Replaces `count` limbs by their two's-complement negation.
inline void negate_limbs(std::uint64_t* limbs, std::size_t count) {
  unsigned carry = 1;
  for (std::size_t i = 0; i < count; ++i)
    carry = add_carry(~limbs[i], 0, carry, &limbs[i]);
}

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
  if (is_pair() && other.is_pair())
    return compare_limbs<2>(m_number_array_begin, get_array_size(), other.m_number_array_begin,
                            other.get_array_size());
  if (is_local_sized() && other.is_local_sized())
    return compare_limbs<3>(m_number_array_begin, get_array_size(), other.m_number_array_begin,
                            other.get_array_size());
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

void MORVA_BIG_INT::add_slow(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
  int width = add_width(a.m_bit_width, b.m_bit_width);
  add_or_subtract(a, b, false);
  m_bit_width = width;
}

void MORVA_BIG_INT::subtract_slow(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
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
  if (multiply_short(a, b)) {
    m_bit_width = width;
    return;
  }
  bool negative = a.is_negative() != b.is_negative();
  MORVA_LIMB_BUFFER a_limbs((a.get_array_size() + 1) / 2), b_limbs((b.get_array_size() + 1) / 2);
  std::size_t na = a.magnitude_limbs(a_limbs.get()), nb = b.magnitude_limbs(b_limbs.get());
  if (na == 0 || nb == 0) {
    set_small_value(0);
  } else {
    MORVA_LIMB_BUFFER product(na + nb);
    if (na >= nb)
      morva_limbs_mul(product.get(), a_limbs.get(), na, b_limbs.get(), nb);
    else
      morva_limbs_mul(product.get(), b_limbs.get(), nb, a_limbs.get(), na);
    set_magnitude(product.get(), na + nb, negative);
  }
  m_bit_width = width;
}

namespace {

// The magnitude of a number of up to five words as two limbs, and its sign; false when it
// does not fit them (five words hold magnitudes up to 2^159).
inline bool load_magnitude_pair(const WORD* words, std::size_t n, MORVA_LIMB_PAIR* magnitude,
                                bool* negative) {
  if (n <= 4) {
    MORVA_LIMB_PAIR value = morva_load_pair(words, n);
    *negative = static_cast<std::int64_t>(value.m_high) < 0;
    *magnitude = magnitude_of(value);
    return true;
  }
  std::int64_t top = static_cast<std::int32_t>(words[4]);
  std::uint64_t limbs[3] = {load_pair(words), load_pair(words + 2),
                            static_cast<std::uint64_t>(top)};
  *negative = top < 0;
  negate_limbs_if(limbs, *negative);
  magnitude->m_low = limbs[0];
  magnitude->m_high = limbs[1];
  return limbs[2] == 0;
}

} // namespace

void MORVA_BIG_INT::multiply_pairs(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
  // The product of the two magnitudes below 2^128, then its sign.
  MORVA_LIMB_PAIR x, y;
  bool a_negative, b_negative;
  if (!load_magnitude_pair(a.m_number_array_begin, a.get_array_size(), &x, &a_negative) ||
      !load_magnitude_pair(b.m_number_array_begin, b.get_array_size(), &y, &b_negative)) {
    multiply_slow(a, b);
    return;
  }
  int width = multiply_width(a.m_bit_width, b.m_bit_width);
  bool negative = a_negative != b_negative;
  if ((x.m_high | y.m_high) == 0) {
    // Both magnitudes below 2^64: one limb product, at most 2^128 - 2^65 + 1, and its sign in
    // a third limb.
    std::uint64_t product[3];
    product[0] = morva_mul_u64(x.m_low, y.m_low, &product[1]);
    product[2] = 0;
    negate_limbs_if(product, negative);
    set_signed_limbs(product);
    m_bit_width = width;
    return;
  }
  // Below 2^256: four limbs and the sign in a fifth.
  std::uint64_t product[5];
  product[0] = morva_mul_u64(x.m_low, y.m_low, &product[1]);
  std::uint64_t high;
  std::uint64_t low = morva_mul_u64(x.m_low, y.m_high, &high);
  product[2] = high + add_carry(product[1], low, 0, &product[1]);
  low = morva_mul_u64(x.m_high, y.m_low, &high);
  unsigned carry = add_carry(product[1], low, 0, &product[1]);
  product[3] = add_carry(product[2], high, carry, &product[2]);
  low = morva_mul_u64(x.m_high, y.m_high, &high);
  carry = add_carry(product[2], low, 0, &product[2]);
  product[3] += high + carry;
  product[4] = 0;
  // Negating zero leaves zero: a zero product has no sign.
  negate_limbs_if(product, negative);
  set_signed_limbs(product);
  m_bit_width = width;
}

bool MORVA_BIG_INT::multiply_short(const MORVA_BIG_INT& a, const MORVA_BIG_INT& b) {
  std::size_t na = a.get_array_size(), nb = b.get_array_size();
  if (na > SHORT_WORDS || nb > SHORT_WORDS)
    return false;
  // The product of the magnitudes, schoolbook, then its sign.
  std::uint64_t x[SHORT_LIMBS], y[SHORT_LIMBS], product[2 * SHORT_LIMBS] = {};
  load_short_limbs(x, a.m_number_array_begin, na);
  load_short_limbs(y, b.m_number_array_begin, nb);
  bool negative = a.is_negative() != b.is_negative();
  if (a.is_negative())
    negate_limbs(x, SHORT_LIMBS);
  if (b.is_negative())
    negate_limbs(y, SHORT_LIMBS);
  // Over the limbs the magnitudes use: a 65-bit operand takes two rows, not four.
  std::size_t nx = morva_limbs_trimmed(x, SHORT_LIMBS), ny = morva_limbs_trimmed(y, SHORT_LIMBS);
  for (std::size_t i = 0; i < nx; ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < ny; ++j) {
      std::uint64_t high;
      std::uint64_t low = morva_mul_u64(x[i], y[j], &high);
      high += add_carry(low, carry, 0, &low);
      high += add_carry(low, product[i + j], 0, &product[i + j]);
      carry = high;
    }
    product[i + ny] = carry;
  }
  // The magnitudes are at most 2^255, so the product fits below the top limb's sign bit;
  // negating zero leaves zero.
  if (negative)
    negate_limbs(product, 2 * SHORT_LIMBS);
  set_signed_limbs(product);
  return true;
}

namespace {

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
