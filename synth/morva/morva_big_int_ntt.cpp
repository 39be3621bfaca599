// Products of very long limb arrays for MORVA_BIG_INT by number-theoretic transforms: the
// limbs are the coefficients of two polynomials, whose product is found modulo three primes
// just below 2^62 by transforms of length 2^k or 3 * 2^k and put together by Garner's method.
// Every product of two words goes through the word arithmetic of morva_big_int_arith.h, so
// the portable build runs the same code.
#include "morva_big_int_kernels.h"

#include "morva_internal_error.h"

MORVA_UNIT_REGISTRATION()

namespace {

// The primes 3 * c * 2^40 + 1 below 2^62, smallest first, with a generator of each one's
// multiplicative group: each has roots of unity of every order 2^k and 3 * 2^k up to
// 3 * 2^40, and together they hold every coefficient of a product up to 2^57 limbs long
// (at most n (2^64 - 1)^2 < p0 p1 p2).
constexpr std::size_t PRIME_COUNT = 3;
constexpr MORVA_LIMB PRIMES[PRIME_COUNT] = {0x3fff810000000001u, 0x3fff840000000001u,
                                            0x3fffc00000000001u};
constexpr MORVA_LIMB GENERATORS[PRIME_COUNT] = {5, 19, 11};
constexpr unsigned TWO_ADICITY = 40;

// Arithmetic modulo an odd p < 2^62 in Montgomery form, R = 2^64. Values are kept lazily in
// [0, 2p) between the steps of a transform; 4p < 2^64 leaves room for the sums.
struct MODULUS {
  MORVA_LIMB m_p;
  MORVA_LIMB m_inverse; // p^-1 modulo 2^64
  MORVA_LIMB m_one;     // R mod p, the form of 1
  MORVA_LIMB m_r2;      // R^2 mod p, which turns x into its form x R

  explicit MODULUS(MORVA_LIMB p) : m_p(p) {
    // Newton's iteration doubles the correct low bits of the inverse: 3, 6, ..., 96.
    MORVA_LIMB inverse = p;
    for (int step = 0; step < 5; ++step)
      inverse *= 2 - p * inverse;
    m_inverse = inverse;
    m_one = (MORVA_LIMB(0) - p) % p;
    MORVA_LIMB r2 = m_one;
    for (int bit = 0; bit < 64; ++bit)
      r2 = double_of(r2);
    m_r2 = r2;
  }

  // 2x mod p for x < p.
  MORVA_LIMB double_of(MORVA_LIMB x) const {
    MORVA_LIMB twice = 2 * x;
    return twice >= m_p ? twice - m_p : twice;
  }

  // x y / R mod p in (0, 2p), for x y < p R (any x below 2^64 with y < p, or x, y < 2p).
  MORVA_BIG_INT_ALWAYS_INLINE MORVA_LIMB multiply(MORVA_LIMB x, MORVA_LIMB y) const {
    MORVA_LIMB high;
    MORVA_LIMB low = morva_mul_u64(x, y, &high);
    // q p has the same low limb as x y, so the difference is a multiple of R; its high
    // limbs differ by less than p.
    MORVA_LIMB q = low * m_inverse;
    MORVA_LIMB q_high;
    morva_mul_u64(q, m_p, &q_high);
    return high - q_high + m_p;
  }

  // x mod p for x < 2p.
  MORVA_LIMB reduce(MORVA_LIMB x) const { return x >= m_p ? x - m_p : x; }

  // x y / R mod p in [0, p).
  MORVA_LIMB multiply_reduced(MORVA_LIMB x, MORVA_LIMB y) const { return reduce(multiply(x, y)); }

  // The form of x < 2^64.
  MORVA_LIMB to_form(MORVA_LIMB x) const { return multiply_reduced(x, m_r2); }

  // The value of a form.
  MORVA_LIMB from_form(MORVA_LIMB x) const { return multiply_reduced(x, 1); }

