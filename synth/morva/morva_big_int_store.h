//------------------------------------------------------------------------------
// morva_big_int_store.h
// How MORVA_BIG_INT stores a result formed in a fixed number of 64-bit limbs.
//------------------------------------------------------------------------------
#pragma once

#include "morva_big_int.h"
#include "morva_big_int_kernels.h"

#include <array>
#include <utility>

namespace morva_big_int_store {

/// Stores the words below `n` of the limbs I...: a limb whose two words both lie below `n`
/// as one 64-bit store. Every index is a constant, so the limbs can stay in registers: an
/// index computed at run time would force them to memory.
template <std::size_t COUNT, std::size_t... I>
MORVA_BIG_INT_ALWAYS_INLINE inline void store_words(std::uint32_t* words,
                                                    const std::uint64_t (&limbs)[COUNT],
                                                    std::size_t n, std::index_sequence<I...>) {
  ((2 * I + 2 <= n
        ? static_cast<void>(std::memcpy(words + 2 * I, &limbs[I], sizeof limbs[I]))
        : (2 * I < n ? static_cast<void>(words[2 * I] = static_cast<std::uint32_t>(limbs[I]))
                     : static_cast<void>(0))),
   ...);
}

} // namespace morva_big_int_store

/// The value of n (1 to 5) 32-bit words, word 0 least significant and the top word's bit 31
/// the sign, as three two's-complement limbs.
inline void morva_load_local_limbs(const std::uint32_t* words, std::size_t n,
                                   std::uint64_t (&limbs)[3]) {
  if (n <= 4) {
    MORVA_LIMB_PAIR value = morva_load_pair(words, n);
    limbs[0] = value.m_low;
    limbs[1] = value.m_high;
    limbs[2] = morva_limb_sign(value.m_high);
    return;
  }
  std::memcpy(&limbs[0], words, sizeof limbs[0]);
  std::memcpy(&limbs[1], words + 2, sizeof limbs[1]);
  limbs[2] = static_cast<std::uint64_t>(std::int64_t(static_cast<std::int32_t>(words[4])));
}

/// The value of n words (1 to 4, or 5) in two (or three) two's-complement limbs.
inline void morva_load_limbs(const std::uint32_t* words, std::size_t n, std::uint64_t (&limbs)[2]) {
  MORVA_LIMB_PAIR value = morva_load_pair(words, n);
  limbs[0] = value.m_low;
  limbs[1] = value.m_high;
}
inline void morva_load_limbs(const std::uint32_t* words, std::size_t n, std::uint64_t (&limbs)[3]) {
  morva_load_local_limbs(words, n, limbs);
}

/// Stores the two's-complement value of COUNT limbs (the top limb's top bit the sign) in
/// normal form. The limb count is known where it is called, so the steps unroll and the limbs
/// stay in registers. When the storage holds as many words as the inline array, that many
/// words are stored (a count known at compile time) and the end is set after; only a result
/// longer than that stores its further words. A result beyond the storage goes out of line
/// to `set_grown_limbs` with a copy of the limbs, so that the common case neither saves
/// registers for that call nor writes the limbs to memory.
template <std::size_t COUNT>
MORVA_BIG_INT_ALWAYS_INLINE inline void
MORVA_BIG_INT::set_signed_limbs(const std::uint64_t (&limbs)[COUNT]) {
  constexpr std::size_t TOTAL = 2 * COUNT;
  constexpr std::size_t FIXED = TOTAL < LOCAL_WORDS ? TOTAL : LOCAL_WORDS;
  std::size_t keep = morva_normal_words(limbs), room = capacity();
  if (keep > room || FIXED > room) {
    std::array<std::uint64_t, COUNT> copy;
    std::memcpy(copy.data(), limbs, sizeof limbs);
    set_grown_limbs(copy, keep);
    return;
  }
  // The words go through a local pointer: stores through it could otherwise be taken to
  // change this number's members.
  WORD* words = m_number_array_begin;
  morva_big_int_store::store_words(words, limbs, FIXED,
                                   std::make_index_sequence<(FIXED + 1) / 2>());
  if constexpr (TOTAL > FIXED) {
    // As many words as the storage holds, not as the value needs: the branches then depend
    // on the storage only, not on the value's size.
    if (keep > FIXED)
      morva_big_int_store::store_words(words, limbs, room < TOTAL ? room : TOTAL,
                                       std::make_index_sequence<COUNT>());
  }
  m_number_array_end = words + keep;
}

/// Grows the storage to `keep` words, the normal word count of the limbs, and stores them.
template <std::size_t COUNT>
MORVA_BIG_INT_NOINLINE void MORVA_BIG_INT::set_grown_limbs(std::array<std::uint64_t, COUNT> limbs,
                                                           std::size_t keep) {
  WORD* words = set_word_count_discarding(keep);
  for (std::size_t i = 0; i < keep; ++i)
    words[i] = static_cast<WORD>(limbs[i / 2] >> (i % 2 * 32));
}
