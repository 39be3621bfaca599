// Limb kernels of MORVA_BIG_INT: carries, products, Karatsuba, long division.
#include "morva_big_int_kernels.h"

#include "morva_internal_error.h"

#if defined(__x86_64__) && defined(MORVA_BIG_INT_NATIVE)
#include <cpuid.h>
#include <x86intrin.h>
#define MORVA_LIMBS_X86_64 1
#endif

MORVA_UNIT_REGISTRATION()

namespace {

#if defined(MORVA_LIMBS_X86_64)
// The product kernels below use mulx with two independent carry chains (adcx on the carry
// flag, adox on the overflow flag), which needs the BMI2 and ADX extensions.
bool has_two_carry_chains() {
  static const bool supported = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
      return false;
    return (ebx & (1u << 8)) != 0 && (ebx & (1u << 19)) != 0;
  }();
  return supported;
}

// The loops run over blocks of four limbs (at least one block) and return the high limb.
// The loop counter lives in rcx for jrcxz, which like lea and mov leaves both flags alone.
// Each step multiplies one limb: its low half, plus the previous step's high half on the
// carry chain, goes through STORE into r; the high halves alternate between r9 and `high`.
#define MORVA_PRODUCT_STEP(offset, previous_high, next_high, store)                                \
  "mulx " offset "(%[a]), %%r8, " next_high "\n\t"                                                 \
  "adcx " previous_high ", %%r8\n\t" store(offset)
#define MORVA_PRODUCT_LOOP(store, finish, ...)                                                     \
  MORVA_LIMB high;                                                                                 \
  __asm__("xor %k[high], %k[high]\n\t"                                                             \
          "1:\n\t" MORVA_PRODUCT_STEP("0", "%[high]", "%%r9", store) MORVA_PRODUCT_STEP(           \
              "8", "%%r9", "%[high]", store) MORVA_PRODUCT_STEP("16", "%[high]", "%%r9", store)    \
              MORVA_PRODUCT_STEP("24", "%%r9", "%[high]", store) "lea 32(%[a]), %[a]\n\t"          \
                                                                 "lea 32(%[r]), %[r]\n\t"          \
                                                                 "lea -1(%[n]), %[n]\n\t"          \
                                                                 "jrcxz 2f\n\t"                    \
                                                                 "jmp 1b\n\t"                      \
                                                                 "2:\n\t"                          \
                                                                 "mov $0, %%r8d\n\t"               \
                                                                 "adcx %%r8, %[high]\n\t" finish   \
          : [high] "=&r"(high), [a] "+r"(a), [r] "+r"(r), [n] "+c"(blocks)                         \
          : "d"(m)                                                                                 \
          : "r8", "r9", "cc", "memory", __VA_ARGS__);                                              \
  return high

// r = a * m: the product limb is stored as it is.
#define MORVA_STORE_PRODUCT(offset) "mov %%r8, " offset "(%[r])\n\t"
// r += a * m: r's limb is added on the overflow-flag chain.
#define MORVA_ADD_PRODUCT(offset)                                                                  \
  "adox " offset "(%[r]), %%r8\n\t"                                                                \
  "mov %%r8, " offset "(%[r])\n\t"
// r -= a * m as r = ~(~r + a * m): the high limb of the sum is the borrow.
#define MORVA_SUBTRACT_PRODUCT(offset)                                                             \
  "mov " offset "(%[r]), %%r10\n\t"                                                                \
  "not %%r10\n\t"                                                                                  \
  "adox %%r10, %%r8\n\t"                                                                           \
  "not %%r8\n\t"                                                                                   \
  "mov %%r8, " offset "(%[r])\n\t"
#define MORVA_FINISH_OVERFLOW_CHAIN "adox %%r8, %[high]\n\t"

MORVA_LIMB mul_1_blocks(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t blocks, MORVA_LIMB m) {
  MORVA_PRODUCT_LOOP(MORVA_STORE_PRODUCT, "", "r10");
}

MORVA_LIMB addmul_1_blocks(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t blocks, MORVA_LIMB m) {
  MORVA_PRODUCT_LOOP(MORVA_ADD_PRODUCT, MORVA_FINISH_OVERFLOW_CHAIN, "r10");
}

MORVA_LIMB submul_1_blocks(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t blocks, MORVA_LIMB m) {
  MORVA_PRODUCT_LOOP(MORVA_SUBTRACT_PRODUCT, MORVA_FINISH_OVERFLOW_CHAIN, "r10");
}
#endif

// Below this many limbs a square schoolbook product beats Karatsuba's bookkeeping
// (measured with bench_big_int on x86-64).
constexpr std::size_t KARATSUBA_THRESHOLD = 64;

// r = a * b by rows, a the longer operand (na >= nb >= 1).
void mul_basecase(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na, const MORVA_LIMB* b,
                  std::size_t nb) {
  r[na] = morva_limbs_mul_1(r, a, na, b[0]);
  for (std::size_t j = 1; j < nb; ++j)
    r[na + j] = morva_limbs_addmul_1(r + j, a, na, b[j]);
}

