// Limb kernels of MORVA_BIG_INT: carries, products, Karatsuba, long division.
#include "morva_big_int_kernels.h"

#include "morva_internal_error.h"

MORVA_UNIT_REGISTRATION()

namespace {

// Below this many limbs a square schoolbook product beats Karatsuba's bookkeeping
// (measured with bench_big_int on x86-64).
constexpr std::size_t KARATSUBA_THRESHOLD = 40;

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
  MORVA_ASSERT(carry == 0);
}

// r (na + nb limbs) = a * b for na > nb >= KARATSUBA_THRESHOLD: a is cut into pieces of nb
// limbs, each multiplied by b and added in at its offset.
void mul_unbalanced(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na, const MORVA_LIMB* b,
                    std::size_t nb) {
  MORVA_LIMB_BUFFER scratch(karatsuba_scratch(nb) + 2 * nb);
  MORVA_LIMB* piece = scratch.get();
  MORVA_LIMB* kernel_scratch = piece + 2 * nb;
  mul_karatsuba(r, a, b, nb, kernel_scratch);
  std::size_t offset = nb;
  for (; offset + nb <= na; offset += nb) {
    mul_karatsuba(piece, a + offset, b, nb, kernel_scratch);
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

} // namespace

int morva_limbs_compare(const MORVA_LIMB* a, const MORVA_LIMB* b, std::size_t n) {
  while (n-- > 0)
    if (a[n] != b[n])
      return a[n] < b[n] ? -1 : 1;
  return 0;
}

MORVA_LIMB morva_limbs_add_n(MORVA_LIMB* r, const MORVA_LIMB* a, const MORVA_LIMB* b,
                             std::size_t n) {
  MORVA_LIMB carry = 0;
  for (std::size_t i = 0; i < n; ++i)
    carry = morva_limb_add_carry(a[i], b[i], carry, &r[i]);
  return carry;
}

MORVA_LIMB morva_limbs_sub_n(MORVA_LIMB* r, const MORVA_LIMB* a, const MORVA_LIMB* b,
                             std::size_t n) {
  MORVA_LIMB borrow = 0;
  for (std::size_t i = 0; i < n; ++i)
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
    r[i] = a[i] - 1;
    borrow = a[i] == 0;
  }
  if (r != a)
    for (; i < na; ++i)
      r[i] = a[i];
  return borrow;
}

MORVA_LIMB morva_limbs_mul_1(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t n, MORVA_LIMB m) {
  MORVA_LIMB carry = 0;
  for (std::size_t i = 0; i < n; ++i) {
    MORVA_DOUBLE_LIMB t = static_cast<MORVA_DOUBLE_LIMB>(a[i]) * m + carry;
    r[i] = static_cast<MORVA_LIMB>(t);
    carry = static_cast<MORVA_LIMB>(t >> 64);
  }
  return carry;
}

MORVA_LIMB morva_limbs_addmul_1(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t n, MORVA_LIMB m) {
  MORVA_LIMB carry = 0;
  std::size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    MORVA_DOUBLE_LIMB t0 = static_cast<MORVA_DOUBLE_LIMB>(a[i]) * m + r[i] + carry;
    r[i] = static_cast<MORVA_LIMB>(t0);
    MORVA_DOUBLE_LIMB t1 =
        static_cast<MORVA_DOUBLE_LIMB>(a[i + 1]) * m + r[i + 1] + static_cast<MORVA_LIMB>(t0 >> 64);
    r[i + 1] = static_cast<MORVA_LIMB>(t1);
    carry = static_cast<MORVA_LIMB>(t1 >> 64);
  }
  if (i < n) {
    MORVA_DOUBLE_LIMB t = static_cast<MORVA_DOUBLE_LIMB>(a[i]) * m + r[i] + carry;
    r[i] = static_cast<MORVA_LIMB>(t);
    carry = static_cast<MORVA_LIMB>(t >> 64);
  }
  return carry;
}

