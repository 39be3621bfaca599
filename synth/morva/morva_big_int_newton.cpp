// Division of very long limb arrays for MORVA_BIG_INT by a reciprocal: Newton's iteration
// finds the reciprocal of the divisor's top limbs with the fast products, and each block of
// quotient limbs is then one product by it and one by the divisor, with a final correction of
// a few additions or subtractions of the divisor (Barrett's method).
#include "morva_big_int_kernels.h"

#include "morva_internal_error.h"

MORVA_UNIT_REGISTRATION()

namespace {

// At most this many limbs, a reciprocal is one long division.
constexpr std::size_t RECIPROCAL_BASE_LIMBS = 40;

// x (n + 1 limbs) = floor((2^(128n) - 1) / a) for a of n limbs with its top bit set: the
// quotient is below 2^(64(n + 1)), its top limb is 1.
void reciprocal_by_division(MORVA_LIMB* x, const MORVA_LIMB* a, std::size_t n) {
  MORVA_LIMB_CACHED_BUFFER ones(2 * n);
  for (std::size_t i = 0; i < 2 * n; ++i)
    ones[i] = ~MORVA_LIMB(0);
  morva_limbs_divrem(x, nullptr, ones.get(), 2 * n, a, n);
}

// x (n + 1 limbs, top limb 1) = an approximate reciprocal of a (n limbs, top bit set):
// a x < 2^(128n) <= a (x + 2). Newton's step from the reciprocal x_h of a's top h limbs:
// t = 2^(64(n + h)) - a x_h is small, and x = x_h 2^(64l) + x_h t / 2^(64(2h - l)) from the
// top limbs of t (Brent and Zimmermann, ApproximateReciprocal).
void approximate_reciprocal(MORVA_LIMB* x, const MORVA_LIMB* a, std::size_t n) {
  if (n <= RECIPROCAL_BASE_LIMBS) {
    reciprocal_by_division(x, a, n);
    return;
  }
  std::size_t l = (n - 1) / 2, h = n - l;
  MORVA_LIMB_CACHED_BUFFER buffer((h + 1) + (n + h + 1) + 2 * (h + 1));
  MORVA_LIMB* xh = buffer.get();
  MORVA_LIMB* t = xh + h + 1;
  MORVA_LIMB* u = t + n + h + 1;
  approximate_reciprocal(xh, a + l, h);
  // x_h's top limb is 1: its low h limbs make a product of two halves.
  morva_limbs_mul_any(t, a, n, xh, h);
  t[n + h] = morva_limbs_add_n(t + h, t + h, a, n);
  while (t[n + h] != 0) {
    morva_limbs_decrement(xh, h + 1);
    morva_limbs_sub(t, t, n + h + 1, a, n);
  }
  // t = 2^(64(n + h)) - t, now below 2a: n + 1 limbs.
  for (std::size_t i = 0; i < n + h; ++i)
    t[i] = ~t[i];
  morva_limbs_increment(t, n + h);
  MORVA_BIG_INT_ASSERT(morva_limbs_trimmed(t + n + 1, h - 1) == 0);
  morva_limbs_mul_any(u, t + l, h + 1, xh, h);
  u[2 * h + 1] = morva_limbs_add_n(u + h, u + h, t + l, h + 1);
  std::memset(x, 0, l * sizeof(MORVA_LIMB));
  std::memcpy(x + l, xh, (h + 1) * sizeof(MORVA_LIMB));
  morva_limbs_add(x, x, n + 1, u + 2 * h - l, l + 2);
}

// The products of the blocks: by the reciprocal's low limbs and by the divisor, each through
// its transforms when it is long enough for them.
struct BLOCK_FACTORS {
  const MORVA_LIMB* m_b;
  std::size_t m_n;
  const MORVA_LIMB* m_x;
  std::size_t m_k;
  std::unique_ptr<MORVA_NTT_FACTOR> m_b_transforms;
  std::unique_ptr<MORVA_NTT_FACTOR> m_x_transforms;

