//------------------------------------------------------------------------------
// gtn_ids.h
// Identifiers of the generic-netlist layer: what names an entity or a source file of a
// design-data-model database, with the hash and equality the object index uses.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "ddm/ddm_objects.h"

#include <cstdint>
#include <string_view>

/// Hashing and comparison of identifier texts: 32-bit FNV-1a, optionally ASCII case-blind.
namespace GTN_ID_TEXT {

constexpr uint32_t FNV_OFFSET = 2166136261u;
constexpr uint32_t FNV_PRIME = 16777619u;

/// The ASCII lower case of `c`; other bytes unchanged.
inline unsigned char fold(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

/// `hash` continued over `text` and a terminating 0 byte (which keeps ("ab", "c") and
/// ("a", "bc") apart), with the bytes case-folded when `folded`.
inline uint32_t hash(uint32_t hash, std::string_view text, bool folded) {
  for (unsigned char c : text)
    hash = (hash ^ (folded ? fold(c) : c)) * FNV_PRIME;
  return hash * FNV_PRIME; // the 0 byte: XOR with 0 leaves the hash as it is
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
    uint32_t h = GTN_ID_TEXT::hash(GTN_ID_TEXT::FNV_OFFSET, m_name, FOLD_NAME);
    return GTN_ID_TEXT::hash(h, m_library, false);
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
    uint32_t h = GTN_ID_TEXT::hash(GTN_ID_TEXT::FNV_OFFSET, m_full_name, false);
    h = GTN_ID_TEXT::hash(h, m_library, false);
    return GTN_ID_TEXT::hash(h, m_extra, false);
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
