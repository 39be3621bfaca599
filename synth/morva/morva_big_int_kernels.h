//------------------------------------------------------------------------------
// morva_big_int_kernels.h
// Magnitude kernels of MORVA_BIG_INT on little-endian arrays of 64-bit limbs.
//
// The number itself stores 32-bit words; the costly operations (multiplication, division,
// decimal conversion) copy the magnitudes into limb arrays, run these kernels and store the
// result back. Sizes are limb counts; unless told otherwise an output may not overlap an
// input.
//------------------------------------------------------------------------------
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "msg/msg_internal_error.h"

#include "morva_big_int_arith.h"
#include "morva_big_int_limbs.h"

#if defined(MORVA_BIG_INT_NATIVE) && defined(__x86_64__)
#include <immintrin.h>
#endif

/// The full 128-bit product of two limbs: returns the low limb, stores the high one.
inline MORVA_LIMB morva_limb_mul(MORVA_LIMB a, MORVA_LIMB b, MORVA_LIMB* high) {
  return morva_mul_u64(a, b, high);
}

/// x + y + carry (carry 0 or 1): stores the sum limb, returns the carry out. In the limb
/// loops the x86-64 intrinsic keeps the carry in the flag from one limb to the next.
inline MORVA_LIMB morva_limb_add_carry(MORVA_LIMB x, MORVA_LIMB y, MORVA_LIMB carry,
                                       MORVA_LIMB* sum) {
#if defined(MORVA_BIG_INT_NATIVE) && defined(__x86_64__)
  unsigned long long total;
  MORVA_LIMB out = _addcarry_u64(static_cast<unsigned char>(carry), x, y, &total);
  *sum = total;
  return out;
#else
  return morva_add_carry_u64(x, y, static_cast<unsigned>(carry), sum);
#endif
}

/// x - y - borrow (borrow 0 or 1): stores the difference limb, returns the borrow out.
inline MORVA_LIMB morva_limb_sub_borrow(MORVA_LIMB x, MORVA_LIMB y, MORVA_LIMB borrow,
                                        MORVA_LIMB* difference) {
#if defined(MORVA_BIG_INT_NATIVE) && defined(__x86_64__)
  unsigned long long total;
  MORVA_LIMB out = _subborrow_u64(static_cast<unsigned char>(borrow), x, y, &total);
  *difference = total;
  return out;
#else
  return morva_sub_borrow_u64(x, y, static_cast<unsigned>(borrow), difference);
#endif
}

/// The number of leading zero bits of a non-zero limb.
inline int morva_limb_clz(MORVA_LIMB x) {
  return morva_clz_u64(x);
}

/// Reports the internal error `text` as the unit morva_big_int, whichever of its source files
/// finds it: the big integer's files are one unit to the caller.
#define MORVA_BIG_INT_ERROR(text)                                                                  \
  MSG_INTERNAL_ERROR::report((text), "MORVA", "morva_big_int.cpp", __LINE__)