// d (nx limbs) = |x - y| with nx >= ny, y zero-extended; true when x < y.
bool absolute_difference(MORVA_LIMB* d, const MORVA_LIMB* x, std::size_t nx, const MORVA_LIMB* y,
                         std::size_t ny) {
  bool x_longer = false;
  for (std::size_t i = ny; i < nx; ++i)
    x_longer |= x[i] != 0;
  if (x_longer || morva_limbs_compare(x, y, ny) >= 0) {
    morva_limbs_sub(d, x, nx, y, ny);
    return false;
  }
  morva_limbs_sub_n(d, y, x, ny);
  for (std::size_t i = ny; i < nx; ++i)
    d[i] = 0;
  return true;
}

// Scratch limbs a Karatsuba product of n limbs needs, its recursion included.
std::size_t karatsuba_scratch(std::size_t n) {
  std::size_t total = 0;
  while (n >= KARATSUBA_THRESHOLD) {
    std::size_t h = n - n / 2;
    total += 6 * h + 1;
    n = h;
  }
  return total;
}

// r (2n limbs) = a * b, both n limbs, by the subtractive Karatsuba split:
// a1*b0 + a0*b1 = a0*b0 + a1*b1 - (a1 - a0)(b1 - b0).
void mul_karatsuba(MORVA_LIMB* r, const MORVA_LIMB* a, const MORVA_LIMB* b, std::size_t n,
                   MORVA_LIMB* scratch) {
  if (n < KARATSUBA_THRESHOLD) {
    mul_basecase(r, a, n, b, n);
    return;
  }
  std::size_t m = n / 2, h = n - m;
  MORVA_LIMB* da = scratch;
  MORVA_LIMB* db = da + h;
  MORVA_LIMB* t = db + h;
  MORVA_LIMB* mid = t + 2 * h;
  MORVA_LIMB* next = mid + 2 * h + 1;
  bool a_negative = absolute_difference(da, a + m, h, a, m);
  bool b_negative = absolute_difference(db, b + m, h, b, m);
  mul_karatsuba(r, a, b, m, next);
  mul_karatsuba(r + 2 * m, a + m, b + m, h, next);
  mul_karatsuba(t, da, db, h, next);
  std::memcpy(mid, r + 2 * m, 2 * h * sizeof(MORVA_LIMB));
  mid[2 * h] = morva_limbs_add(mid, mid, 2 * h, r, 2 * m);
  if (a_negative == b_negative)
    morva_limbs_sub(mid, mid, 2 * h + 1, t, 2 * h);
  else
    morva_limbs_add(mid, mid, 2 * h + 1, t, 2 * h);
  MORVA_LIMB carry = morva_limbs_add(r + m, r + m, m + 2 * h, mid, 2 * h + 1);
  MORVA_BIG_INT_ASSERT(carry == 0);
}

// r (2n limbs) = a * b, both n limbs: Toom-4 or Toom-3 for the longest, else Karatsuba with
// `scratch`.
void mul_balanced(MORVA_LIMB* r, const MORVA_LIMB* a, const MORVA_LIMB* b, std::size_t n,
                  MORVA_LIMB* scratch) {
  if (n >= MORVA_TOOM4_THRESHOLD)
    morva_limbs_mul_toom4(r, a, b, n);
  else if (n >= MORVA_TOOM3_THRESHOLD)
    morva_limbs_mul_toom3(r, a, b, n);
  else
    mul_karatsuba(r, a, b, n, scratch);
}

// r (na + nb limbs) = a * b for na > nb >= KARATSUBA_THRESHOLD: a is cut into pieces of nb
// limbs, each multiplied by b and added in at its offset.
void mul_unbalanced(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na, const MORVA_LIMB* b,
                    std::size_t nb) {
  MORVA_LIMB_BUFFER scratch(karatsuba_scratch(nb) + 2 * nb);
  MORVA_LIMB* piece = scratch.get();
  MORVA_LIMB* kernel_scratch = piece + 2 * nb;
  mul_balanced(r, a, b, nb, kernel_scratch);
  std::size_t offset = nb;
  for (; offset + nb <= na; offset += nb) {
    mul_balanced(piece, a + offset, b, nb, kernel_scratch);
    MORVA_LIMB carry = morva_limbs_add_n(r + offset, r + offset, piece, nb);
    std::memcpy(r + offset + nb, piece + nb, nb * sizeof(MORVA_LIMB));
    morva_limbs_add(r + offset + nb, r + offset + nb, nb, &carry, 1);
  }
  std::size_t rest = na - offset;
  if (rest == 0)
    return;
  morva_limbs_mul(piece, b, nb, a + offset, rest);
  MORVA_LIMB carry = morva_limbs_add_n(r + offset, r + offset, piece, nb);
  std::memcpy(r + offset + nb, piece + nb, rest * sizeof(MORVA_LIMB));
  morva_limbs_add(r + offset + nb, r + offset + nb, rest, &carry, 1);
}