  // base^exponent, both as forms.
  MORVA_LIMB power(MORVA_LIMB base, MORVA_LIMB exponent) const {
    MORVA_LIMB result = m_one;
    for (; exponent != 0; exponent >>= 1) {
      if (exponent & 1)
        result = multiply_reduced(result, base);
      base = multiply_reduced(base, base);
    }
    return result;
  }

  // x^-1 as a form, for the form of a non-zero x.
  MORVA_LIMB inverse(MORVA_LIMB x) const { return power(x, m_p - 2); }
};

// x mod 2p for x < 4p.
inline MORVA_BIG_INT_ALWAYS_INLINE MORVA_LIMB reduce_twice(MORVA_LIMB x, MORVA_LIMB twice_p) {
  return x >= twice_p ? x - twice_p : x;
}

// The roots of unity of one transform length n = 2^k or 3 * 2^k modulo one prime, as forms.
// For the power-of-two part m: forward()[h + j] = w^j for each h = 1, 2, ..., m / 2 and j < h,
// with w a root of order 2h (m entries, entry 0 unused), and backward() the same for the
// inverse roots. For n = 3m also w^j and w^2j for a root w of order n and j < m, forward and
// backward, and the cube root of unity w^m.
class TRANSFORM_ROOTS {
public:
  TRANSFORM_ROOTS(const MODULUS& modulus, MORVA_LIMB generator, std::size_t m, bool three)
      : m_buffer((three ? 6 : 2) * m), m_table(m_buffer.get()), m_m(m), m_three(three) {
    MORVA_LIMB g = modulus.to_form(generator);
    MORVA_LIMB n = three ? 3 * m : m;
    MORVA_LIMB root = modulus.power(g, (modulus.m_p - 1) / n);
    MORVA_LIMB inverse = modulus.inverse(root);
    m_cube_root = modulus.power(root, m);
    // The power-of-two part uses root^3 (three) or root, of order m.
    fill_levels(modulus, forward(), three ? modulus.power(root, 3) : root);
    fill_levels(modulus, backward(), three ? modulus.power(inverse, 3) : inverse);
    if (three) {
      fill_powers(modulus, m_table + 2 * m, root);
      fill_powers(modulus, m_table + 4 * m, inverse);
    }
  }

  const MORVA_LIMB* forward() const { return m_table; }
  const MORVA_LIMB* backward() const { return m_table + m_m; }
  MORVA_LIMB* forward() { return m_table; }
  MORVA_LIMB* backward() { return m_table + m_m; }
  // w^j at 2j and w^2j at 2j + 1 (j < m), forward and backward.
  const MORVA_LIMB* forward_three() const { return m_table + 2 * m_m; }
  const MORVA_LIMB* backward_three() const { return m_table + 4 * m_m; }
  MORVA_LIMB cube_root() const { return m_cube_root; }
  bool three() const { return m_three; }
  std::size_t m() const { return m_m; }

private:
  // table[h + j] = root^(j m / 2h), level by level from h = 1 up: the even entries of a level
  // are the level below, the odd ones those times the level's own root, so the products are
  // independent of each other (no chain of m dependent multiplications).
  void fill_levels(const MODULUS& modulus, MORVA_LIMB* table, MORVA_LIMB root) {
    if (m_m < 2)
      return;
    // level_roots[i]: the root of order 2^(i + 1), from root (order m) by squaring.
    MORVA_LIMB level_roots[64];
    std::size_t levels = 0;
    for (std::size_t order = m_m; order >= 2; order /= 2) {
      level_roots[levels++] = root;
      root = modulus.multiply_reduced(root, root);
    }
    table[1] = modulus.m_one;
    for (std::size_t h = 2, level = levels - 2; h < m_m; h *= 2, --level) {
      MORVA_LIMB w = level_roots[level];
      for (std::size_t i = 0; i < h / 2; ++i) {
        MORVA_LIMB below = table[h / 2 + i];
        table[h + 2 * i] = below;
        table[h + 2 * i + 1] = modulus.multiply_reduced(below, w);
      }
    }
  }