  BLOCK_FACTORS(const MORVA_LIMB* b, std::size_t n, const MORVA_LIMB* x, std::size_t k)
      : m_b(b), m_n(n), m_x(x), m_k(k) {
    if (k >= MORVA_NTT_THRESHOLD) {
      m_b_transforms.reset(new MORVA_NTT_FACTOR(b, n, n));
      m_x_transforms.reset(new MORVA_NTT_FACTOR(x, k, 2 * k - 1));
    }
  }
  // r (2k limbs) = top (k limbs) * x's low k limbs.
  void by_reciprocal(MORVA_LIMB* r, const MORVA_LIMB* top) const {
    if (m_x_transforms)
      m_x_transforms->multiply(r, top, m_k);
    else
      morva_limbs_mul_any(r, top, m_k, m_x, m_k);
  }
  // w (n + j limbs) = p - b * e, e of j + 1 limbs, in two's complement over its low n + 1
  // limbs: the difference must be within 2^(64n + 62) of zero.
  void subtract_multiple(MORVA_LIMB* w, std::size_t j, const MORVA_LIMB* e,
                         MORVA_LIMB* scratch) const {
    if (m_b_transforms && j >= MORVA_NTT_THRESHOLD) {
      subtract_cyclic(w, j, e, scratch);
      return;
    }
    // e's top limb is small: one more row instead of a longer product.
    MORVA_LIMB* product = scratch;
    morva_limbs_mul_any(product, m_b, m_n, e, j);
    product[m_n + j] = morva_limbs_addmul_1(product + j, m_b, m_n, e[j]);
    morva_limbs_sub_n(w, w, product, m_n + 1);
  }

