//------------------------------------------------------------------------------
// morva_big_int_limbs.h
// Numbers of up to four 32-bit words as pairs of two's-complement 64-bit limbs: loading,
// sums, order and the normal word count, for the paths of MORVA_BIG_INT that run inline in
// its callers.
//------------------------------------------------------------------------------
#pragma once

#include "morva_big_int_arith.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using MORVA_LIMB = std::uint64_t;

/// A two's-complement 128-bit value as two limbs.
struct MORVA_LIMB_PAIR {
  MORVA_LIMB m_low;
  MORVA_LIMB m_high;
};

/// The arithmetic sign extension of a limb: all ones when its top bit is set, else zero.
MORVA_BIG_INT_ALWAYS_INLINE inline MORVA_LIMB morva_limb_sign(MORVA_LIMB x) {
  return static_cast<MORVA_LIMB>(static_cast<std::int64_t>(x) >> 63);
}

/// The value of n (1 to 4) 32-bit words, word 0 least significant, the top word's bit 31 the
/// sign. Always inline: as a call it would keep both limbs in memory.
MORVA_BIG_INT_ALWAYS_INLINE inline MORVA_LIMB_PAIR morva_load_pair(const std::uint32_t* words,
                                                                   std::size_t n) {
  MORVA_LIMB_PAIR value;
  if (n == 1) {
    value.m_low =
        static_cast<MORVA_LIMB>(static_cast<std::int64_t>(static_cast<std::int32_t>(words[0])));
    value.m_high = morva_limb_sign(value.m_low);
    return value;
  }
  std::memcpy(&value.m_low, words, sizeof value.m_low);
  if (n == 2)
    value.m_high = morva_limb_sign(value.m_low);
  else if (n == 3)
    value.m_high =
        static_cast<MORVA_LIMB>(static_cast<std::int64_t>(static_cast<std::int32_t>(words[2])));
  else
    std::memcpy(&value.m_high, words + 2, sizeof value.m_high);
  return value;
}

/// As morva_load_pair, for the n words of a storage that holds at least four: one branch,
/// on n >= 3; the words beyond n that it reads are not used.
MORVA_BIG_INT_ALWAYS_INLINE inline MORVA_LIMB_PAIR
morva_load_stored_pair(const std::uint32_t* words, std::size_t n) {
  MORVA_LIMB_PAIR value;
  MORVA_LIMB first, second;
  std::memcpy(&first, words, sizeof first);
  if (n >= 3) {
    std::memcpy(&second, words + 2, sizeof second);
    MORVA_LIMB third =
        static_cast<MORVA_LIMB>(static_cast<std::int64_t>(static_cast<std::int32_t>(words[2])));
    value.m_low = first;
    value.m_high = n == 3 ? third : second;
  } else {
    MORVA_LIMB one =
        static_cast<MORVA_LIMB>(static_cast<std::int64_t>(static_cast<std::int32_t>(words[0])));
    value.m_low = n == 1 ? one : first;
    value.m_high = morva_limb_sign(value.m_low);
  }
  return value;
}

/// The number of 32-bit words of the COUNT (at least 1) two's-complement limbs (the top limb's
/// top bit the sign) in normal form: up to the highest bit that differs from the sign, plus
/// the sign. The count is a constant, so the loop unrolls and the limbs stay in registers.
/// When no bit differs, the top limb picked is 0 at index 0, and 0 | 1 counts as one bit: one
/// word.
template <std::size_t COUNT>
MORVA_BIG_INT_ALWAYS_INLINE inline std::size_t
morva_normal_words(const MORVA_LIMB (&limbs)[COUNT]) {
  MORVA_LIMB sign = morva_limb_sign(limbs[COUNT - 1]);
  MORVA_LIMB top = 0;
  std::size_t index = 0;
  MORVA_BIG_INT_UNROLL
  for (std::size_t k = 0; k < COUNT; ++k) {
    MORVA_LIMB x = limbs[k] ^ sign;
    bool differs = x != 0;
    top = differs ? x : top;
    index = differs ? k : index;
  }
  std::size_t bits = 64 * index + 64 - static_cast<std::size_t>(morva_clz_u64(top | 1));
  return bits / 32 + 1;
}