  // table[2j] = root^j, table[2j + 1] = root^2j for j < m, in eight interleaved chains.
  void fill_powers(const MODULUS& modulus, MORVA_LIMB* table, MORVA_LIMB root) {
    constexpr std::size_t CHAINS = 8;
    MORVA_LIMB power = modulus.m_one;
    for (std::size_t j = 0; j < m_m && j < CHAINS; ++j) {
      table[2 * j] = power;
      power = modulus.multiply_reduced(power, root);
    }
    // power is now root^CHAINS.
    for (std::size_t j = CHAINS; j < m_m; ++j)
      table[2 * j] = modulus.multiply_reduced(table[2 * (j - CHAINS)], power);
    for (std::size_t j = 0; j < m_m; ++j)
      table[2 * j + 1] = modulus.multiply_reduced(table[2 * j], table[2 * j]);
  }

  MORVA_LIMB_CACHED_BUFFER m_buffer;
  MORVA_LIMB* m_table;
  std::size_t m_m;
  bool m_three;
  MORVA_LIMB m_cube_root = 0;
};

// The transform of x (m limbs, each in [0, 2p)) in place by decimation in frequency, without
// reordering: the output, in [0, 2p), is in bit-reversed order. The levels above `top` (a
// power of two up to m / 2, or 0 when none is left) are taken as done.
void forward_power_of_two(const MODULUS& modulus, const MORVA_LIMB* table, MORVA_LIMB* x,
                          std::size_t m, std::size_t top) {
  MORVA_LIMB twice_p = 2 * modulus.m_p;
  for (std::size_t h = top; h >= 2; h /= 2)
    for (std::size_t start = 0; start < m; start += 2 * h) {
      MORVA_LIMB* low = x + start;
      MORVA_LIMB* high = low + h;
      for (std::size_t j = 0; j < h; ++j) {
        MORVA_LIMB u = low[j], v = high[j];
        low[j] = reduce_twice(u + v, twice_p);
        high[j] = modulus.multiply(u - v + twice_p, table[h + j]);
      }
    }
  if (top >= 1)
    for (std::size_t start = 0; start < m; start += 2) {
      MORVA_LIMB u = x[start], v = x[start + 1];
      x[start] = reduce_twice(u + v, twice_p);
      x[start + 1] = reduce_twice(u - v + twice_p, twice_p);
    }
}

// The inverse of forward_power_of_two times m, by decimation in time: bit-reversed input in
// [0, 2p), natural output in [0, 4p). Each butterfly brings only its first input below 2p
// (the second goes into a product, which takes any limb) and leaves its sums below 4p.
void backward_power_of_two(const MODULUS& modulus, const MORVA_LIMB* table, MORVA_LIMB* x,
                           std::size_t m) {
  MORVA_LIMB twice_p = 2 * modulus.m_p;
  if (m >= 2)
    for (std::size_t start = 0; start < m; start += 2) {
      MORVA_LIMB u = x[start], v = x[start + 1];
      x[start] = u + v;
      x[start + 1] = u - v + twice_p;
    }
  for (std::size_t h = 2; h < m; h *= 2)
    for (std::size_t start = 0; start < m; start += 2 * h) {
      MORVA_LIMB* low = x + start;
      MORVA_LIMB* high = low + h;
      for (std::size_t j = 0; j < h; ++j) {
        MORVA_LIMB u = reduce_twice(low[j], twice_p), v = modulus.multiply(high[j], table[h + j]);
        low[j] = u + v;
        high[j] = u - v + twice_p;
      }
    }
}

// The transform of x (n limbs in [0, 2p)) in place: for n = 3m first one radix-3 step that
// leaves three sequences of m, each then transformed by the power-of-two steps.
void transform_forward(const MODULUS& modulus, const TRANSFORM_ROOTS& roots, MORVA_LIMB* x) {
  std::size_t m = roots.m();
  if (roots.three()) {
    MORVA_LIMB p = modulus.m_p, twice_p = 2 * p;
    MORVA_LIMB omega = roots.cube_root();
    const MORVA_LIMB* twiddles = roots.forward_three();
    // (x0, x1, x2) -> (x0 + x1 + x2, (x0 + w x1 + w^2 x2) r^j, (x0 + w^2 x1 + w x2) r^2j)
    // with 1 + w + w^2 = 0: x0 + w x1 + w^2 x2 = x0 - x2 + d, x0 + w^2 x1 + w x2 = x0 - x1 - d
    // for d = w (x1 - x2). Every partial sum is brought below 2p before the next step adds
    // up to 2p more, so each stays below 4p < 2^64.
    for (std::size_t j = 0; j < m; ++j) {
      MORVA_LIMB x0 = x[j], x1 = x[j + m], x2 = x[j + 2 * m];
      MORVA_LIMB d = modulus.multiply(x1 - x2 + twice_p, omega);
      x[j] = reduce_twice(reduce_twice(x0 + x1, twice_p) + x2, twice_p);
      x[j + m] = modulus.multiply(reduce_twice(x0 - x2 + twice_p, twice_p) + d, twiddles[2 * j]);
      x[j + 2 * m] = modulus.multiply(reduce_twice(x0 - x1 + twice_p, twice_p) + twice_p - d,
                                      twiddles[2 * j + 1]);
    }
    for (int part = 0; part < 3; ++part)
      forward_power_of_two(modulus, roots.forward(), x + part * m, m, m / 2);
  } else {
    forward_power_of_two(modulus, roots.forward(), x, m, m / 2);
  }
}

// The inverse of transform_forward times n; the output is below 4p.
void transform_backward(const MODULUS& modulus, const TRANSFORM_ROOTS& roots, MORVA_LIMB* x) {
  std::size_t m = roots.m();
  if (!roots.three()) {
    backward_power_of_two(modulus, roots.backward(), x, m);
    return;
  }
  for (int part = 0; part < 3; ++part)
    backward_power_of_two(modulus, roots.backward(), x + part * m, m);
  MORVA_LIMB twice_p = 2 * modulus.m_p;
  MORVA_LIMB omega = roots.cube_root();
  const MORVA_LIMB* twiddles = roots.backward_three();
  // With y1 and y2 untwisted by r^-j and r^-2j, and w^-1 = w^2:
  // x0 = y0 + y1 + y2, x1 = y0 - y1 + d, x2 = y0 - y2 - d for d = w (y2 - y1), each kept
  // below 4p as in transform_forward.
  for (std::size_t j = 0; j < m; ++j) {
    MORVA_LIMB y0 = reduce_twice(x[j], twice_p);
    MORVA_LIMB y1 = modulus.multiply(x[j + m], twiddles[2 * j]);
    MORVA_LIMB y2 = modulus.multiply(x[j + 2 * m], twiddles[2 * j + 1]);
    MORVA_LIMB d = modulus.multiply(y2 - y1 + twice_p, omega);
    x[j] = reduce_twice(reduce_twice(y0 + y1, twice_p) + y2, twice_p);
    x[j + m] = reduce_twice(reduce_twice(y0 - y1 + twice_p, twice_p) + d, twice_p);
    x[j + 2 * m] = reduce_twice(reduce_twice(y0 - y2 + twice_p, twice_p) + twice_p - d, twice_p);
  }
}

// The lengths of the transforms: 2^k and 3 * 2^k.
struct LENGTH {
  std::size_t m_m; // the power-of-two part
  bool m_three;
  std::size_t size() const { return m_three ? 3 * m_m : m_m; }
};

// The shortest transform length of at least `count`.
LENGTH length_at_least(std::size_t count) {
  std::size_t m = 1;
  while (m < count)
    m *= 2;
  if (m >= 4 && m / 4 * 3 >= count)
    return {m / 4, true};
  return {m, false};
}

// The longest transform length below `count` (count >= 2).
LENGTH length_below(std::size_t count) {
  std::size_t m = 1;
  while (2 * m < count)
    m *= 2;
  // m < count <= 2m: 3m / 2 fits when it is below count.
  if (m >= 2 && m / 2 * 3 < count)
    return {m / 2, true};
  return {m, false};
}

// A rough cost of one transform of the length, in butterflies.
std::size_t transform_cost(LENGTH length) {
  std::size_t levels = 2;
  for (std::size_t m = length.m_m; m > 1; m /= 2)
    ++levels;
  return length.size() * (levels + (length.m_three ? 2 : 0));
}

// x (n values) = the transform of the limbs of a (na limbs, zero beyond) times `scale`.
// When a fills at most the lower half of a power-of-two length, the top level has nothing to
// add and goes with the loading: the lower half keeps the scaled limbs, the upper half gets
// them times the level's roots.
void load_and_transform(const MODULUS& modulus, const TRANSFORM_ROOTS& roots, MORVA_LIMB* x,
                        std::size_t n, const MORVA_LIMB* a, std::size_t na, MORVA_LIMB scale) {
  std::size_t half = n / 2;
  if (roots.three() || n < 2 || na > half) {
    for (std::size_t i = 0; i < na; ++i)
      x[i] = modulus.multiply(a[i], scale);
    std::memset(x + na, 0, (n - na) * sizeof(MORVA_LIMB));
    transform_forward(modulus, roots, x);
    return;
  }
  const MORVA_LIMB* table = roots.forward();
  for (std::size_t i = 0; i < na; ++i) {
    MORVA_LIMB value = modulus.multiply(a[i], scale);
    x[i] = value;
    x[half + i] = modulus.multiply(value, table[half + i]);
  }
  std::memset(x + na, 0, (half - na) * sizeof(MORVA_LIMB));
  std::memset(x + half + na, 0, (half - na) * sizeof(MORVA_LIMB));
  forward_power_of_two(modulus, table, x, n, half / 2);
}

// The scale of the first operand's limbs: they go in as the forms of x / n, the second's as
// plain residues, so that the pointwise products are plain and the factor n of the backward
// transform cancels.
MORVA_LIMB first_scale(const MODULUS& modulus, std::size_t n) {
  MORVA_LIMB n_inverse = modulus.inverse(modulus.to_form(n % modulus.m_p));
  return modulus.multiply_reduced(n_inverse, modulus.m_r2);
}

// out[i] (i < count) = the coefficients of the backward transform of fa (n values).
void backward_to_coefficients(const MODULUS& modulus, const TRANSFORM_ROOTS& roots, MORVA_LIMB* fa,
                              MORVA_LIMB* out, std::size_t count) {
  transform_backward(modulus, roots, fa);
  for (std::size_t i = 0; i < count; ++i)
    out[i] = modulus.reduce(reduce_twice(fa[i], 2 * modulus.m_p));
}

// out[i] (i < count, count <= n) = the cyclic convolution of a and the second operand of
// length n modulo the prime, the second given by its transform fb (as load_and_transform
// leaves it with scale 1); `fa` is n limbs of scratch.
void convolve_transformed(const MODULUS& modulus, const TRANSFORM_ROOTS& roots, std::size_t n,
                          const MORVA_LIMB* a, std::size_t na, const MORVA_LIMB* fb,
                          MORVA_LIMB* out, std::size_t count, MORVA_LIMB* fa) {
  load_and_transform(modulus, roots, fa, n, a, na, first_scale(modulus, n));
  for (std::size_t i = 0; i < n; ++i)
    fa[i] = modulus.multiply(fa[i], fb[i]);
  backward_to_coefficients(modulus, roots, fa, out, count);
}

// out[i] (i < count, count <= n) = the cyclic convolution of a and b of length n modulo the
// prime, each below p; `fa` and `fb` are n limbs of scratch each (fb unused when a is b).
void convolve(const MODULUS& modulus, MORVA_LIMB generator, LENGTH length, const MORVA_LIMB* a,
              std::size_t na, const MORVA_LIMB* b, std::size_t nb, bool square, MORVA_LIMB* out,
              std::size_t count, MORVA_LIMB* fa, MORVA_LIMB* fb) {
  std::size_t n = length.size();
  TRANSFORM_ROOTS roots(modulus, generator, length.m_m, length.m_three);
  if (!square) {
    load_and_transform(modulus, roots, fb, n, b, nb, modulus.m_one);
    convolve_transformed(modulus, roots, n, a, na, fb, out, count, fa);
    return;
  }
  // (x R / n)^2 / R = x^2 R / n^2; times n / R that is x^2 / n, as for two operands.
  load_and_transform(modulus, roots, fa, n, a, na, first_scale(modulus, n));
  MORVA_LIMB fix = n % modulus.m_p;
  for (std::size_t i = 0; i < n; ++i)
    fa[i] = modulus.multiply(modulus.multiply(fa[i], fa[i]), fix);
  backward_to_coefficients(modulus, roots, fa, out, count);
}

// An unsigned number of three limbs.
struct TRIPLE {
  MORVA_LIMB m_limb[3];
};

// The constants of Garner's method for the three primes: x = r0 + p0 (v1 + p1 v2) with
// v1 = (r1 - r0) / p0 mod p1 and v2 = (r2 - r0 - p0 v1) / (p0 p1) mod p2.
struct GARNER {
  MODULUS m_moduli[PRIME_COUNT] = {MODULUS(PRIMES[0]), MODULUS(PRIMES[1]), MODULUS(PRIMES[2])};
  MORVA_LIMB m_p0_inverse_mod_p1;    // as a form modulo p1
  MORVA_LIMB m_p0_mod_p2;            // as a form modulo p2
  MORVA_LIMB m_p0_p1_inverse_mod_p2; // as a form modulo p2
  MORVA_LIMB m_p0_p1_low, m_p0_p1_high;

