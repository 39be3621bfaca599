//------------------------------------------------------------------------------
// gtn_ids.h
// Identifiers of the generic-netlist layer: what names an entity or a source file of a
// design-data-model database, with the hash and equality the object index uses.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "ddm/ddm_objects.h"

#include <cstdint>
#include <cstring>
#include <string_view>

/// Hashing and comparison of identifier texts: eight bytes at a time, optionally ASCII
/// case-blind. A hash is a 64-bit state carried over the texts of an identifier, each text
/// closed by its length (which keeps ("ab", "c") and ("a", "bc") apart), and finished to
/// 32 bits. The case-blind form hashes the lower case of every byte, so texts equal but for
/// ASCII case hash alike.
namespace GTN_ID_TEXT {

constexpr uint64_t START = 0x243F6A8885A308D3ull;
constexpr uint64_t MULTIPLIER = 0x9E3779B97F4A7C15ull;

/// The ASCII lower case of `c`; other bytes unchanged.
inline unsigned char fold(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

/// `fold` applied to each of the eight bytes of `word` at once.
inline uint64_t fold_word(uint64_t word) {
  constexpr uint64_t ONES = 0x0101010101010101ull;
  const uint64_t low7 = word & (0x7F * ONES);
  const uint64_t at_least_a = low7 + (0x80 - 'A') * ONES;   // top bit: low7 >= 'A'
  const uint64_t beyond_z = low7 + (0x80 - 'Z' - 1) * ONES; // top bit: low7 > 'Z'
  const uint64_t upper = at_least_a & ~beyond_z & ~word & (0x80 * ONES);
  return word | (upper >> 2); // 0x80 >> 2 is the case bit 0x20
}

/// The `count` (at most 8) bytes at `bytes` as a little-endian number, zero-extended.
inline uint64_t load(const char* bytes, size_t count) {
  uint64_t word = 0;
  for (size_t i = 0; i < count; ++i)
    word |= uint64_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return word;
}

/// `state` continued over `text`, case-folded when `folded`.
inline uint64_t hash(uint64_t state, std::string_view text, bool folded) {
  const char* p = text.data();
  size_t left = text.size();
  for (; left >= 8; p += 8, left -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    state = (state ^ (folded ? fold_word(word) : word)) * MULTIPLIER;
  }
  if (left > 0) {
    const uint64_t word = load(p, left);
    state = (state ^ (folded ? fold_word(word) : word)) * MULTIPLIER;
  }
  return (state ^ text.size()) * MULTIPLIER;
}

/// The 32-bit hash of a state, every bit of it mixed in.
inline uint32_t finish(uint64_t state) {
  state ^= state >> 33;
  state *= 0xFF51AFD7ED558CCDull;
  state ^= state >> 33;
  return static_cast<uint32_t>(state);
}

/// Whether `a` and `b` are equal, ASCII case-blind.
inline bool equal_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

} // namespace GTN_ID_TEXT

/// Names an entity by its name and library. With FOLD_NAME the name is taken in ASCII
/// lower case, as case-blind lookups do ("Top" and "TOP" of one library are then the same);
/// the lower case is applied by the hash and the comparison, so building one copies
/// nothing. The library is always exact.
/// An identifier refers to the texts it is built from and does not copy them: it must not
/// outlive them (the index builds one for the length of a hash or a comparison).
template <bool FOLD_NAME>
class GTN_ENTITY_ID_BASE {
public:
  /// The identifier of `entity`.
  explicit GTN_ENTITY_ID_BASE(const DDM_ENTITY& entity)
      : m_name(entity.get_name()), m_library(entity.get_library()) {}
  /// The identifier of an entity named `name` in library `library`.
  GTN_ENTITY_ID_BASE(std::string_view name, std::string_view library)
      : m_name(name), m_library(library) {}

  std::string_view get_name() const { return m_name; }
  std::string_view get_library() const { return m_library; }

  /// Hash of the name (folded with FOLD_NAME) and the library.
  uint32_t hash() const {
    const uint64_t h = GTN_ID_TEXT::hash(GTN_ID_TEXT::START, m_name, FOLD_NAME);
    return GTN_ID_TEXT::finish(GTN_ID_TEXT::hash(h, m_library, false));
  }
  /// Same name (but for ASCII case with FOLD_NAME) and same library.
  bool operator==(const GTN_ENTITY_ID_BASE& other) const {
    if (m_library != other.m_library)
      return false;
    return FOLD_NAME ? GTN_ID_TEXT::equal_folded(m_name, other.m_name) : m_name == other.m_name;
  }

private:
  std::string_view m_name;
  std::string_view m_library;
};

/// Names an entity by its exact name and library.
using GTN_ENTITY_ID = GTN_ENTITY_ID_BASE<false>;
/// Names an entity by its ASCII lower-cased name and its exact library.
using GTN_LOWER_CASE_ENTITY_ID = GTN_ENTITY_ID_BASE<true>;

/// Names a source file by its full name, library and extra text, all exact (the three
/// texts GTN_SOURCE_FILE_MANAGER::find_or_create tells files apart by).
/// Like an entity identifier it must not outlive the texts it is built from.
class PLATFORM_API GTN_SOURCE_FILE_ID {
public:
  /// The identifier of `file`.
  explicit GTN_SOURCE_FILE_ID(const DDM_SOURCE_FILE& file)
      : m_full_name(file.get_full_name()), m_library(file.get_library()),
        m_extra(file.get_extra()) {}
  /// The identifier of the file `full_name` of library `library` with extra text `extra`.
  GTN_SOURCE_FILE_ID(std::string_view full_name, std::string_view library,
                     std::string_view extra = std::string_view())
      : m_full_name(full_name), m_library(library), m_extra(extra) {}

  std::string_view get_full_name() const { return m_full_name; }
  std::string_view get_library() const { return m_library; }
  std::string_view get_extra() const { return m_extra; }

  /// Hash of the three texts.
  uint32_t hash() const {
    uint64_t h = GTN_ID_TEXT::hash(GTN_ID_TEXT::START, m_full_name, false);
    h = GTN_ID_TEXT::hash(h, m_library, false);
    return GTN_ID_TEXT::finish(GTN_ID_TEXT::hash(h, m_extra, false));
  }
  /// The three texts equal.
  bool operator==(const GTN_SOURCE_FILE_ID& other) const {
    return m_full_name == other.m_full_name && m_library == other.m_library &&
           m_extra == other.m_extra;
  }

private:
  std::string_view m_full_name;
  std::string_view m_library;
  std::string_view m_extra;
};