/// The exact sum x + y (x - y when SUBTRACT) of two pairs in three limbs, the top one the sum
/// of the sign extensions and the carry. Plain 64-bit steps with explicit carries: they stay
/// in registers, where 128-bit sums would go through the stack.
template <bool SUBTRACT>
MORVA_BIG_INT_ALWAYS_INLINE inline void morva_pair_sum(MORVA_LIMB_PAIR x, MORVA_LIMB_PAIR y,
                                                       MORVA_LIMB (&sum)[3]) {
  MORVA_LIMB x_sign = morva_limb_sign(x.m_high), y_sign = morva_limb_sign(y.m_high);
  if (SUBTRACT) {
    MORVA_LIMB borrow = x.m_low < y.m_low;
    MORVA_LIMB high = x.m_high - y.m_high;
    MORVA_LIMB borrow_high = (x.m_high < y.m_high) | (high < borrow);
    sum[0] = x.m_low - y.m_low;
    sum[1] = high - borrow;
    sum[2] = x_sign - y_sign - borrow_high;
  } else {
#if defined(MORVA_BIG_INT_NATIVE) && defined(__x86_64__)
    unsigned long long s0, s1, s2;
    unsigned char c = __builtin_ia32_addcarryx_u64(0, x.m_low, y.m_low, &s0);
    c = __builtin_ia32_addcarryx_u64(c, x.m_high, y.m_high, &s1);
    __builtin_ia32_addcarryx_u64(c, x_sign, y_sign, &s2);
    sum[0] = s0;
    sum[1] = s1;
    sum[2] = s2;
#else
    sum[0] = x.m_low + y.m_low;
    MORVA_LIMB carry = sum[0] < x.m_low;
    MORVA_LIMB high = x.m_high + y.m_high;
    sum[1] = high + carry;
    MORVA_LIMB carry_high = (high < x.m_high) | (sum[1] < carry);
    sum[2] = x_sign + y_sign + carry_high;
#endif
  }
}

/// The normal word count of a value of three limbs that fits five words, such as the sum of
/// two pairs. A tree of branches on the sizes, each leaf a constant: a caller's operands
/// mostly repeat their sizes, so the branches are predicted and the count waits for nothing,
/// where counting the leading bits would wait for the sum.
MORVA_BIG_INT_ALWAYS_INLINE inline std::size_t morva_local_words(const MORVA_LIMB (&limbs)[3]) {
  MORVA_LIMB sign = morva_limb_sign(limbs[1]);
  if (limbs[2] != sign)
    return 5;
  // high has bit 63 clear: the sign is that of limbs[1].
  MORVA_LIMB high = limbs[1] ^ sign, low = limbs[0] ^ sign;
  if ((high >> 31) != 0)
    return 4;
  if (high != 0)
    return 3;
  if ((low >> 31) != 0)
    return (low >> 63) != 0 ? 3 : 2;
  return 1;
}

/// x == y.
MORVA_BIG_INT_ALWAYS_INLINE inline bool morva_pair_equal(MORVA_LIMB_PAIR x, MORVA_LIMB_PAIR y) {
  return ((x.m_low ^ y.m_low) | (x.m_high ^ y.m_high)) == 0;
}

/// x < y: the high limbs as signed, the low ones as unsigned, without branches on the
/// outcome, which is as random as the operands.
MORVA_BIG_INT_ALWAYS_INLINE inline bool morva_pair_less(MORVA_LIMB_PAIR x, MORVA_LIMB_PAIR y) {
#if defined(MORVA_BIG_INT_NATIVE) && defined(__x86_64__) && defined(__GCC_ASM_FLAG_OUTPUTS__)
  // The 128-bit difference's borrow chain: its signed order is that of the flags.
  bool less;
  __asm__("cmp %[y_low], %[x_low]\n\t"
          "sbb %[y_high], %[x_high]"
          : [x_high] "+r"(x.m_high), "=@ccl"(less)
          : [x_low] "r"(x.m_low), [y_low] "r"(y.m_low), [y_high] "r"(y.m_high)
          : "cc");
  return less;
#else
  std::int64_t xh = static_cast<std::int64_t>(x.m_high), yh = static_cast<std::int64_t>(y.m_high);
  return (xh < yh) | ((xh == yh) & (x.m_low < y.m_low));
#endif
}

/// -1, 0 or 1 as x is less than, equal to or greater than y.
MORVA_BIG_INT_ALWAYS_INLINE inline int morva_pair_compare(MORVA_LIMB_PAIR x, MORVA_LIMB_PAIR y) {
  return static_cast<int>(morva_pair_less(y, x)) - static_cast<int>(morva_pair_less(x, y));
}
