//------------------------------------------------------------------------------
// morva_big_int_store.h
// How MORVA_BIG_INT stores a result formed in a fixed number of 64-bit limbs.
//------------------------------------------------------------------------------
#pragma once

#include "morva_big_int.h"
#include "morva_big_int_kernels.h"

/// Stores the two's-complement value of COUNT limbs (the top limb's top bit the sign) in
/// normal form. The limb count is known where it is called, so the loops unroll; the word
/// count is found without branches on the values, whose sizes are as random as the operands.
/// When the storage holds them, as many words are stored as it holds (a count that does not
/// depend on the values) and the end is set after.
template <std::size_t COUNT>
MORVA_BIG_INT_ALWAYS_INLINE inline void
MORVA_BIG_INT::set_signed_limbs(const std::uint64_t (&limbs)[COUNT]) {
  std::size_t keep = morva_normal_words(limbs, COUNT), room = capacity();
  if (keep <= room) {
    // The words go through a local pointer: stores through it could otherwise be taken to
    // change this number's members.
    WORD* words = m_number_array_begin;
    std::size_t total = 2 * COUNT, stored = total < room ? total : room;
    for (std::size_t i = 0; i < COUNT; ++i) {
      if (2 * i + 2 <= stored) {
        std::memcpy(words + 2 * i, &limbs[i], sizeof limbs[i]);
      } else {
        if (2 * i < stored)
          words[2 * i] = static_cast<WORD>(limbs[i]);
        break;
      }
    }
    m_number_array_end = words + keep;
    return;
  }
  WORD* words = set_word_count_discarding(keep);
  for (std::size_t i = 0; i < keep; ++i)
    words[i] = static_cast<WORD>(limbs[i / 2] >> (i % 2 * 32));
}
