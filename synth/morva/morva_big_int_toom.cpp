// Toom-3 multiplication of long limb arrays for MORVA_BIG_INT: five products of a third of
// the length in place of nine.
#include "morva_big_int_kernels.h"

#include "morva_internal_error.h"

MORVA_UNIT_REGISTRATION()

namespace {

// x (n limbs) = x / 2 for an even x.
void halve(MORVA_LIMB* x, std::size_t n) {
  morva_limbs_rshift(x, x, n, 1);
}

// x (n limbs) -= y (ny <= n limbs); the difference must not be negative.
void subtract_in_place(MORVA_LIMB* x, std::size_t n, const MORVA_LIMB* y, std::size_t ny) {
  MORVA_LIMB borrow = morva_limbs_sub(x, x, n, y, ny);
  MORVA_BIG_INT_ASSERT(borrow == 0);
}

// r (n limbs) += y (ny <= n limbs); the sum must fit.
void add_in_place(MORVA_LIMB* r, std::size_t n, const MORVA_LIMB* y, std::size_t ny) {
  MORVA_LIMB carry = morva_limbs_add(r, r, n, y, ny);
  MORVA_BIG_INT_ASSERT(carry == 0);
}

// The three pieces of an operand of n limbs: a0 and a1 of k limbs, a2 of n - 2k limbs.
struct PIECES {
  const MORVA_LIMB* m_low;
  const MORVA_LIMB* m_middle;
  const MORVA_LIMB* m_high;
  std::size_t m_k;
  std::size_t m_high_count;
};

// The values at 1, -1 and 2 of the polynomial a0 + a1 x + a2 x^2, each k + 1 limbs:
// p1 = a0 + a1 + a2, |pm1| = |a0 - a1 + a2| (returns true when a0 - a1 + a2 is negative),
// p2 = a0 + 2 a1 + 4 a2.
bool evaluate(const PIECES& a, MORVA_LIMB* p1, MORVA_LIMB* pm1, MORVA_LIMB* p2) {
  std::size_t k = a.m_k, s = a.m_high_count;
  // even = a0 + a2, k + 1 limbs, in p2 for now.
  MORVA_LIMB* even = p2;
  even[k] = morva_limbs_add(even, a.m_low, k, a.m_high, s);
  // p1 = even + a1.
  p1[k] = even[k] + morva_limbs_add_n(p1, even, a.m_middle, k);
  // pm1 = |even - a1|.
  bool negative = even[k] == 0 && morva_limbs_compare(even, a.m_middle, k) < 0;
  if (negative) {
    morva_limbs_sub_n(pm1, a.m_middle, even, k);
    pm1[k] = 0;
  } else {
    pm1[k] = even[k] - morva_limbs_sub_n(pm1, even, a.m_middle, k);
  }
  // p2 = ((a2 * 2 + a1) * 2) + a0, built in p2 from the top piece.
  std::memset(p2, 0, (k + 1) * sizeof(MORVA_LIMB));
  std::memcpy(p2, a.m_high, s * sizeof(MORVA_LIMB));
  p2[k] = morva_limbs_lshift(p2, p2, k, 1);
  add_in_place(p2, k + 1, a.m_middle, k);
  morva_limbs_lshift(p2, p2, k + 1, 1);
  add_in_place(p2, k + 1, a.m_low, k);
  return negative;
}

} // namespace

