//------------------------------------------------------------------------------
// morva_slot_support.h
// Reading where a virtual operation sits in its class's table, for the tests that keep
// the table layout that separately built callers rely on.
//------------------------------------------------------------------------------
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#if defined(__GNUC__) && !defined(_WIN32)
#define MORVA_HAS_ITANIUM_SLOTS 1

/// The index of a virtual operation in its class's table (0 is the first entry).
/// Itanium C++ ABI: a pointer to a virtual member holds 1 plus its byte offset in the table.
template <typename MEMBER>
std::ptrdiff_t morva_table_index(MEMBER member) {
  struct RAW {
    std::ptrdiff_t ptr;
    std::ptrdiff_t adj;
  } raw;
  static_assert(sizeof(MEMBER) == sizeof(RAW), "Itanium member-pointer layout");
  std::memcpy(&raw, &member, sizeof raw);
  return static_cast<std::ptrdiff_t>((raw.ptr - 1) / static_cast<std::ptrdiff_t>(sizeof(void*)));
}

/// One row of a slot table: the operation, where it sits and where it must sit.
struct MORVA_SLOT_CASE {
  const char* operation;   ///< the operation's name, for the failure text
  std::ptrdiff_t slot;     ///< where it sits
  std::ptrdiff_t expected; ///< where it must sit
};

/// Checks every row of a slot table.
template <std::size_t N>
void morva_expect_slots(const MORVA_SLOT_CASE (&cases)[N]) {
  for (const MORVA_SLOT_CASE& each : cases)
    EXPECT_EQ(each.slot, each.expected) << each.operation;
}
#endif
