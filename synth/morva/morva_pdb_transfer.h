//------------------------------------------------------------------------------
// morva_pdb_transfer.h
// The field transfers of the persistent schema unit: texts, lists and the
// integer kinds, written once for every class the schema generates.
//------------------------------------------------------------------------------
#pragma once

#include "msg/msg_internal_error.h"
#include "pdb/pdb.h"

#include <climits>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace morva_pdb {

/// Source unit named by the schema's internal errors.
constexpr const char* UNIT = "synth_morva__pdb";

/// A 32-bit field transferred as a signed integer in place.
template <class T>
void transfer_integer(PDB_SEGMENT& segment, T& field) {
  static_assert(sizeof(T) == sizeof(int) && std::is_integral<T>::value, "a 32-bit integer");
  // int and unsigned int may alias each other.
  segment.transfer_int(reinterpret_cast<int&>(field));
}

/// A 32-bit field (an unsigned number or an enumeration) transferred as a count.
template <class T>
void transfer_count(PDB_SEGMENT& segment, T& field) {
  static_assert(sizeof(T) == sizeof(unsigned int), "a 32-bit field");
  unsigned int count = static_cast<unsigned int>(field);
  segment.transfer_count(count);
  field = static_cast<T>(count);
}

/// A text: its length as a count, then its characters.
inline void transfer_text(PDB_SEGMENT& segment, std::string& text) {
  if (!(text.size() < static_cast<unsigned int>((std::numeric_limits<int>::max)())))
    MSG_INTERNAL_ERROR::report(
        "str.size() < static_cast<unsigned int>((STL_NUMERIC_LIMITS(int)::max)())", "MORVA", UNIT,
        __LINE__);
  unsigned int length = static_cast<unsigned int>(text.size());
  segment.transfer_count(length);
  segment.check_count(length, PDB_COUNT_CHARS);
  if (segment.is_loading())
    text.resize(length);
  segment.transfer_chars(&text[0], length);
}

/// The entry count of a list, checked against the collection limits; when loading it is
/// first bounded by the bytes left (a count the stream cannot back reads as 0).
inline unsigned int transfer_list_count(PDB_SEGMENT& segment, std::size_t stsize,
                                        PDB_COUNT_USE use) {
  if (!(stsize <= UINT_MAX))
    pdb_internal_error("stsize <= UINT_MAX", "MORVA", UNIT, __LINE__);
  unsigned int size = static_cast<unsigned int>(stsize);
  segment.transfer_count(size);
  segment.check_count(size, use);
  if (!(size < PDB_MAX_COLLECTION_SIZE))
    pdb_internal_error("size < PDB_MAX_COLLECTION_SIZE", "MORVA", UNIT, __LINE__);
  return size;
}

/// A list: its count, then each entry with `transfer_entry`, in a list frame. When loading,
/// the vector takes the count read (added entries are empty, surplus ones dropped).
template <class T, class ENTRY>
void transfer_list(PDB_SEGMENT& segment, std::vector<T>& list, PDB_COUNT_USE use,
                   ENTRY transfer_entry) {
  unsigned int size = transfer_list_count(segment, list.size(), use);
  segment.begin_list();
  if (segment.is_loading())
    list.resize(size);
  segment.set_field("Val", __LINE__);
  for (unsigned int i = 0; i < size; ++i) {
    segment.set_field("val", __LINE__);
    segment.set_list_index(static_cast<int>(i));
    transfer_entry(list[i]);
  }
  segment.set_list_index(-1);
  segment.end_list();
}

/// A list of pointers to T (or subclasses); null entries keep their places.
template <class T>
void transfer_pointer_list(PDB_SEGMENT& segment, std::vector<T*>& list) {
  transfer_list(segment, list, PDB_COUNT_POINTERS,
                [&segment](T*& entry) { segment.transfer_pointer(entry); });
}

/// A list of texts.
inline void transfer_text_list(PDB_SEGMENT& segment, std::vector<std::string>& list) {
  transfer_list(segment, list, PDB_COUNT_TEXTS,
                [&segment](std::string& entry) { transfer_text(segment, entry); });
}

} // namespace morva_pdb
