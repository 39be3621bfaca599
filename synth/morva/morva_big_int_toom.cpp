// Toom-3 and Toom-4 multiplication of long limb arrays for MORVA_BIG_INT: five products of
// a third of the length in place of nine, seven of a quarter in place of sixteen.
#include "morva_big_int_kernels.h"

#include "morva_internal_error.h"

#include <initializer_list>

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

// x (n limbs) = x / d for a d that divides both x and 2^64 - 1 (3 and 5 do). With
// m = (2^64 - 1) / d, q = x / d satisfies q 2^64 - q = x m, so from the low limb up each
// quotient limb is the previous one less the next limb of x m: the products of the limbs by m
// are independent of each other, and only subtractions chain from one limb to the next.
void divide_exactly(MORVA_LIMB* x, std::size_t n, MORVA_LIMB d) {
  MORVA_LIMB m = ~MORVA_LIMB(0) / d;
  MORVA_LIMB running = 0;
  for (std::size_t i = 0; i < n; ++i) {
    MORVA_LIMB high;
    MORVA_LIMB low = morva_limb_mul(x[i], m, &high);
    MORVA_LIMB borrow = running < low;
    running -= low;
    x[i] = running;
    running = running - high - borrow;
  }
  // The limb above the quotient, zero when d divides x.
  MORVA_BIG_INT_ASSERT(running == 0);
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
  divide_exactly(r2, w, 3);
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

namespace {

// x (k + 1 limbs) = y (k limbs) + m z (nz <= k limbs).
void set_multiply_add(MORVA_LIMB* x, const MORVA_LIMB* y, std::size_t k, const MORVA_LIMB* z,
                      std::size_t nz, MORVA_LIMB m) {
  std::memcpy(x, y, k * sizeof(MORVA_LIMB));
  x[k] = 0;
  MORVA_LIMB carry = morva_limbs_addmul_1(x, z, nz, m);
  add_in_place(x + nz, k + 1 - nz, &carry, 1);
}

// x (n limbs) -= m y (ny < n limbs); the difference must not be negative.
void subtract_multiple(MORVA_LIMB* x, std::size_t n, const MORVA_LIMB* y, std::size_t ny,
                       MORVA_LIMB m) {
  MORVA_LIMB borrow = morva_limbs_submul_1(x, y, ny, m);
  subtract_in_place(x + ny, n - ny, &borrow, 1);
}

// sum = x + y and x = x - y over n limbs (x >= y), each shifted right by the shift of its
// own: the halves of the even and odd parts of the values at a point and its negation.
void split_even_odd(MORVA_LIMB* x, MORVA_LIMB* y, std::size_t n, bool minus, int even_shift,
                    int odd_shift, MORVA_LIMB** even, MORVA_LIMB** odd) {
  // With the value at -t in y as |v| and its sign `minus`: x + |v| is twice the even part
  // when v >= 0, twice the odd part when v < 0, and x - |v| the other.
  // x - y goes into x, then x + y = (x - y) + 2y into y.
  MORVA_LIMB* sum = y;
  morva_limbs_sub_n(x, x, y, n);
  morva_limbs_lshift(y, y, n, 1);
  morva_limbs_add_n(sum, y, x, n);
  *even = minus ? x : sum;
  *odd = minus ? sum : x;
  morva_limbs_rshift(*even, *even, n, even_shift);
  morva_limbs_rshift(*odd, *odd, n, odd_shift);
}

// The values of a0 + a1 x + a2 x^2 + a3 x^3 at 1, -1, 2, -2 and 1/2 (times 8), each k + 1
// limbs in `values` one after the other; `temp` holds 2 (k + 1) limbs. Returns bit 0 set when
// the value at -1 is negative, bit 1 when the value at -2 is.
unsigned evaluate_four(const MORVA_LIMB* a, std::size_t k, std::size_t s, MORVA_LIMB* values,
                       MORVA_LIMB* temp) {
  std::size_t v = k + 1;
  const MORVA_LIMB *a0 = a, *a1 = a + k, *a2 = a + 2 * k, *a3 = a + 3 * k;
  MORVA_LIMB *p1 = values, *pm1 = p1 + v, *p2 = pm1 + v, *pm2 = p2 + v, *ph = pm2 + v;
  MORVA_LIMB *even = temp, *odd = temp + v;
  unsigned signs = 0;
  // Values at 1 and -1 from a0 + a2 and a1 + a3, at 2 and -2 from a0 + 4 a2 and 2 (a1 + 4 a3).
  for (int point = 0; point < 2; ++point) {
    MORVA_LIMB m = point == 0 ? 1 : 4;
    MORVA_LIMB* plus = point == 0 ? p1 : p2;
    MORVA_LIMB* minus = point == 0 ? pm1 : pm2;
    set_multiply_add(even, a0, k, a2, k, m);
    set_multiply_add(odd, a1, k, a3, s, m);
    if (point == 1)
      morva_limbs_lshift(odd, odd, v, 1);
    morva_limbs_add_n(plus, even, odd, v);
    if (morva_limbs_compare(even, odd, v) >= 0) {
      morva_limbs_sub_n(minus, even, odd, v);
    } else {
      morva_limbs_sub_n(minus, odd, even, v);
      signs |= 1u << point;
    }
  }
  // 8 a0 + 4 a1 + 2 a2 + a3 by Horner's rule.
  std::memcpy(ph, a0, k * sizeof(MORVA_LIMB));
  ph[k] = 0;
  for (const MORVA_LIMB* piece : {a1, a2}) {
    morva_limbs_lshift(ph, ph, v, 1);
    add_in_place(ph, v, piece, k);
  }
  morva_limbs_lshift(ph, ph, v, 1);
  add_in_place(ph, v, a3, s);
  return signs;
}

} // namespace

void morva_limbs_mul_toom4(MORVA_LIMB* r, const MORVA_LIMB* a, const MORVA_LIMB* b, std::size_t n) {
  // Split at X = 2^(64k): a = a0 + a1 X + a2 X^2 + a3 X^3, likewise b, and the product
  // c0 + c1 X + ... + c6 X^6 is recovered from its values at 0, 1, -1, 2, -2, 1/2 (times 64)
  // and infinity (c0, r1, rm1, r2, rm2, rh, c6):
  //   e1 = (r1 + rm1) / 2 - c0 - c6 = c2 + c4,   o1 = (r1 - rm1) / 2 = c1 + c3 + c5,
  //   e2 = ((r2 + rm2) / 2 - c0 - 64 c6) / 4 = c2 + 4 c4,   o2 = (r2 - rm2) / 4 = c1 + 4 c3 + 16
  //   c5, c4 = (e2 - e1) / 3,   c2 = e1 - c4, oh = (rh - 64 c0 - 16 c2 - 4 c4 - c6) / 2 = 16 c1 + 4
  //   c3 + c5, u = (o2 - o1) / 3 = c3 + 5 c5,   t = (16 o1 - oh) / 3 = 4 c3 + 5 c5, c3 = (t - u) /
  //   3,   c5 = (u - c3) / 5,   c1 = o1 - c3 - c5.
  // Every coefficient is non-negative and so is every intermediate above; only rm1 and rm2
  // have a sign, and r1 >= |rm1|, r2 >= |rm2|.
  std::size_t k = (n + 3) / 4, s = n - 3 * k;
  std::size_t v = k + 1, w = 2 * k + 2;
  MORVA_LIMB_BUFFER buffer(12 * v + 6 * w);
  MORVA_LIMB* x_values = buffer.get();
  MORVA_LIMB* y_values = x_values + 5 * v;
  MORVA_LIMB* temp = y_values + 5 * v;
  MORVA_LIMB* products = temp + 2 * v;
  unsigned x_signs = evaluate_four(a, k, s, x_values, temp);
  unsigned y_signs = evaluate_four(b, k, s, y_values, temp);
  unsigned minus = x_signs ^ y_signs;
  for (int point = 0; point < 5; ++point)
    morva_limbs_mul(products + point * w, x_values + point * v, v, y_values + point * v, v);
  MORVA_LIMB *r1 = products, *rm1 = r1 + w, *r2 = rm1 + w, *rm2 = r2 + w, *rh = rm2 + w;
  MORVA_LIMB* t = rh + w;
  MORVA_LIMB* c0 = r;
  MORVA_LIMB* c6 = r + 6 * k;
  morva_limbs_mul(c0, a, k, b, k);
  morva_limbs_mul(c6, a + 3 * k, s, b + 3 * k, s);
  std::size_t n0 = 2 * k, n6 = 2 * s;
  MORVA_LIMB *e1, *o1, *e2, *o2;
  split_even_odd(r1, rm1, w, (minus & 1) != 0, 1, 1, &e1, &o1);
  split_even_odd(r2, rm2, w, (minus & 2) != 0, 1, 2, &e2, &o2);
  subtract_in_place(e1, w, c0, n0);
  subtract_in_place(e1, w, c6, n6);
  subtract_in_place(e2, w, c0, n0);
  subtract_multiple(e2, w, c6, n6, 64);
  morva_limbs_rshift(e2, e2, w, 2);
  // c4 in e2, c2 in e1.
  subtract_in_place(e2, w, e1, w);
  divide_exactly(e2, w, 3);
  subtract_in_place(e1, w, e2, w);
  MORVA_LIMB *c2 = e1, *c4 = e2;
  // oh in rh.
  subtract_multiple(rh, w, c0, n0, 64);
  subtract_multiple(rh, w, c2, w - 1, 16);
  subtract_multiple(rh, w, c4, w - 1, 4);
  subtract_in_place(rh, w, c6, n6);
  morva_limbs_rshift(rh, rh, w, 1);
  // u in o2, then t = (16 o1 - oh) / 3.
  subtract_in_place(o2, w, o1, w);
  divide_exactly(o2, w, 3);
  t[w - 1] = morva_limbs_lshift(t, o1, w - 1, 4);
  subtract_in_place(t, w, rh, w);
  divide_exactly(t, w, 3);
  // c3 in t, c5 in o2, c1 in o1.
  subtract_in_place(t, w, o2, w);
  divide_exactly(t, w, 3);
  subtract_in_place(o2, w, t, w);
  divide_exactly(o2, w, 5);
  subtract_in_place(o1, w, t, w);
  subtract_in_place(o1, w, o2, w);
  MORVA_LIMB *c1 = o1, *c3 = t, *c5 = o2;
  // The middle of the result, between c0 and c6, is zero before the odd coefficients and c2,
  // c4 are added in at their offsets; each fits 2k + 1 limbs, and the result 2n limbs.
  std::memset(r + 2 * k, 0, 4 * k * sizeof(MORVA_LIMB));
  std::size_t total = 2 * n;
  const MORVA_LIMB* middle[] = {c1, c2, c3, c4, c5};
  for (std::size_t i = 1; i <= 5; ++i)
    add_in_place(r + i * k, total - i * k, middle[i - 1], morva_limbs_trimmed(middle[i - 1], w));
}
