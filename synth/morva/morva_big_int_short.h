//------------------------------------------------------------------------------
// morva_big_int_short.h
// Fixed-shape products of short magnitudes (up to SHORT_PRODUCT_LIMBS 64-bit limbs each):
// every limb index is a constant, so the products unroll completely, without the loop
// set-up and length cases of the general row kernel.
//------------------------------------------------------------------------------
#pragma once

#include "morva_big_int_kernels.h"

#include <cstring>
#include <utility>

/// The longest magnitude, in limbs, that the fixed-shape products take: that of an operand of
/// up to 18 words (576 bits with the sign).
constexpr std::size_t MORVA_SHORT_PRODUCT_LIMBS = 9;

/// The running sum of one column of a product: three limbs, low first. A column of up to
/// MORVA_SHORT_PRODUCT_LIMBS limb products plus the carry of the column below fits them.
struct MORVA_COLUMN {
  MORVA_LIMB m_low;
  MORVA_LIMB m_middle;
  MORVA_LIMB m_top;
};

/// Limb `index` of the little-endian limbs at `limbs`, at any alignment (the words of a number
/// are read in place).
MORVA_BIG_INT_ALWAYS_INLINE inline MORVA_LIMB morva_short_limb(const void* limbs,
                                                               std::size_t index) {
  MORVA_LIMB limb;
  std::memcpy(&limb, static_cast<const unsigned char*>(limbs) + index * sizeof limb, sizeof limb);
  return limb;
}

/// column += x * y. On x86-64 one mulq and an add/adc/adc chain.
MORVA_BIG_INT_ALWAYS_INLINE inline void morva_column_add_product(MORVA_COLUMN& column, MORVA_LIMB x,
                                                                 MORVA_LIMB y) {
#if defined(MORVA_BIG_INT_NATIVE) && defined(__x86_64__)
  MORVA_LIMB high;
  __asm__("mulq %[y]\n\t"
          "addq %%rax, %[low]\n\t"
          "adcq %%rdx, %[middle]\n\t"
          "adcq $0, %[top]"
          : [low] "+r"(column.m_low), [middle] "+r"(column.m_middle), [top] "+r"(column.m_top),
            "+a"(x), "=d"(high)
          : [y] "rm"(y)
          : "cc");
#else
  MORVA_LIMB high;
  MORVA_LIMB low = morva_limb_mul(x, y, &high);
  MORVA_LIMB carry = morva_limb_add_carry(column.m_low, low, 0, &column.m_low);
  carry = morva_limb_add_carry(column.m_middle, high, carry, &column.m_middle);
  column.m_top += carry;
#endif
}

namespace morva_big_int_short {

/// Adds the products x[i] * y[K - i] of column K of an NX-by-NY product.
template <std::size_t NX, std::size_t NY, std::size_t K, std::size_t... I>
MORVA_BIG_INT_ALWAYS_INLINE inline void add_column(MORVA_COLUMN& column, const void* x,
                                                   const void* y, std::index_sequence<I...>) {
  constexpr std::size_t FIRST = K >= NY ? K - NY + 1 : 0;
  (morva_column_add_product(column, morva_short_limb(x, FIRST + I),
                            morva_short_limb(y, K - FIRST - I)),
   ...);
}

/// The number of products in column K of an NX-by-NY product.
template <std::size_t NX, std::size_t NY, std::size_t K>
constexpr std::size_t column_size() {
  return (K < NX ? K : NX - 1) + 1 - (K >= NY ? K - NY + 1 : 0);
}

/// r = x * y column by column, low column first, each column's limb stored as it is complete.
template <std::size_t NX, std::size_t NY, std::size_t... K>
MORVA_BIG_INT_ALWAYS_INLINE inline void add_columns(MORVA_LIMB* r, const void* x, const void* y,
                                                    std::index_sequence<K...>) {
  MORVA_COLUMN column = {0, 0, 0};
  ((add_column<NX, NY, K>(column, x, y, std::make_index_sequence<column_size<NX, NY, K>()>()),
    r[K] = column.m_low, column = {column.m_middle, column.m_top, 0}),
   ...);
  r[NX + NY - 1] = column.m_low;
}

} // namespace morva_big_int_short

/// r (NX + NY limbs) = x (NX limbs) * y (NY limbs), both at any alignment; r overlaps neither.
template <std::size_t NX, std::size_t NY>
MORVA_BIG_INT_ALWAYS_INLINE inline void morva_fixed_product(MORVA_LIMB* r, const void* x,
                                                            const void* y) {
  morva_big_int_short::add_columns<NX, NY>(r, x, y, std::make_index_sequence<NX + NY - 1>());
}

/// r (nx + ny limbs) = x (nx limbs) * y (ny limbs), 1 <= ny <= nx <= MORVA_SHORT_PRODUCT_LIMBS,
/// by the fixed-shape product of that shape; r overlaps neither input.
void morva_short_product(MORVA_LIMB* r, const void* x, std::size_t nx, const void* y,
                         std::size_t ny);