// Long limb arrays given back by MORVA_LIMB_CACHED_BUFFER, kept for the thread's next ones. Memory
// fresh from the system takes a page fault on the first touch of each page, and the C library
// returns a freed top of its heap to the system: a long division or product, which takes and
// frees arrays of the same few lengths over and over, would pay those faults on every call.
// Arrays of CACHED_LIMBS and more are kept, at most CACHE_LIMBS limbs in all. Each array has
// a header of two limbs (keeping the alignment of the allocation) that holds its length.
constexpr std::size_t CACHED_LIMBS = 4096;
constexpr std::size_t CACHE_LIMBS = std::size_t(1) << 21;
constexpr std::size_t HEADER_LIMBS = 2;

struct LIMB_CACHE {
  static constexpr std::size_t SLOTS = 8;
  MORVA_LIMB* m_limbs[SLOTS] = {};
  std::size_t m_total = 0;
  ~LIMB_CACHE();
};

// Set once the thread's cache is destroyed: arrays given back after that are freed.
thread_local bool t_cache_gone = false;
// The cache lives as long as its thread and frees its arrays when the thread ends. Like any
// thread-local object with a destructor, it keeps this library loaded past dlclose until
// every thread that used it (that ran a product or division of CACHED_LIMBS limbs or more)
// has ended; threads that never run one never create it.
thread_local LIMB_CACHE t_cache;

std::size_t capacity_of(const MORVA_LIMB* limbs) {
  return static_cast<std::size_t>(limbs[-static_cast<std::ptrdiff_t>(HEADER_LIMBS)]);
}

void free_array(MORVA_LIMB* limbs) {
  delete[](limbs - HEADER_LIMBS);
}

// Takes the array out of the slot.
MORVA_LIMB* take_slot(LIMB_CACHE& cache, std::size_t slot) {
  MORVA_LIMB* limbs = cache.m_limbs[slot];
  cache.m_limbs[slot] = nullptr;
  cache.m_total -= capacity_of(limbs);
  return limbs;
}

// The slot of the shortest kept array of `least` to `most` limbs (SLOTS when none is kept).
std::size_t shortest_slot(const LIMB_CACHE& cache, std::size_t least = 0,
                          std::size_t most = SIZE_MAX) {
  std::size_t shortest = LIMB_CACHE::SLOTS;
  for (std::size_t i = 0; i < LIMB_CACHE::SLOTS; ++i) {
    if (!cache.m_limbs[i])
      continue;
    std::size_t capacity = capacity_of(cache.m_limbs[i]);
    if (capacity >= least && capacity <= most &&
        (shortest == LIMB_CACHE::SLOTS || capacity < capacity_of(cache.m_limbs[shortest])))
      shortest = i;
  }
  return shortest;
}

LIMB_CACHE::~LIMB_CACHE() {
  for (std::size_t i = 0; i < SLOTS; ++i)
    if (m_limbs[i])
      free_array(m_limbs[i]);
  t_cache_gone = true;
}

} // namespace

MORVA_LIMB* morva_limbs_take(std::size_t count) {
  if (count >= CACHED_LIMBS && !t_cache_gone) {
    // The shortest kept array that holds count, if it is not more than twice as long.
    LIMB_CACHE& cache = t_cache;
    std::size_t best = shortest_slot(cache, count, 2 * count);
    if (best != LIMB_CACHE::SLOTS)
      return take_slot(cache, best);
  }
  MORVA_LIMB* block = new MORVA_LIMB[count + HEADER_LIMBS];
  block[0] = count;
  return block + HEADER_LIMBS;
}

void morva_limbs_give_back(MORVA_LIMB* limbs) {
  std::size_t capacity = capacity_of(limbs);
  if (capacity < CACHED_LIMBS || capacity > CACHE_LIMBS || t_cache_gone) {
    free_array(limbs);
    return;
  }
  // Room for it: the shortest arrays go first while the slots are full or the total is over
  // the limit, as long as they are shorter than this one.
  LIMB_CACHE& cache = t_cache;
  for (;;) {
    std::size_t empty = LIMB_CACHE::SLOTS;
    for (std::size_t i = 0; i < LIMB_CACHE::SLOTS && empty == LIMB_CACHE::SLOTS; ++i)
      if (!cache.m_limbs[i])
        empty = i;
    if (empty != LIMB_CACHE::SLOTS && cache.m_total + capacity <= CACHE_LIMBS) {
      cache.m_limbs[empty] = limbs;
      cache.m_total += capacity;
      return;
    }
    std::size_t shortest = shortest_slot(cache);
    if (shortest == LIMB_CACHE::SLOTS || capacity_of(cache.m_limbs[shortest]) >= capacity) {
      free_array(limbs);
      return;
    }
    free_array(take_slot(cache, shortest));
  }
}

int morva_limbs_compare(const MORVA_LIMB* a, const MORVA_LIMB* b, std::size_t n) {
  while (n-- > 0)
    if (a[n] != b[n])
      return a[n] < b[n] ? -1 : 1;
  return 0;
}

