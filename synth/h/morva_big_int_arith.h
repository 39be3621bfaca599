//------------------------------------------------------------------------------
// morva_big_int_arith.h
// The 64-bit word arithmetic MORVA_BIG_INT is built on: full products, carries, leading
// zeros and overflow checks, from the compiler's 128-bit integers and built-ins where it has
// them and from plain 64-bit arithmetic where it does not.
//------------------------------------------------------------------------------
#pragma once

#include <cstdint>

/// Defined when the arithmetic below uses the compiler's 128-bit integers and built-ins (GCC
/// and clang); the CMake option MORVA_PORTABLE_KERNELS defines MORVA_PORTABLE_KERNELS and so
/// forces the portable path, which needs only standard C++. Every other part of the big
/// integer that uses assembly or intrinsics checks this one macro.
#if !defined(MORVA_PORTABLE_KERNELS) && defined(__GNUC__) && defined(__SIZEOF_INT128__)
#define MORVA_BIG_INT_NATIVE 1
#endif

/// Asks the compiler to inline a short step into every caller where it can.
#if defined(MORVA_BIG_INT_NATIVE)
#define MORVA_BIG_INT_ALWAYS_INLINE __attribute__((always_inline))
#else
#define MORVA_BIG_INT_ALWAYS_INLINE
#endif

/// Keeps a rare step out of its callers, so that they save no registers for it.
#if defined(__GNUC__)
#define MORVA_BIG_INT_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define MORVA_BIG_INT_NOINLINE __declspec(noinline)
#else
#define MORVA_BIG_INT_NOINLINE
#endif

/// Tells the compiler which way a test of the commonest value goes, so that its path is the
/// straight line through the function and the others jump off it.
#if defined(__GNUC__)
#define MORVA_BIG_INT_LIKELY(condition) __builtin_expect(!!(condition), 1)
#else
#define MORVA_BIG_INT_LIKELY(condition) (condition)
#endif

/// Asks the compiler to unroll the loop that follows completely: the short fixed-count loops
/// over a few limbs, whose limbs then stay in registers instead of an array in memory.
#if defined(__clang__)
#define MORVA_BIG_INT_UNROLL _Pragma("unroll")
#elif defined(__GNUC__)
#define MORVA_BIG_INT_UNROLL _Pragma("GCC unroll 16")
#else
#define MORVA_BIG_INT_UNROLL
#endif

/// The full product of two 64-bit numbers: returns the low half and stores the high half.
inline std::uint64_t morva_mul_u64(std::uint64_t a, std::uint64_t b, std::uint64_t* high) {
#if defined(MORVA_BIG_INT_NATIVE)
  unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  *high = static_cast<std::uint64_t>(product >> 64);
  return static_cast<std::uint64_t>(product);
#else
  // Four 32-by-32-bit products; the middle sum cannot overflow 64 bits.
  std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
  std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
  *high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
  return (middle << 32) | (p00 & 0xffffffffu);
#endif
}

/// a * b + c + d, which always fits 128 bits: returns the low half and stores the high half.
inline std::uint64_t morva_mul_add_u64(std::uint64_t a, std::uint64_t b, std::uint64_t c,
                                       std::uint64_t d, std::uint64_t* high) {
#if defined(MORVA_BIG_INT_NATIVE)
  unsigned __int128 total = static_cast<unsigned __int128>(a) * b + c + d;
  *high = static_cast<std::uint64_t>(total >> 64);
  return static_cast<std::uint64_t>(total);
#else
  // The high half of a * b is at most 2^64 - 2, so it takes both carries.
  std::uint64_t product_high;
  std::uint64_t low = morva_mul_u64(a, b, &product_high);
  low += c;
  product_high += low < c;
  low += d;
  *high = product_high + (low < d);
  return low;
#endif
}

/// The full two's-complement product of two signed 64-bit numbers: returns the low half and
/// stores the high half.
inline std::uint64_t morva_mul_i64(std::int64_t a, std::int64_t b, std::uint64_t* high) {
  std::uint64_t x = static_cast<std::uint64_t>(a), y = static_cast<std::uint64_t>(b);
  std::uint64_t low = morva_mul_u64(x, y, high);
  // The unsigned product counts a negative factor as 2^64 more than it is.
  *high -= (a < 0 ? y : 0) + (b < 0 ? x : 0);
  return low;
}

/// x + y + carry (carry 0 or 1): stores the sum and returns the carry out.
inline unsigned morva_add_carry_u64(std::uint64_t x, std::uint64_t y, unsigned carry,
                                    std::uint64_t* sum) {
#if defined(MORVA_BIG_INT_NATIVE)
  unsigned __int128 total = static_cast<unsigned __int128>(x) + y + carry;
  *sum = static_cast<std::uint64_t>(total);
  return static_cast<unsigned>(total >> 64);
#else
  std::uint64_t partial = x + y;
  std::uint64_t total = partial + carry;
  *sum = total;
  return static_cast<unsigned>(partial < x) | static_cast<unsigned>(total < partial);
#endif
}