/// Checks `condition`; when it fails, reports its own text as an internal error of the unit
/// morva_big_int.
#define MORVA_BIG_INT_ASSERT(condition)                                                            \
  do {                                                                                             \
    if (!(condition))                                                                              \
      MORVA_BIG_INT_ERROR(#condition);                                                             \
  } while (0)

/// A limb array that lives on the stack when it is short and on the heap otherwise.
class MORVA_LIMB_BUFFER {
public:
  explicit MORVA_LIMB_BUFFER(std::size_t count)
      : m_heap(count > INLINE_COUNT ? new MORVA_LIMB[count] : nullptr),
        m_limbs(m_heap ? m_heap : m_inline) {}
  ~MORVA_LIMB_BUFFER() { delete[] m_heap; }
  MORVA_LIMB_BUFFER(const MORVA_LIMB_BUFFER&) = delete;
  MORVA_LIMB_BUFFER& operator=(const MORVA_LIMB_BUFFER&) = delete;

  MORVA_LIMB* get() { return m_limbs; }
  MORVA_LIMB& operator[](std::size_t i) { return m_limbs[i]; }

private:
  static constexpr std::size_t INLINE_COUNT = 160;
  MORVA_LIMB* m_heap;
  MORVA_LIMB* m_limbs;
  MORVA_LIMB m_inline[INLINE_COUNT];
};

/// A heap array of `count` limbs; a long one may be one this thread gave back before.
MORVA_LIMB* morva_limbs_take(std::size_t count);
/// Frees an array from morva_limbs_take, or keeps a long one for the thread's next ones.
void morva_limbs_give_back(MORVA_LIMB* limbs);

/// A limb array on the heap for the long products and divisions, which take and free arrays
/// of the same few lengths over and over: a long one reuses an array this thread gave back.
class MORVA_LIMB_CACHED_BUFFER {
public:
  explicit MORVA_LIMB_CACHED_BUFFER(std::size_t count) : m_limbs(morva_limbs_take(count)) {}
  ~MORVA_LIMB_CACHED_BUFFER() { morva_limbs_give_back(m_limbs); }
  MORVA_LIMB_CACHED_BUFFER(const MORVA_LIMB_CACHED_BUFFER&) = delete;
  MORVA_LIMB_CACHED_BUFFER& operator=(const MORVA_LIMB_CACHED_BUFFER&) = delete;

  MORVA_LIMB* get() { return m_limbs; }
  const MORVA_LIMB* get() const { return m_limbs; }
  MORVA_LIMB& operator[](std::size_t i) { return m_limbs[i]; }

private:
  MORVA_LIMB* m_limbs;
};

/// x (n limbs) += 1, the carry out of the top dropped.
inline void morva_limbs_increment(MORVA_LIMB* x, std::size_t n) {
  for (std::size_t i = 0; i < n && ++x[i] == 0; ++i) {
  }
}

/// x (n limbs) -= 1, the borrow out of the top dropped.
inline void morva_limbs_decrement(MORVA_LIMB* x, std::size_t n) {
  for (std::size_t i = 0; i < n && x[i]-- == 0; ++i) {
  }
}

/// The count without the zero limbs on top (0 for an all-zero array).
inline std::size_t morva_limbs_trimmed(const MORVA_LIMB* a, std::size_t n) {
  while (n > 0 && a[n - 1] == 0)
    --n;
  return n;
}

/// -1, 0 or 1 as a is less than, equal to or greater than b (both n limbs).
int morva_limbs_compare(const MORVA_LIMB* a, const MORVA_LIMB* b, std::size_t n);

/// r = a + b over n limbs; returns the carry. r may be a or b.
MORVA_LIMB morva_limbs_add_n(MORVA_LIMB* r, const MORVA_LIMB* a, const MORVA_LIMB* b,
                             std::size_t n);
/// r = a - b over n limbs; returns the borrow. r may be a or b.
MORVA_LIMB morva_limbs_sub_n(MORVA_LIMB* r, const MORVA_LIMB* a, const MORVA_LIMB* b,
                             std::size_t n);
#if defined(MORVA_BIG_INT_NATIVE) && defined(__x86_64__)
/// The add-with-carry chain of morva_unaligned_add_n and _sub_n (OP adc or sbb): four limbs a
/// step, then the last one to three limbs unrolled; dec, lea and mov keep the carry flag
/// between steps, jrcxz tests a count without touching it.
#define MORVA_CARRY_STEP(op, offset)                                                               \
  "mov " offset "(%[a]), %%r8\n\t" op " " offset "(%[b]), %%r8\n\t"                                \
  "mov %%r8, " offset "(%[r])\n\t"
#define MORVA_CARRY_CHAIN(op)                                                                      \
  std::size_t blocks = n / 4;                                                                      \
  __asm__("add $-1, %[carry]\n\t"                                                                  \
          "jrcxz 2f\n\t"                                                                           \
          "1:\n\t" MORVA_CARRY_STEP(op, "0") MORVA_CARRY_STEP(op, "8") MORVA_CARRY_STEP(op, "16")  \
              MORVA_CARRY_STEP(                                                                    \
                  op, "24") "lea 32(%[a]), %[a]\n\t"                                               \
                            "lea 32(%[b]), %[b]\n\t"                                               \
                            "lea 32(%[r]), %[r]\n\t"                                               \
                            "dec %%rcx\n\t"                                                        \
                            "jnz 1b\n\t"                                                           \
                            "2:\n\t"                                                               \
                            "mov %[tail], %%rcx\n\t"                                               \
                            "jrcxz 3f\n\t" MORVA_CARRY_STEP(                                       \
                                op, "0") "dec %%rcx\n\t"                                           \
                                         "jz 3f\n\t" MORVA_CARRY_STEP(                             \
                                             op, "8") "dec %%rcx\n\t"                              \
                                                      "jz 3f\n\t" MORVA_CARRY_STEP(                \
                                                          op, "16") "3:\n\t"                       \
                                                                    "mov $0, %k[carry]\n\t"        \
                                                                    "setc %b[carry]\n\t"           \
          : [carry] "+&r"(carry), [a] "+r"(a), [b] "+r"(b), [r] "+r"(r), "+c"(blocks)              \
          : [tail] "r"(n % 4)                                                                      \
          : "r8", "cc", "memory")
#endif

/// r = a + b + carry over n 64-bit limbs stored at any alignment (such as pairs of 32-bit
/// words); returns the carry out. r may be a or b. Inline, so that its caller saves no
/// registers around a call: the sums of numbers of a few limbs spend most of their time there.
MORVA_BIG_INT_ALWAYS_INLINE inline MORVA_LIMB
morva_unaligned_add_n(void* r, const void* a, const void* b, std::size_t n, MORVA_LIMB carry) {
#if defined(MORVA_BIG_INT_NATIVE) && defined(__x86_64__)
  MORVA_CARRY_CHAIN("adc");
#else
  for (std::size_t i = 0; i < n; ++i) {
    MORVA_LIMB x, y;
    std::memcpy(&x, static_cast<const char*>(a) + 8 * i, 8);
    std::memcpy(&y, static_cast<const char*>(b) + 8 * i, 8);
    carry = morva_limb_add_carry(x, y, carry, &x);
    std::memcpy(static_cast<char*>(r) + 8 * i, &x, 8);
  }
#endif
  return carry;
}

/// r = a - b - borrow over n 64-bit limbs stored at any alignment; returns the borrow out.
/// r may be a or b. Inline like morva_unaligned_add_n.
MORVA_BIG_INT_ALWAYS_INLINE inline MORVA_LIMB
morva_unaligned_sub_n(void* r, const void* a, const void* b, std::size_t n, MORVA_LIMB borrow) {
  MORVA_LIMB carry = borrow;
#if defined(MORVA_BIG_INT_NATIVE) && defined(__x86_64__)
  MORVA_CARRY_CHAIN("sbb");
#else
  for (std::size_t i = 0; i < n; ++i) {
    MORVA_LIMB x, y;
    std::memcpy(&x, static_cast<const char*>(a) + 8 * i, 8);
    std::memcpy(&y, static_cast<const char*>(b) + 8 * i, 8);
    carry = morva_limb_sub_borrow(x, y, carry, &x);
    std::memcpy(static_cast<char*>(r) + 8 * i, &x, 8);
  }
#endif
  return carry;
}

/// r = a + b with na >= nb; returns the carry. r may be a.
MORVA_LIMB morva_limbs_add(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na, const MORVA_LIMB* b,
                           std::size_t nb);
/// r = a - b with na >= nb; returns the borrow. r may be a.
MORVA_LIMB morva_limbs_sub(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na, const MORVA_LIMB* b,
                           std::size_t nb);

/// r (n limbs) += x (nx limbs, 1 <= nx <= n) modulo 2^(64n) - 1: a carry out of the top comes
/// back in at the bottom. The residue 0 may come out as 2^(64n) - 1.
inline void morva_limbs_add_end_around(MORVA_LIMB* r, std::size_t n, const MORVA_LIMB* x,
                                       std::size_t nx) {
  MORVA_LIMB one = 1;
  for (MORVA_LIMB carry = morva_limbs_add(r, r, n, x, nx); carry != 0;)
    carry = morva_limbs_add(r, r, n, &one, 1);
}

/// r = a * m over n limbs; returns the high limb. r may be a.
MORVA_LIMB morva_limbs_mul_1(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t n, MORVA_LIMB m);
/// r += a * m over n limbs; returns the high limb.
MORVA_LIMB morva_limbs_addmul_1(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t n, MORVA_LIMB m);
/// r -= a * m over n limbs; returns the high limb to subtract above r.
MORVA_LIMB morva_limbs_submul_1(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t n, MORVA_LIMB m);

/// r (na + nb limbs) = a * b, with na >= nb >= 1; r overlaps neither input.
void morva_limbs_mul(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na, const MORVA_LIMB* b,
                     std::size_t nb);

/// morva_limbs_mul for lengths in either order (both at least 1).
inline void morva_limbs_mul_any(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na,
                                const MORVA_LIMB* b, std::size_t nb) {
  if (na >= nb)
    morva_limbs_mul(r, a, na, b, nb);
  else
    morva_limbs_mul(r, b, nb, a, na);
}

/// From this many limbs on, square products split in three (Toom-3) instead of two
/// (Karatsuba).
constexpr std::size_t MORVA_TOOM3_THRESHOLD = 240;

/// r (2n limbs) = a * b, both n >= MORVA_TOOM3_THRESHOLD limbs, by Toom-3; r overlaps neither
/// input.
void morva_limbs_mul_toom3(MORVA_LIMB* r, const MORVA_LIMB* a, const MORVA_LIMB* b, std::size_t n);

/// From this many limbs on, square products split in four (Toom-4) instead of three.
constexpr std::size_t MORVA_TOOM4_THRESHOLD = 520;

/// r (2n limbs) = a * b, both n >= MORVA_TOOM4_THRESHOLD limbs, by Toom-4; r overlaps neither
/// input.
void morva_limbs_mul_toom4(MORVA_LIMB* r, const MORVA_LIMB* a, const MORVA_LIMB* b, std::size_t n);

/// From this many limbs of the shorter operand on, products go through number-theoretic
/// transforms (measured with bench_big_int on x86-64).
constexpr std::size_t MORVA_NTT_THRESHOLD = 2200;

/// r (na + nb limbs) = a * b, na >= nb >= 1, by number-theoretic transforms modulo three
/// primes; r overlaps neither input.
void morva_limbs_mul_ntt(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na, const MORVA_LIMB* b,
                         std::size_t nb);

/// One factor of several products by number-theoretic transforms, transformed once: each
/// product by it then transforms only the other operand and the result.
class MORVA_NTT_FACTOR {
public:
  /// Transforms b (nb limbs) at the length of products of up to `count` coefficients.
  MORVA_NTT_FACTOR(const MORVA_LIMB* b, std::size_t nb, std::size_t count);
  ~MORVA_NTT_FACTOR();
  MORVA_NTT_FACTOR(const MORVA_NTT_FACTOR&) = delete;
  MORVA_NTT_FACTOR& operator=(const MORVA_NTT_FACTOR&) = delete;

  /// r (na + nb limbs) = a * b, with na + nb - 1 at most the count; r does not overlap a.
  void multiply(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na) const;
  /// r (length() limbs) = a * b modulo 2^(64 length()) - 1, na <= length(); r does not
  /// overlap a. The residue 0 may come out as 2^(64 length()) - 1.
  void multiply_cyclic(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na) const;
  /// The transform length: the count rounded up to 2^k or 3 * 2^k.
  std::size_t length() const;

private:
  struct STATE;
  std::unique_ptr<STATE> m_state;
};

/// r = a << shift (0 < shift < 64) over n limbs; returns the bits shifted out. r may be a.
MORVA_LIMB morva_limbs_lshift(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t n, int shift);
/// r = a >> shift (0 < shift < 64) over n limbs; r may be a.
void morva_limbs_rshift(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t n, int shift);

/// r = a << shift (0 <= shift < 64) over n limbs, the divisions' normalizing step: a copy
/// when shift is 0. Returns the bits shifted out. r may be a.
MORVA_LIMB morva_limbs_normalize(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t n, int shift);
/// r = a >> shift (0 <= shift < 64) over n limbs, undoing morva_limbs_normalize on a
/// remainder: a copy when shift is 0. r may be a.
void morva_limbs_denormalize(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t n, int shift);

/// The reciprocal floor((2^128 - 1) / d) - 2^64 of a limb with its top bit set.
MORVA_LIMB morva_limb_reciprocal(MORVA_LIMB d);

/// Divides (u1, u0) by the normalized d with its reciprocal v; u1 must be below d. Returns the
/// quotient and stores the remainder.
inline MORVA_LIMB morva_limb_divide_preinv(MORVA_LIMB u1, MORVA_LIMB u0, MORVA_LIMB d, MORVA_LIMB v,
                                           MORVA_LIMB* remainder) {
  // (q1, q0) = v * u1 + (u1, u0), plus one on q1.
  MORVA_LIMB product_high;
  MORVA_LIMB product_low = morva_limb_mul(v, u1, &product_high);
  MORVA_LIMB q0;
  MORVA_LIMB carry = morva_limb_add_carry(product_low, u0, 0, &q0);
  MORVA_LIMB q1 = product_high + u1 + carry + 1;
  MORVA_LIMB r = u0 - q1 * d;
  // Taken about half of the time: a mask instead of a branch.
  MORVA_LIMB mask = 0 - static_cast<MORVA_LIMB>(r > q0);
  q1 += mask;
  r += mask & d;
  if (r >= d) {
    ++q1;
    r -= d;
  }
  *remainder = r;
  return q1;
}

/// q (n limbs) = a / d for d with its top bit set and its reciprocal v; returns the remainder.
/// q may be a.
inline MORVA_LIMB morva_limbs_divrem_1_preinv(MORVA_LIMB* q, const MORVA_LIMB* a, std::size_t n,
                                              MORVA_LIMB d, MORVA_LIMB v) {
  MORVA_LIMB r = 0;
  for (std::size_t i = n; i-- > 0;)
    q[i] = morva_limb_divide_preinv(r, a[i], d, v, &r);
  return r;
}

/// q (n limbs) = a / d for a non-zero limb d; returns the remainder. q may be a.
MORVA_LIMB morva_limbs_divrem_1(MORVA_LIMB* q, const MORVA_LIMB* a, std::size_t n, MORVA_LIMB d);

/// Long division of a (na limbs) by b (nb >= 2 limbs, top limb non-zero, na >= nb):
/// q gets na - nb + 1 limbs, r gets nb limbs (either may be null when not wanted).
void morva_limbs_divrem(MORVA_LIMB* q, MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na,
                        const MORVA_LIMB* b, std::size_t nb);

/// From this many limbs of the divisor and of the quotient on, long divisions go through a
/// reciprocal of the divisor: its blocks of half the quotient are long enough for products
/// by transforms (measured with bench_big_int on x86-64).
constexpr std::size_t MORVA_NEWTON_DIVISION_THRESHOLD = 2 * MORVA_NTT_THRESHOLD;

/// morva_limbs_divrem by a reciprocal from Newton's iteration and Barrett's quotient blocks,
/// for any nb >= 2 and na - nb >= 3 (used from MORVA_NEWTON_DIVISION_THRESHOLD on).
void morva_limbs_divrem_newton(MORVA_LIMB* q, MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na,
                               const MORVA_LIMB* b, std::size_t nb);