MORVA_LIMB morva_limbs_add_n(MORVA_LIMB* r, const MORVA_LIMB* a, const MORVA_LIMB* b,
                             std::size_t n) {
  MORVA_LIMB carry = 0;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    carry = morva_limb_add_carry(a[i], b[i], carry, &r[i]);
    carry = morva_limb_add_carry(a[i + 1], b[i + 1], carry, &r[i + 1]);
    carry = morva_limb_add_carry(a[i + 2], b[i + 2], carry, &r[i + 2]);
    carry = morva_limb_add_carry(a[i + 3], b[i + 3], carry, &r[i + 3]);
  }
  for (; i < n; ++i)
    carry = morva_limb_add_carry(a[i], b[i], carry, &r[i]);
  return carry;
}

MORVA_LIMB morva_limbs_sub_n(MORVA_LIMB* r, const MORVA_LIMB* a, const MORVA_LIMB* b,
                             std::size_t n) {
  MORVA_LIMB borrow = 0;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    borrow = morva_limb_sub_borrow(a[i], b[i], borrow, &r[i]);
    borrow = morva_limb_sub_borrow(a[i + 1], b[i + 1], borrow, &r[i + 1]);
    borrow = morva_limb_sub_borrow(a[i + 2], b[i + 2], borrow, &r[i + 2]);
    borrow = morva_limb_sub_borrow(a[i + 3], b[i + 3], borrow, &r[i + 3]);
  }
  for (; i < n; ++i)
    borrow = morva_limb_sub_borrow(a[i], b[i], borrow, &r[i]);
  return borrow;
}

MORVA_LIMB morva_limbs_add(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na, const MORVA_LIMB* b,
                           std::size_t nb) {
  MORVA_LIMB carry = morva_limbs_add_n(r, a, b, nb);
  std::size_t i = nb;
  for (; carry && i < na; ++i) {
    r[i] = a[i] + 1;
    carry = r[i] == 0;
  }
  if (r != a)
    for (; i < na; ++i)
      r[i] = a[i];
  return carry;
}

MORVA_LIMB morva_limbs_sub(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na, const MORVA_LIMB* b,
                           std::size_t nb) {
  MORVA_LIMB borrow = morva_limbs_sub_n(r, a, b, nb);
  std::size_t i = nb;
  for (; borrow && i < na; ++i) {
    // Read before the store: r may be a.
    MORVA_LIMB limb = a[i];
    r[i] = limb - 1;
    borrow = limb == 0;
  }
  if (r != a)
    for (; i < na; ++i)
      r[i] = a[i];
  return borrow;
}

MORVA_LIMB morva_limbs_mul_1(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t n, MORVA_LIMB m) {
  MORVA_LIMB carry = 0;
  std::size_t i = 0;
#if defined(MORVA_LIMBS_X86_64)
  if (n >= 4 && has_two_carry_chains()) {
    i = n / 4 * 4;
    carry = mul_1_blocks(r, a, n / 4, m);
  }
#endif
  for (; i < n; ++i) {
    MORVA_LIMB high;
    MORVA_LIMB low = morva_limb_mul(a[i], m, &high);
    high += morva_limb_add_carry(low, carry, 0, &r[i]);
    carry = high;
  }
  return carry;
}

MORVA_LIMB morva_limbs_addmul_1(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t n, MORVA_LIMB m) {
  MORVA_LIMB carry = 0;
  std::size_t i = 0;
#if defined(MORVA_LIMBS_X86_64)
  if (n >= 4 && has_two_carry_chains()) {
    i = n / 4 * 4;
    carry = addmul_1_blocks(r, a, n / 4, m);
  }
#endif
  for (; i < n; ++i) {
    MORVA_LIMB high;
    MORVA_LIMB low = morva_limb_mul(a[i], m, &high);
    high += morva_limb_add_carry(low, carry, 0, &low);
    high += morva_limb_add_carry(low, r[i], 0, &r[i]);
    carry = high;
  }
  return carry;
}

MORVA_LIMB morva_limbs_submul_1(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t n, MORVA_LIMB m) {
  MORVA_LIMB carry = 0;
  std::size_t i = 0;
#if defined(MORVA_LIMBS_X86_64)
  if (n >= 4 && has_two_carry_chains()) {
    i = n / 4 * 4;
    carry = submul_1_blocks(r, a, n / 4, m);
  }
#endif
  for (; i < n; ++i) {
    MORVA_LIMB high;
    MORVA_LIMB low = morva_limb_mul(a[i], m, &high);
    high += morva_limb_add_carry(low, carry, 0, &low);
    carry = high + (r[i] < low);
    r[i] -= low;
  }
  return carry;
}

void morva_limbs_mul(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na, const MORVA_LIMB* b,
                     std::size_t nb) {
  if (nb < KARATSUBA_THRESHOLD) {
    mul_basecase(r, a, na, b, nb);
  } else if (nb >= MORVA_NTT_THRESHOLD || (na >= nb + nb / 32 && nb >= MORVA_NTT_THRESHOLD / 2 &&
                                           na + nb >= 7 * MORVA_NTT_THRESHOLD / 5)) {
    // An unbalanced product from half the threshold on is faster in one transform of the
    // whole than in pieces of the shorter operand's length (measured with bench_big_int's
    // operands on x86-64); a nearly balanced one is not, its second piece being short.
    morva_limbs_mul_ntt(r, a, na, b, nb);
  } else if (na == nb) {
    MORVA_LIMB_BUFFER scratch(na >= MORVA_TOOM3_THRESHOLD ? 0 : karatsuba_scratch(na));
    mul_balanced(r, a, b, na, scratch.get());
  } else {
    mul_unbalanced(r, a, na, b, nb);
  }
}