void morva_limbs_mul_toom3(MORVA_LIMB* r, const MORVA_LIMB* a, const MORVA_LIMB* b, std::size_t n) {
  // Split at X = 2^(64k): a = a0 + a1 X + a2 X^2, likewise b, and the product
  // c0 + c1 X + c2 X^2 + c3 X^3 + c4 X^4 is recovered from its values at 0, 1, -1, 2 and
  // infinity (r0 = c0, r1, rm1, r2, c4):
  //   c2 = (r1 + rm1) / 2 - c0 - c4,   t = c1 + c3 = (r1 - rm1) / 2,
  //   c3 = (r2 - c0 - 16 c4 - 4 c2 - 2 t) / 6,   c1 = t - c3.
  // Every coefficient is non-negative and every intermediate above stays so; only rm1 has a
  // sign, and r1 >= |rm1|.
  std::size_t k = (n + 2) / 3, s = n - 2 * k;
  PIECES x = {a, a + k, a + 2 * k, k, s}, y = {b, b + k, b + 2 * k, k, s};
  std::size_t v = k + 1, w = 2 * k + 2;
  MORVA_LIMB_BUFFER buffer(6 * v + 5 * w);
  MORVA_LIMB* xp1 = buffer.get();
  MORVA_LIMB* xpm1 = xp1 + v;
  MORVA_LIMB* xp2 = xpm1 + v;
  MORVA_LIMB* yp1 = xp2 + v;
  MORVA_LIMB* ypm1 = yp1 + v;
  MORVA_LIMB* yp2 = ypm1 + v;
  MORVA_LIMB* r1 = yp2 + v;
  MORVA_LIMB* rm1 = r1 + w;
  MORVA_LIMB* r2 = rm1 + w;
  MORVA_LIMB* sum = r2 + w;
  MORVA_LIMB* scaled = sum + w;
  bool minus = evaluate(x, xp1, xpm1, xp2) != evaluate(y, yp1, ypm1, yp2);
  morva_limbs_mul(r1, xp1, v, yp1, v);
  morva_limbs_mul(rm1, xpm1, v, ypm1, v);
  morva_limbs_mul(r2, xp2, v, yp2, v);
  // c0 and c4 straight into the result.
  MORVA_LIMB* c0 = r;
  MORVA_LIMB* c4 = r + 4 * k;
  morva_limbs_mul(c0, a, k, b, k);
  morva_limbs_mul(c4, x.m_high, s, y.m_high, s);
  // sum = r1 + |rm1| and r1 -= |rm1|; then c2 = half the one, t = half the other.
  morva_limbs_add_n(sum, r1, rm1, w);
  morva_limbs_sub_n(r1, r1, rm1, w);
  MORVA_LIMB* c2 = minus ? r1 : sum;
  MORVA_LIMB* t = minus ? sum : r1;
  halve(c2, w);
  halve(t, w);
  subtract_in_place(c2, w, c0, 2 * k);
  subtract_in_place(c2, w, c4, 2 * s);
  // r2 becomes 6 c3.
  subtract_in_place(r2, w, c0, 2 * k);
  std::memset(scaled, 0, w * sizeof(MORVA_LIMB));
  scaled[2 * s] = morva_limbs_lshift(scaled, c4, 2 * s, 4);
  subtract_in_place(r2, w, scaled, w);
  scaled[w - 1] = 0;
  morva_limbs_lshift(scaled, c2, w - 1, 2);
  subtract_in_place(r2, w, scaled, w);
  morva_limbs_lshift(scaled, t, w - 1, 1);
  subtract_in_place(r2, w, scaled, w);
  halve(r2, w);
  MORVA_LIMB remainder = morva_limbs_divrem_1(r2, r2, w, 3);
  MORVA_BIG_INT_ASSERT(remainder == 0);
  MORVA_LIMB* c3 = r2;
  subtract_in_place(t, w, c3, w);
  MORVA_LIMB* c1 = t;
  // The middle of the result, between c0 and c4, is zero before c1, c2 and c3 are added in
  // at their offsets; each fits 2k + 1 limbs, and the result 2n limbs.
  std::memset(r + 2 * k, 0, 2 * k * sizeof(MORVA_LIMB));
  std::size_t total = 2 * n;
  add_in_place(r + k, total - k, c1, morva_limbs_trimmed(c1, w));
  add_in_place(r + 2 * k, total - 2 * k, c2, morva_limbs_trimmed(c2, w));
  add_in_place(r + 3 * k, total - 3 * k, c3, morva_limbs_trimmed(c3, w));
}