  GARNER() {
    const MODULUS& m1 = m_moduli[1];
    const MODULUS& m2 = m_moduli[2];
    m_p0_inverse_mod_p1 = m1.inverse(m1.to_form(PRIMES[0]));
    m_p0_mod_p2 = m2.to_form(PRIMES[0]);
    m_p0_p1_inverse_mod_p2 = m2.inverse(m2.multiply_reduced(m_p0_mod_p2, m2.to_form(PRIMES[1])));
    m_p0_p1_low = morva_mul_u64(PRIMES[0], PRIMES[1], &m_p0_p1_high);
  }

  // The number below p0 p1 p2 with the residues r0, r1, r2.
  TRIPLE combine(MORVA_LIMB r0, MORVA_LIMB r1, MORVA_LIMB r2) const {
    const MODULUS& m1 = m_moduli[1];
    const MODULUS& m2 = m_moduli[2];
    // r0 < p0 < p1 < p2, so r0 needs no reduction modulo the others.
    MORVA_LIMB v1 = m1.multiply_reduced(r1 - r0 + m1.m_p, m_p0_inverse_mod_p1);
    MORVA_LIMB low = m2.reduce(r0 + m2.multiply_reduced(v1, m_p0_mod_p2));
    MORVA_LIMB v2 = m2.multiply_reduced(r2 - low + m2.m_p, m_p0_p1_inverse_mod_p2);
    // x = r0 + p0 v1 + (p0 p1) v2.
    TRIPLE x;
    MORVA_LIMB high;
    x.m_limb[0] = morva_mul_u64(PRIMES[0], v1, &high);
    MORVA_LIMB carry = morva_limb_add_carry(x.m_limb[0], r0, 0, &x.m_limb[0]);
    x.m_limb[1] = high + carry;
    MORVA_LIMB high0, high1;
    MORVA_LIMB low0 = morva_mul_u64(m_p0_p1_low, v2, &high0);
    MORVA_LIMB low1 = morva_mul_u64(m_p0_p1_high, v2, &high1);
    carry = morva_limb_add_carry(x.m_limb[0], low0, 0, &x.m_limb[0]);
    carry = morva_limb_add_carry(x.m_limb[1], low1, carry, &x.m_limb[1]);
    x.m_limb[2] = high1 + carry;
    carry = morva_limb_add_carry(x.m_limb[1], high0, 0, &x.m_limb[1]);
    x.m_limb[2] += carry;
    return x;
  }
};

const GARNER& garner() {
  static const GARNER constants;
  return constants;
}

// r (count + 1 limbs) = the sum of the coefficients times 2^(64i), each given by its
// residues modulo the three primes (residues + k * count for prime k); returns the limb above
// r (zero for a product's coefficients, whose top ones are short).
MORVA_LIMB combine_residues(MORVA_LIMB* r, const MORVA_LIMB* residues, std::size_t count) {
  const GARNER& constants = garner();
  // Coefficient i adds in at limb i; the running sum stays within three limbs.
  MORVA_LIMB sum[3] = {0, 0, 0};
  for (std::size_t i = 0; i < count; ++i) {
    TRIPLE x = constants.combine(residues[i], residues[count + i], residues[2 * count + i]);
    MORVA_LIMB carry = morva_limb_add_carry(sum[0], x.m_limb[0], 0, &sum[0]);
    carry = morva_limb_add_carry(sum[1], x.m_limb[1], carry, &sum[1]);
    morva_limb_add_carry(sum[2], x.m_limb[2], carry, &sum[2]);
    r[i] = sum[0];
    sum[0] = sum[1];
    sum[1] = sum[2];
    sum[2] = 0;
  }
  r[count] = sum[0];
  return sum[1];
}

} // namespace