MORVA_LIMB morva_limbs_lshift(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t n, int shift) {
  MORVA_LIMB out = a[n - 1] >> (64 - shift);
  for (std::size_t i = n - 1; i > 0; --i)
    r[i] = (a[i] << shift) | (a[i - 1] >> (64 - shift));
  r[0] = a[0] << shift;
  return out;
}

void morva_limbs_rshift(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t n, int shift) {
  for (std::size_t i = 0; i + 1 < n; ++i)
    r[i] = (a[i] >> shift) | (a[i + 1] << (64 - shift));
  r[n - 1] = a[n - 1] >> shift;
}

MORVA_LIMB morva_limbs_normalize(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t n, int shift) {
  if (shift > 0)
    return morva_limbs_lshift(r, a, n, shift);
  if (r != a)
    std::memcpy(r, a, n * sizeof(MORVA_LIMB));
  return 0;
}

void morva_limbs_denormalize(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t n, int shift) {
  if (shift > 0)
    morva_limbs_rshift(r, a, n, shift);
  else if (r != a)
    std::memcpy(r, a, n * sizeof(MORVA_LIMB));
}

MORVA_LIMB morva_limb_reciprocal(MORVA_LIMB d) {
  // (2^128 - 1) - 2^64 d = (~d) 2^64 + (2^64 - 1).
  MORVA_LIMB remainder;
  return morva_div_u128_u64(~d, ~MORVA_LIMB(0), d, &remainder);
}

namespace {

// Below this many limbs a division by one limb divides each limb by the hardware's 128-by-64
// division; from it on one reciprocal and a multiplication per limb are cheaper.
constexpr std::size_t SHORT_DIVISION_LIMBS = 5;

// q (n limbs) = a / d for d with `shift` leading zero bits (0 < shift < 64), each limb of a
// shifted as it is read; `divide(u1, u0, &r)` divides one two-limb step by d << shift.
// Returns the remainder. q may be a.
template <typename DIVIDE>
MORVA_LIMB divrem_1_shifted(MORVA_LIMB* q, const MORVA_LIMB* a, std::size_t n, int shift,
                            DIVIDE divide) {
  MORVA_LIMB r = a[n - 1] >> (64 - shift);
  for (std::size_t i = n; i-- > 0;) {
    MORVA_LIMB u0 = (a[i] << shift) | (i > 0 ? a[i - 1] >> (64 - shift) : 0);
    q[i] = divide(r, u0, &r);
  }
  return r >> shift;
}

// q (n limbs) = a / d for d with its top bit set; `divide(u1, u0, &r)` divides one two-limb
// step by d. The top quotient limb is 0 or 1 and comes from a comparison instead of a
// division: it is known long before a division's result would be, so that a caller's
// branches on the quotient's length are resolved early. Returns the remainder. q may be a.
template <typename DIVIDE>
MORVA_LIMB divrem_1_normalized(MORVA_LIMB* q, const MORVA_LIMB* a, std::size_t n, MORVA_LIMB d,
                               DIVIDE divide) {
  MORVA_LIMB top = static_cast<MORVA_LIMB>(a[n - 1] >= d);
  MORVA_LIMB r = a[n - 1] - (d & (0 - top));
  q[n - 1] = top;
  for (std::size_t i = n - 1; i-- > 0;)
    q[i] = divide(r, a[i], &r);
  return r;
}

} // namespace

MORVA_LIMB morva_limbs_divrem_1(MORVA_LIMB* q, const MORVA_LIMB* a, std::size_t n, MORVA_LIMB d) {
  int shift = morva_limb_clz(d);
  MORVA_LIMB normalized = d << shift;
  if (n < SHORT_DIVISION_LIMBS) {
    auto divide = [normalized](MORVA_LIMB u1, MORVA_LIMB u0, MORVA_LIMB* remainder) {
      return morva_div_u128_u64(u1, u0, normalized, remainder);
    };
    if (shift == 0)
      return divrem_1_normalized(q, a, n, normalized, divide);
    return divrem_1_shifted(q, a, n, shift, divide);
  }
  MORVA_LIMB v = morva_limb_reciprocal(normalized);
  auto divide = [normalized, v](MORVA_LIMB u1, MORVA_LIMB u0, MORVA_LIMB* remainder) {
    return morva_limb_divide_preinv(u1, u0, normalized, v, remainder);
  };
  if (shift == 0)
    return divrem_1_normalized(q, a, n, normalized, divide);
  return divrem_1_shifted(q, a, n, shift, divide);
}