MORVA_LIMB morva_limbs_submul_1(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t n, MORVA_LIMB m) {
  MORVA_LIMB carry = 0;
  for (std::size_t i = 0; i < n; ++i) {
    MORVA_DOUBLE_LIMB t = static_cast<MORVA_DOUBLE_LIMB>(a[i]) * m + carry;
    MORVA_LIMB low = static_cast<MORVA_LIMB>(t);
    carry = static_cast<MORVA_LIMB>(t >> 64) + (r[i] < low);
    r[i] -= low;
  }
  return carry;
}

void morva_limbs_mul(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na, const MORVA_LIMB* b,
                     std::size_t nb) {
  if (nb < KARATSUBA_THRESHOLD) {
    mul_basecase(r, a, na, b, nb);
  } else if (na == nb) {
    MORVA_LIMB_BUFFER scratch(karatsuba_scratch(na));
    mul_karatsuba(r, a, b, na, scratch.get());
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

MORVA_LIMB morva_limb_reciprocal(MORVA_LIMB d) {
  // (2^128 - 1) - 2^64 d = (~d) 2^64 + (2^64 - 1).
  MORVA_DOUBLE_LIMB numerator = (static_cast<MORVA_DOUBLE_LIMB>(~d) << 64) | ~MORVA_LIMB(0);
  return static_cast<MORVA_LIMB>(numerator / d);
}

MORVA_LIMB morva_limbs_divrem_1(MORVA_LIMB* q, const MORVA_LIMB* a, std::size_t n, MORVA_LIMB d) {
  int shift = morva_limb_clz(d);
  MORVA_LIMB normalized = d << shift;
  MORVA_LIMB v = morva_limb_reciprocal(normalized);
  if (shift == 0)
    return morva_limbs_divrem_1_preinv(q, a, n, normalized, v);
  MORVA_LIMB r = a[n - 1] >> (64 - shift);
  for (std::size_t i = n; i-- > 0;) {
    MORVA_LIMB u0 = (a[i] << shift) | (i > 0 ? a[i - 1] >> (64 - shift) : 0);
    q[i] = morva_limb_divide_preinv(r, u0, normalized, v, &r);
  }
  return r >> shift;
}

void morva_limbs_divrem(MORVA_LIMB* q, MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na,
                        const MORVA_LIMB* b, std::size_t nb) {
  // Knuth's algorithm D: normalize so the divisor's top bit is set, then find one quotient
  // limb per step from the top three limbs of the running remainder and the top two of the
  // divisor; the estimate is at most one too large after the refinement.
  int shift = morva_limb_clz(b[nb - 1]);
  MORVA_LIMB_BUFFER buffer(nb + na + 1);
  MORVA_LIMB* vn = buffer.get();
  MORVA_LIMB* un = vn + nb;
  if (shift > 0) {
    morva_limbs_lshift(vn, b, nb, shift);
    un[na] = morva_limbs_lshift(un, a, na, shift);
  } else {
    std::memcpy(vn, b, nb * sizeof(MORVA_LIMB));
    std::memcpy(un, a, na * sizeof(MORVA_LIMB));
    un[na] = 0;
  }
  MORVA_LIMB d1 = vn[nb - 1], d0 = vn[nb - 2];
  MORVA_LIMB v = morva_limb_reciprocal(d1);
  for (std::size_t j = na - nb + 1; j-- > 0;) {
    MORVA_LIMB u2 = un[j + nb], u1 = un[j + nb - 1], u0 = un[j + nb - 2];
    MORVA_LIMB qhat, rhat;
    bool rhat_overflow = false;
    if (u2 >= d1) {
      qhat = ~MORVA_LIMB(0);
      rhat = u1 + d1;
      rhat_overflow = rhat < u1;
    } else {
      qhat = morva_limb_divide_preinv(u2, u1, d1, v, &rhat);
    }
    while (!rhat_overflow) {
      MORVA_DOUBLE_LIMB product = static_cast<MORVA_DOUBLE_LIMB>(qhat) * d0;
      if (product <= ((static_cast<MORVA_DOUBLE_LIMB>(rhat) << 64) | u0))
        break;
      --qhat;
      rhat += d1;
      rhat_overflow = rhat < d1;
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
  if (!r)
    return;
  if (shift > 0)
    morva_limbs_rshift(r, un, nb, shift);
  else
    std::memcpy(r, un, nb * sizeof(MORVA_LIMB));
}