void morva_limbs_mul_ntt(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na, const MORVA_LIMB* b,
                         std::size_t nb) {
  const GARNER& constants = garner();
  bool square = na == nb && std::memcmp(a, b, na * sizeof(MORVA_LIMB)) == 0;
  // The product has count = na + nb - 1 coefficients. A transform a little shorter than that
  // wraps the top `wrapped` coefficients onto the lowest; those come from a short transform of
  // the top `wrapped` limbs of each operand, alone, and are taken off again.
  std::size_t count = na + nb - 1;
  LENGTH length = length_at_least(count);
  std::size_t wrapped = 0;
  LENGTH top_length = {1, false};
  if (count >= 2) {
    LENGTH shorter = length_below(count);
    std::size_t rest = count - shorter.size();
    LENGTH rest_length = length_at_least(2 * rest - 1);
    // rest < nb keeps the transform at least as long as each operand.
    if (rest < nb &&
        transform_cost(shorter) + transform_cost(rest_length) < transform_cost(length)) {
      length = shorter;
      wrapped = rest;
      top_length = rest_length;
    }
  }
  // The primes have roots of unity for power-of-two parts up to 2^40 (products of up to
  // 3 * 2^40 limbs, far beyond what the width of a number allows).
  MORVA_BIG_INT_ASSERT(length.m_m <= (std::uint64_t(1) << TWO_ADICITY));
  std::size_t n = length.size(), n_top = top_length.size();
  MORVA_LIMB_CACHED_BUFFER buffer(PRIME_COUNT * count + 2 * n + 2 * n_top + 2 * wrapped);
  MORVA_LIMB* residues = buffer.get();
  MORVA_LIMB* fa = residues + PRIME_COUNT * count;
  MORVA_LIMB* fb = fa + n;
  MORVA_LIMB* top = fb + n;
  MORVA_LIMB* top_out = top + 2 * n_top;
  std::size_t main_count = count - wrapped;
  for (std::size_t k = 0; k < PRIME_COUNT; ++k) {
    const MODULUS& modulus = constants.m_moduli[k];
    MORVA_LIMB* out = residues + k * count;
    convolve(modulus, GENERATORS[k], length, a, na, b, nb, square, out, main_count, fa, fb);
    if (wrapped == 0)
      continue;
    // The top coefficients are the coefficients wrapped - 1 to 2 wrapped - 2 of the top
    // limbs' product.
    std::size_t top_count = 2 * wrapped - 1;
    convolve(modulus, GENERATORS[k], top_length, a + na - wrapped, wrapped, b + nb - wrapped,
             wrapped, square, top_out, top_count, top, top + n_top);
    for (std::size_t i = 0; i < wrapped; ++i) {
      MORVA_LIMB coefficient = top_out[wrapped - 1 + i];
      out[main_count + i] = coefficient;
      out[i] = modulus.reduce(out[i] + modulus.m_p - coefficient);
    }
  }
  MORVA_LIMB above = combine_residues(r, residues, count);
  MORVA_BIG_INT_ASSERT(above == 0);
}