namespace {

// One quotient limb of a long division: the estimate of (u2, u1, u0) divided by the top two
// limbs (d1, d0) of a normalized divisor, v the reciprocal of d1, where (u2, u1) are the top
// limbs of a running remainder below the divisor times 2^64 (so u2 <= d1). Knuth's refinement
// makes it the exact quotient of the three limbs by the two, so at most one too large for the
// whole divisor. `rest` gets (u2, u1, u0) - estimate * (d1, d0) modulo 2^128, which is that
// exact remainder; `exact` tells that the lower divisor limbs cannot make the estimate too
// large (the rest is at least the estimate, while they subtract less than the estimate times
// their weight).
struct QUOTIENT_ESTIMATE {
  MORVA_LIMB m_quotient;
  MORVA_LIMB m_rest_low;
  MORVA_LIMB m_rest_high;
  bool m_exact;
};

inline QUOTIENT_ESTIMATE estimate_quotient(MORVA_LIMB u2, MORVA_LIMB u1, MORVA_LIMB u0,
                                           MORVA_LIMB d1, MORVA_LIMB d0, MORVA_LIMB v) {
  MORVA_LIMB qhat, rhat;
  bool rhat_overflow = false;
  if (u2 >= d1) {
    qhat = ~MORVA_LIMB(0);
    rhat = u1 + d1;
    rhat_overflow = rhat < u1;
  } else {
    qhat = morva_limb_divide_preinv(u2, u1, d1, v, &rhat);
  }
  MORVA_LIMB product_high;
  MORVA_LIMB product_low = morva_limb_mul(qhat, d0, &product_high);
  // Once rhat passes 2^64, qhat * d0 < 2^128 <= (rhat, u0): qhat is exact.
  while (!rhat_overflow && (product_high > rhat || (product_high == rhat && product_low > u0))) {
    --qhat;
    rhat += d1;
    rhat_overflow = rhat < d1;
    product_high -= product_low < d0;
    product_low -= d0;
  }
  QUOTIENT_ESTIMATE estimate;
  estimate.m_quotient = qhat;
  estimate.m_rest_low = u0 - product_low;
  estimate.m_rest_high = rhat - product_high - (u0 < product_low);
  estimate.m_exact = !rhat_overflow && (estimate.m_rest_high != 0 || estimate.m_rest_low >= qhat);
  return estimate;
}

// Knuth's algorithm D, with morva_limbs_divrem's contract: normalize so the divisor's top bit
// is set (a divisor whose top bit is set already is read in place), then find one quotient
// limb per step from the top three limbs of the running remainder and the top two of the
// divisor; the estimate is at most one too large, which an add-back corrects.
void divrem_schoolbook(MORVA_LIMB* q, MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na,
                       const MORVA_LIMB* b, std::size_t nb) {
  int shift = morva_limb_clz(b[nb - 1]);
  MORVA_LIMB_BUFFER buffer(na + 1 + (shift > 0 ? nb : 0));
  MORVA_LIMB* un = buffer.get();
  const MORVA_LIMB* vn = b;
  if (shift > 0) {
    MORVA_LIMB* shifted = un + na + 1;
    morva_limbs_normalize(shifted, b, nb, shift);
    vn = shifted;
  }
  un[na] = morva_limbs_normalize(un, a, na, shift);
  MORVA_LIMB d1 = vn[nb - 1], d0 = vn[nb - 2];
  MORVA_LIMB v = morva_limb_reciprocal(d1);
  for (std::size_t j = na - nb + 1; j-- > 0;) {
    MORVA_LIMB u2 = un[j + nb];
    QUOTIENT_ESTIMATE estimate = estimate_quotient(u2, un[j + nb - 1], un[j + nb - 2], d1, d0, v);
    MORVA_LIMB qhat = estimate.m_quotient;
    if (j == 0 && !r && estimate.m_exact) {
      // The last limb, known exact: the remainder it would leave is not wanted.
      q[0] = qhat;
      return;
    }
    MORVA_LIMB borrow = morva_limbs_submul_1(un + j, vn, nb, qhat);
    if (u2 < borrow) {
      --qhat;
      MORVA_LIMB carry = morva_limbs_add_n(un + j, un + j, vn, nb);
      un[j + nb] = u2 - borrow + carry;
    } else {
      un[j + nb] = u2 - borrow;
    }
    if (q)
      q[j] = qhat;
  }
  if (r)
    morva_limbs_denormalize(r, un, nb, shift);
}

// Algorithm D for a divisor of two limbs, with morva_limbs_divrem's contract: the estimate of
// each step is the exact quotient limb and leaves the two-limb remainder, so no step
// multiplies and subtracts over the divisor.
void divrem_2(MORVA_LIMB* q, MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na,
              const MORVA_LIMB* b) {
  int shift = morva_limb_clz(b[1]);
  MORVA_LIMB d[2];
  morva_limbs_normalize(d, b, 2, shift);
  MORVA_LIMB v = morva_limb_reciprocal(d[1]);
  MORVA_LIMB_BUFFER buffer(na + 1);
  MORVA_LIMB* un = buffer.get();
  un[na] = morva_limbs_normalize(un, a, na, shift);
  MORVA_LIMB rest[2] = {un[na - 1], un[na]};
  for (std::size_t j = na - 1; j-- > 0;) {
    QUOTIENT_ESTIMATE estimate = estimate_quotient(rest[1], rest[0], un[j], d[1], d[0], v);
    if (q)
      q[j] = estimate.m_quotient;
    rest[0] = estimate.m_rest_low;
    rest[1] = estimate.m_rest_high;
  }
  if (r)
    morva_limbs_denormalize(r, rest, 2, shift);
}

// Below this many divisor limbs the recursive division hands over to algorithm D: under the
// Karatsuba threshold its products are schoolbook and the recursion only adds overhead.
constexpr std::size_t RECURSIVE_DIVISION_THRESHOLD = 80;

void divide_2n_by_n(MORVA_LIMB* q, MORVA_LIMB* r, const MORVA_LIMB* a, const MORVA_LIMB* b,
                    std::size_t n);

// The additions of b (2h limbs) that bring v (2h + 1 limbs, two's complement, at least -4b)
// to zero or above, made in place; returns their count.
std::size_t additions_to_non_negative(MORVA_LIMB* v, const MORVA_LIMB* b, std::size_t h) {
  std::size_t count = 0;
  for (; v[2 * h] >> 63; ++count)
    v[2 * h] += morva_limbs_add_n(v, v, b, 2 * h);
  return count;
}

// The correction of divide_3h_by_2h when its remainder is not wanted: rest - q * b_low from
// the product of the top two limbs of q and of b_low, which is short of q * b_low by less than
// 3 * 2^(64(2h - 2)). Both ends of that range need the same count of additions of b but for
// a chance of about 2^-125; then q is corrected by it and true is returned, else false.
// `scratch` holds 4h + 2 limbs.
bool correct_from_top_limbs(MORVA_LIMB* q, const MORVA_LIMB* rest, const MORVA_LIMB* b,
                            std::size_t h, MORVA_LIMB* scratch) {
  MORVA_LIMB top[4];
  morva_limbs_mul(top, q + h - 2, 2, b + h - 2, 2);
  MORVA_LIMB* high = scratch;
  MORVA_LIMB* low = scratch + 2 * h + 1;
  std::memcpy(high, rest, (2 * h + 1) * sizeof(MORVA_LIMB));
  morva_limbs_sub(high + 2 * h - 4, high + 2 * h - 4, 5, top, 4);
  std::memcpy(low, high, (2 * h + 1) * sizeof(MORVA_LIMB));
  MORVA_LIMB three = 3;
  morva_limbs_sub(low + 2 * h - 2, low + 2 * h - 2, 3, &three, 1);
  std::size_t count = additions_to_non_negative(high, b, h);
  if (additions_to_non_negative(low, b, h) != count)
    return false;
  for (; count > 0; --count)
    morva_limbs_decrement(q, h);
  return true;
}

// The 3h-by-2h step of Burnikel and Ziegler: a (3h limbs) by b (2h limbs, top bit set) with
// a < b * 2^(64h); q gets h limbs, r gets 2h limbs (or is null when not wanted). The top 2h
// limbs of a are divided by the top h of b, which gives a quotient at most two too large; the
// low half of b corrects it.
void divide_3h_by_2h(MORVA_LIMB* q, MORVA_LIMB* r, const MORVA_LIMB* a, const MORVA_LIMB* b,
                     std::size_t h) {
  const MORVA_LIMB* b_low = b;
  const MORVA_LIMB* b_high = b + h;
  // rest = (the partial remainder) * 2^(64h) + a's low h limbs, 2h + 1 limbs.
  MORVA_LIMB_BUFFER buffer(2 * h + 1 + 4 * h + 2);
  MORVA_LIMB* rest = buffer.get();
  MORVA_LIMB* product = rest + 2 * h + 1;
  std::memcpy(rest, a, h * sizeof(MORVA_LIMB));
  if (morva_limbs_compare(a + 2 * h, b_high, h) < 0) {
    divide_2n_by_n(q, rest + h, a + h, b_high, h);
    rest[2 * h] = 0;
  } else {
    // The top half equals b's: the quotient is 2^(64h) - 1 and the partial remainder is
    // a's middle limbs plus b's top half.
    for (std::size_t i = 0; i < h; ++i)
      q[i] = ~MORVA_LIMB(0);
    rest[2 * h] = morva_limbs_add_n(rest + h, a + h, b_high, h);
  }
  if (!r && correct_from_top_limbs(q, rest, b, h, product))
    return;
  morva_limbs_mul(product, q, h, b_low, h);
  bool negative = morva_limbs_sub(rest, rest, 2 * h + 1, product, 2 * h) != 0;
  while (negative) {
    morva_limbs_decrement(q, h);
    negative = morva_limbs_add(rest, rest, 2 * h + 1, b, 2 * h) == 0;
  }
  if (r)
    std::memcpy(r, rest, 2 * h * sizeof(MORVA_LIMB));
}

// a (2n limbs) by b (n limbs, top bit set) with a < b * 2^(64n): q gets n limbs, r n limbs
// (or is null when not wanted).
void divide_2n_by_n(MORVA_LIMB* q, MORVA_LIMB* r, const MORVA_LIMB* a, const MORVA_LIMB* b,
                    std::size_t n) {
  if (n % 2 != 0 || n < RECURSIVE_DIVISION_THRESHOLD) {
    MORVA_LIMB_BUFFER quotient(n + 1);
    divrem_schoolbook(quotient.get(), r, a, 2 * n, b, n);
    std::memcpy(q, quotient.get(), n * sizeof(MORVA_LIMB));
    return;
  }
  std::size_t h = n / 2;
  MORVA_LIMB_BUFFER buffer(3 * h);
  MORVA_LIMB* middle = buffer.get();
  // The top 3h limbs first, then the remainder with a's low h limbs below it.
  divide_3h_by_2h(q + h, middle + h, a + h, b, h);
  std::memcpy(middle, a, h * sizeof(MORVA_LIMB));
  divide_3h_by_2h(q, r, middle, b, h);
}

// Recursive division (Burnikel and Ziegler) for long operands: b is padded with zero limbs
// below and shifted so that its length is an even count that halves down to the threshold
// and its top bit is set; a, shifted alike, is divided one block of that length at a time,
// from the top. The bits the shift moves out of a's top limb make one more limb only when
// they are not all zero, so that a dividend of twice the divisor's length takes one block
// step. A full top block is at most twice the divisor (whose top bit is set): it takes one
// comparison and subtraction. A short top block is below the divisor; when it is shorter
// than the threshold, it and the block under it take one long division instead of a block
// step over mostly zero limbs.
void divrem_recursive(MORVA_LIMB* q, MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na,
                      const MORVA_LIMB* b, std::size_t nb) {
  std::size_t halvings = 0;
  while ((nb >> halvings) >= RECURSIVE_DIVISION_THRESHOLD)
    ++halvings;
  std::size_t m = ((nb + (std::size_t(1) << halvings) - 1) >> halvings) << halvings;
  std::size_t pad = m - nb;
  int shift = morva_limb_clz(b[nb - 1]);
  // Room for the shifted dividend with its spill limb, rounded up to whole blocks.
  std::size_t room = (na + pad + 1 + m - 1) / m;
  MORVA_LIMB_BUFFER buffer(m + room * m + room * m + m);
  MORVA_LIMB* divisor = buffer.get();
  MORVA_LIMB* dividend = divisor + m;
  MORVA_LIMB* quotient = dividend + room * m;
  MORVA_LIMB* remainder = quotient + room * m;
  std::memset(divisor, 0, pad * sizeof(MORVA_LIMB));
  morva_limbs_normalize(divisor + pad, b, nb, shift);
  std::memset(dividend, 0, pad * sizeof(MORVA_LIMB));
  std::size_t nd = na + pad;
  MORVA_LIMB spill = morva_limbs_normalize(dividend + pad, a, na, shift);
  if (spill != 0)
    dividend[nd++] = spill;
  std::size_t blocks = (nd + m - 1) / m;
  std::size_t top = nd - (blocks - 1) * m;
  std::memset(dividend + nd, 0, (blocks * m - nd) * sizeof(MORVA_LIMB));
  std::memset(quotient, 0, blocks * m * sizeof(MORVA_LIMB));
  std::size_t next = blocks - 1;
  if (top == m) {
    std::memcpy(remainder, dividend + next * m, m * sizeof(MORVA_LIMB));
    if (morva_limbs_compare(remainder, divisor, m) >= 0) {
      morva_limbs_sub_n(remainder, remainder, divisor, m);
      quotient[next * m] = 1;
    }
  } else if (top < RECURSIVE_DIVISION_THRESHOLD) {
    --next;
    divrem_schoolbook(quotient + next * m, remainder, dividend + next * m, m + top, divisor, m);
  } else {
    std::memcpy(remainder, dividend + next * m, m * sizeof(MORVA_LIMB));
  }
  MORVA_LIMB_BUFFER step(2 * m);
  for (std::size_t i = next; i-- > 0;) {
    std::memcpy(step.get(), dividend + i * m, m * sizeof(MORVA_LIMB));
    std::memcpy(step.get() + m, remainder, m * sizeof(MORVA_LIMB));
    // The last block's remainder is the result's: without it the last step is cheaper.
    divide_2n_by_n(quotient + i * m, i == 0 && !r ? nullptr : remainder, step.get(), divisor, m);
  }
  // The quotient fits na - nb + 1 limbs; the blocks hold it zero-extended.
  if (q)
    std::memcpy(q, quotient, (na - nb + 1) * sizeof(MORVA_LIMB));
  if (r)
    morva_limbs_denormalize(r, remainder + pad, nb, shift);
}

} // namespace

void morva_limbs_divrem(MORVA_LIMB* q, MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na,
                        const MORVA_LIMB* b, std::size_t nb) {
  if (nb == 2)
    divrem_2(q, r, a, na, b);
  else if (nb < RECURSIVE_DIVISION_THRESHOLD || na - nb < RECURSIVE_DIVISION_THRESHOLD)
    divrem_schoolbook(q, r, a, na, b, nb);
  else if (nb >= MORVA_NEWTON_DIVISION_THRESHOLD && na - nb >= MORVA_NEWTON_DIVISION_THRESHOLD)
    morva_limbs_divrem_newton(q, r, a, na, b, nb);
  else
    divrem_recursive(q, r, a, na, b, nb);
}