  // subtract_multiple by a product modulo 2^(64L) - 1 (L the transform length, at least n):
  // the difference d is known modulo that and, from the lowest limbs alone, modulo 2^64, so
  // modulo 2^64 (2^(64L) - 1), which is far more than twice its size.
  void subtract_cyclic(MORVA_LIMB* w, std::size_t j, const MORVA_LIMB* e,
                       MORVA_LIMB* scratch) const {
    std::size_t length = m_b_transforms->length();
    MORVA_LIMB* product = scratch;    // length limbs
    MORVA_LIMB* d = product + length; // length + 1 limbs
    m_b_transforms->multiply_cyclic(product, e, j + 1);
    // d = p modulo 2^(64 length) - 1: p has at most two pieces of the length.
    std::size_t np = m_n + j;
    std::size_t low = np < length ? np : length;
    std::memcpy(d, w, low * sizeof(MORVA_LIMB));
    std::memset(d + low, 0, (length - low) * sizeof(MORVA_LIMB));
    if (np > length)
      morva_limbs_add_end_around(d, length, w + length, np - length);
    MORVA_LIMB one = 1;
    // d -= product modulo 2^(64 length) - 1: a borrow out takes one off.
    if (morva_limbs_sub_n(d, d, product, length))
      morva_limbs_sub(d, d, length, &one, 1);
    // The difference modulo 2^64.
    MORVA_LIMB d0 = w[0] - e[0] * m_b[0];
    // d + t (2^(64 length) - 1) with t making it d0 modulo 2^64.
    MORVA_LIMB t = d[0] - d0;
    d[length] = t;
    morva_limbs_sub(d, d, length + 1, &t, 1);
    // That is below 2^64 (2^(64 length) - 1); when it is in the upper half the difference is
    // negative, and 2^(64 (length + 1)) - 2^64 below it.
    if (d[length] >> 63)
      morva_limbs_add(d + 1, d + 1, length, &one, 1);
    std::memcpy(w, d, (m_n + 1) * sizeof(MORVA_LIMB));
  }
};

// Divides one block: w (n + j limbs) = p, below b 2^(64j), by b (n limbs, top bit set) with x
// the reciprocal of b's top k limbs (k + 1 limbs), j <= k <= n. The estimate from p's top k
// limbs is within a few units of the quotient; q (j limbs) gets the quotient and w's low n
// limbs the remainder. `scratch` holds 3k + 4n + 4 limbs.
void divide_block(MORVA_LIMB* q, MORVA_LIMB* w, std::size_t j, const BLOCK_FACTORS& factors,
                  MORVA_LIMB* scratch) {
  const MORVA_LIMB* b = factors.m_b;
  std::size_t n = factors.m_n, k = factors.m_k;
  const MORVA_LIMB* top = w + n + j - k;
  MORVA_LIMB* t = scratch;                // 2k + 1 limbs
  MORVA_LIMB* estimate = t + 2 * k + 1;   // j + 1 limbs
  MORVA_LIMB* product = estimate + k + 1; // 4n + 2 limbs
  // t = top * x, x's top limb 1 added as top shifted.
  factors.by_reciprocal(t, top);
  t[2 * k] = morva_limbs_add_n(t + k, t + k, top, k);
  std::memcpy(estimate, t + 2 * k - j, (j + 1) * sizeof(MORVA_LIMB));
  // The remainder p - estimate * b, in two's complement over n + 1 limbs: it is within a few
  // b of zero.
  factors.subtract_multiple(w, j, estimate, product);
  while (w[n] >> 63) {
    morva_limbs_decrement(estimate, j + 1);
    MORVA_LIMB carry = morva_limbs_add_n(w, w, b, n);
    w[n] += carry;
  }
  while (w[n] != 0 || morva_limbs_compare(w, b, n) >= 0) {
    morva_limbs_increment(estimate, j + 1);
    w[n] -= morva_limbs_sub_n(w, w, b, n);
  }
  MORVA_BIG_INT_ASSERT(estimate[j] == 0);
  std::memcpy(q, estimate, j * sizeof(MORVA_LIMB));
}

// q (nd - n + 1 limbs) and r (n limbs) = d (nd limbs) divided by b (n limbs, top bit set),
// nd > n: the top n limbs of d are at most one b, then blocks of at most k quotient limbs
// follow, the shortest on top.
void divide_normalized(MORVA_LIMB* q, MORVA_LIMB* r, const MORVA_LIMB* d, std::size_t nd,
                       const MORVA_LIMB* b, std::size_t n) {
  std::size_t nq = nd - n;
  std::size_t blocks = (nq + n - 1) / n;
  if (blocks < 2)
    blocks = 2;
  std::size_t k = (nq + blocks - 1) / blocks;
  blocks = (nq + k - 1) / k;
  MORVA_LIMB_CACHED_BUFFER buffer((k + 1) + (n + k + 1) + (3 * k + 4 * n + 4));
  MORVA_LIMB* x = buffer.get();
  MORVA_LIMB* w = x + k + 1;
  MORVA_LIMB* scratch = w + n + k + 1;
  approximate_reciprocal(x, b + n - k, k);
  BLOCK_FACTORS factors(b, n, x, k);
  // The top window: at most 2b - 1, so one subtraction.
  MORVA_LIMB* rest = w + k;
  std::memcpy(rest, d + nq, n * sizeof(MORVA_LIMB));
  q[nq] = 0;
  if (morva_limbs_compare(rest, b, n) >= 0) {
    morva_limbs_sub_n(rest, rest, b, n);
    q[nq] = 1;
  }
  std::size_t position = nq;
  std::size_t j = nq - (blocks - 1) * k;
  while (position > 0) {
    position -= j;
    // w = rest * 2^(64j) + d's next j limbs; rest sits at w + k.
    std::memmove(w + j, rest, n * sizeof(MORVA_LIMB));
    std::memcpy(w, d + position, j * sizeof(MORVA_LIMB));
    divide_block(q + position, w, j, factors, scratch);
    std::memmove(rest, w, n * sizeof(MORVA_LIMB));
    j = k;
  }
  if (r)
    std::memcpy(r, rest, n * sizeof(MORVA_LIMB));
}

} // namespace

void morva_limbs_divrem_newton(MORVA_LIMB* q, MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na,
                               const MORVA_LIMB* b, std::size_t nb) {
  int shift = morva_limb_clz(b[nb - 1]);
  MORVA_LIMB_CACHED_BUFFER buffer(nb + na + 1 + (na + 2 - nb) + nb);
  MORVA_LIMB* divisor = buffer.get();
  MORVA_LIMB* dividend = divisor + nb;
  MORVA_LIMB* quotient = dividend + na + 1;
  MORVA_LIMB* remainder = quotient + na + 2 - nb;
  morva_limbs_normalize(divisor, b, nb, shift);
  std::size_t nd = na;
  MORVA_LIMB spill = morva_limbs_normalize(dividend, a, na, shift);
  if (spill != 0)
    dividend[nd++] = spill;
  divide_normalized(quotient, remainder, dividend, nd, divisor, nb);
  if (q)
    std::memcpy(q, quotient, (na - nb + 1) * sizeof(MORVA_LIMB));
  if (r)
    morva_limbs_denormalize(r, remainder, nb, shift);
}