// The transforms of the factor for each prime at one length, with their roots.
struct MORVA_NTT_FACTOR::STATE {
  STATE(std::size_t nb, std::size_t count)
      : m_length(length_at_least(count)), m_nb(nb), m_count(count),
        m_transforms(PRIME_COUNT * m_length.size()) {}

  LENGTH m_length;
  std::size_t m_nb;
  std::size_t m_count;
  std::unique_ptr<TRANSFORM_ROOTS> m_roots[PRIME_COUNT];
  MORVA_LIMB_CACHED_BUFFER m_transforms;
};

MORVA_NTT_FACTOR::MORVA_NTT_FACTOR(const MORVA_LIMB* b, std::size_t nb, std::size_t count)
    : m_state(new STATE(nb, count)) {
  const GARNER& constants = garner();
  STATE& state = *m_state;
  MORVA_BIG_INT_ASSERT(state.m_length.m_m <= (std::uint64_t(1) << TWO_ADICITY));
  std::size_t n = state.m_length.size();
  for (std::size_t k = 0; k < PRIME_COUNT; ++k) {
    const MODULUS& modulus = constants.m_moduli[k];
    state.m_roots[k].reset(
        new TRANSFORM_ROOTS(modulus, GENERATORS[k], state.m_length.m_m, state.m_length.m_three));
    load_and_transform(modulus, *state.m_roots[k], state.m_transforms.get() + k * n, n, b, nb,
                       modulus.m_one);
  }
}