/// x - y - borrow (borrow 0 or 1): stores the difference and returns the borrow out.
inline unsigned morva_sub_borrow_u64(std::uint64_t x, std::uint64_t y, unsigned borrow,
                                     std::uint64_t* difference) {
#if defined(MORVA_BIG_INT_NATIVE)
  unsigned __int128 total = static_cast<unsigned __int128>(x) - y - borrow;
  *difference = static_cast<std::uint64_t>(total);
  return static_cast<unsigned>(total >> 64) & 1u;
#else
  std::uint64_t partial = x - y;
  std::uint64_t total = partial - borrow;
  *difference = total;
  return static_cast<unsigned>(x < y) | static_cast<unsigned>(partial < borrow);
#endif
}

/// The number of leading zero bits of a non-zero 64-bit number.
inline int morva_clz_u64(std::uint64_t x) {
#if defined(MORVA_BIG_INT_NATIVE)
  return __builtin_clzll(x);
#else
  int count = 0;
  for (int step = 32; step > 0; step /= 2)
    if ((x >> (64 - step)) == 0) {
      x <<= step;
      count += step;
    }
  return count;
#endif
}

/// The number of leading zero bits of a non-zero 32-bit number.
inline int morva_clz_u32(std::uint32_t x) {
  return morva_clz_u64(x) - 32;
}

/// x + y: stores the sum modulo 2^64 and returns whether it overflowed.
inline bool morva_add_overflow_i64(std::int64_t x, std::int64_t y, std::int64_t* sum) {
#if defined(MORVA_BIG_INT_NATIVE)
  return __builtin_add_overflow(x, y, sum);
#else
  std::uint64_t total = static_cast<std::uint64_t>(x) + static_cast<std::uint64_t>(y);
  *sum = static_cast<std::int64_t>(total);
  // Overflow: both operands have the same sign and the sum the other one.
  return ((static_cast<std::uint64_t>(x) ^ total) & (static_cast<std::uint64_t>(y) ^ total)) >>
             63 !=
         0;
#endif
}

/// x - y: stores the difference modulo 2^64 and returns whether it overflowed.
inline bool morva_sub_overflow_i64(std::int64_t x, std::int64_t y, std::int64_t* difference) {
#if defined(MORVA_BIG_INT_NATIVE)
  return __builtin_sub_overflow(x, y, difference);
#else
  std::uint64_t total = static_cast<std::uint64_t>(x) - static_cast<std::uint64_t>(y);
  *difference = static_cast<std::int64_t>(total);
  // Overflow: the operands have different signs and the difference has y's sign.
  return ((static_cast<std::uint64_t>(x) ^ static_cast<std::uint64_t>(y)) &
          (static_cast<std::uint64_t>(x) ^ total)) >>
             63 !=
         0;
#endif
}

/// Divides (high, low) by d, which must have its top bit set and be above `high`: returns
/// the quotient and stores the remainder. On x86-64 this is the processor's one 128-by-64-bit
/// division instruction (the compiler's 128-bit division would call a library routine).
inline std::uint64_t morva_div_u128_u64(std::uint64_t high, std::uint64_t low, std::uint64_t d,
                                        std::uint64_t* remainder) {
#if defined(MORVA_BIG_INT_NATIVE) && defined(__x86_64__)
  std::uint64_t quotient;
  __asm__("divq %[d]" : "=a"(quotient), "=d"(*remainder) : [d] "r"(d), "a"(low), "d"(high) : "cc");
  return quotient;
#elif defined(MORVA_BIG_INT_NATIVE)
  unsigned __int128 numerator = static_cast<unsigned __int128>(high) << 64 | low;
  *remainder = static_cast<std::uint64_t>(numerator % d);
  return static_cast<std::uint64_t>(numerator / d);
#else
  // Two steps of schoolbook division in 32-bit digits, each estimate corrected at most twice
  // (d is normalized).
  std::uint64_t d1 = d >> 32, d0 = d & 0xffffffffu;
  std::uint64_t quotient = 0;
  std::uint64_t rest = high;
  for (int half = 1; half >= 0; --half) {
    std::uint64_t digit = (low >> (32 * half)) & 0xffffffffu;
    std::uint64_t q = rest / d1, r = rest % d1;
    while (q > 0xffffffffu || q * d0 > ((r << 32) | digit)) {
      --q;
      r += d1;
      if (r > 0xffffffffu)
        break;
    }
    rest = ((rest << 32) | digit) - q * d;
    quotient = quotient << 32 | q;
  }
  *remainder = rest;
  return quotient;
#endif
}
