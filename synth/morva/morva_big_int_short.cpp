// The fixed-shape products of MORVA_BIG_INT's short magnitudes, one per shape, reached through
// a table indexed by the two limb counts.
#include "morva_big_int_short.h"

#include "morva_internal_error.h"

#include <array>

MORVA_UNIT_REGISTRATION()

namespace {

using SHORT_PRODUCT = void (*)(MORVA_LIMB* r, const void* x, const void* y);

constexpr std::size_t SHAPES = MORVA_SHORT_PRODUCT_LIMBS;

// The product of NX + 1 by NY + 1 limbs.
template <std::size_t NX, std::size_t NY>
void shape_product(MORVA_LIMB* r, const void* x, const void* y) {
  morva_fixed_product<NX + 1, NY + 1>(r, x, y);
}

// Entry NX * SHAPES + NY: the product of NX + 1 by NY + 1 limbs; shapes with the second
// operand longer than the first have none (the caller puts the longer one first).
template <std::size_t INDEX>
constexpr SHORT_PRODUCT shape_entry() {
  constexpr std::size_t NX = INDEX / SHAPES, NY = INDEX % SHAPES;
  if constexpr (NY <= NX)
    return &shape_product<NX, NY>;
  else
    return nullptr;
}

template <std::size_t... INDEX>
constexpr std::array<SHORT_PRODUCT, sizeof...(INDEX)> shape_table(std::index_sequence<INDEX...>) {
  return {{shape_entry<INDEX>()...}};
}

constexpr std::array<SHORT_PRODUCT, SHAPES* SHAPES> SHORT_PRODUCTS =
    shape_table(std::make_index_sequence<SHAPES * SHAPES>());

} // namespace

void morva_short_product(MORVA_LIMB* r, const void* x, std::size_t nx, const void* y,
                         std::size_t ny) {
  MORVA_BIG_INT_ASSERT(1 <= ny && ny <= nx && nx <= SHAPES);
  SHORT_PRODUCTS[(nx - 1) * SHAPES + ny - 1](r, x, y);
}