MORVA_NTT_FACTOR::~MORVA_NTT_FACTOR() = default;

void MORVA_NTT_FACTOR::multiply(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na) const {
  const GARNER& constants = garner();
  const STATE& state = *m_state;
  std::size_t count = na + state.m_nb - 1;
  MORVA_BIG_INT_ASSERT(count <= state.m_count);
  std::size_t n = state.m_length.size();
  MORVA_LIMB_CACHED_BUFFER buffer(PRIME_COUNT * count + n);
  MORVA_LIMB* residues = buffer.get();
  MORVA_LIMB* fa = residues + PRIME_COUNT * count;
  for (std::size_t k = 0; k < PRIME_COUNT; ++k)
    convolve_transformed(constants.m_moduli[k], *state.m_roots[k], n, a, na,
                         state.m_transforms.get() + k * n, residues + k * count, count, fa);
  MORVA_LIMB above = combine_residues(r, residues, count);
  MORVA_BIG_INT_ASSERT(above == 0);
}

void MORVA_NTT_FACTOR::multiply_cyclic(MORVA_LIMB* r, const MORVA_LIMB* a, std::size_t na) const {
  const GARNER& constants = garner();
  const STATE& state = *m_state;
  std::size_t n = state.m_length.size();
  MORVA_BIG_INT_ASSERT(na <= n);
  MORVA_LIMB_CACHED_BUFFER buffer(PRIME_COUNT * n + n + n + 2);
  MORVA_LIMB* residues = buffer.get();
  MORVA_LIMB* fa = residues + PRIME_COUNT * n;
  MORVA_LIMB* sum = fa + n;
  for (std::size_t k = 0; k < PRIME_COUNT; ++k)
    convolve_transformed(constants.m_moduli[k], *state.m_roots[k], n, a, na,
                         state.m_transforms.get() + k * n, residues + k * n, n, fa);
  // The cyclic coefficients, each below n 2^128, sum to n + 2 limbs; 2^(64n) is 1.
  sum[n + 1] = combine_residues(sum, residues, n);
  std::memcpy(r, sum, n * sizeof(MORVA_LIMB));
  morva_limbs_add_end_around(r, n, sum + n, 2);
}

std::size_t MORVA_NTT_FACTOR::length() const {
  return m_state->m_length.size();
}
