//------------------------------------------------------------------------------
// morva_string_table.h
// The interning table of every name the library keeps.
//------------------------------------------------------------------------------
#pragma once

#include "morva_export.h"

#include <cstddef>
#include <cstdint>

/// An open hash table of interned, NUL-terminated texts.
///
/// Invariants:
///  - a fixed array of `BUCKET_COUNT` chain heads, never grown or rehashed;
///  - no two entries hold equal texts, so two names are equal exactly when their interned
///    pointers are;
///  - an interned text never moves and lives until the table is destroyed (no removal);
///  - beside the chains, a text index maps a text without NUL to the entry its chain walk
///    answers for it, once it has been asked for a second time: an open-addressing array of
///    entry pointers with a hash tag each, at most half full. It is a pure shortcut: every answer
///    it gives is the one the chain walk gives, so only the chains decide what is found.
///
/// The table belongs to its user (the front end); it is not copied.
class MORVA_EXPORT MORVA_STRING_TABLE {
public:
  /// Number of chain heads (a prime).
  static constexpr std::uint32_t BUCKET_COUNT = 507289;

  /// Creates a table with every chain empty.
  MORVA_STRING_TABLE();
  /// Frees every entry and every interned text.
  ~MORVA_STRING_TABLE();
  MORVA_STRING_TABLE(const MORVA_STRING_TABLE&) = delete;
  MORVA_STRING_TABLE& operator=(const MORVA_STRING_TABLE&) = delete;

  /// Interns the first `len` characters of `string` and returns the table's copy: the
  /// existing one when the table holds that text, else a new one pushed at its chain's head.
  /// An embedded NUL ends the copied text early. A null `string` is an internal error.
  /// A text without NUL that was asked for twice before is answered from the text index,
  /// without hashing it for its chain.
  const char* find_string(const char* string, std::size_t len);

protected:
  /// The bucket index of the first `len` characters of `string`.
  static std::uint32_t hash(const char* string, std::size_t len);

private:
  // The interned text and the next entry of the chain, plus the length the text was
  // interned with, so a lookup never reads past a shorter entry's characters.
  struct ENTRY {
    char* m_string;
    ENTRY* m_next;
    std::size_t m_len;
  };
  // One place of the text index: an entry (null: free) and the tag of its text.
  struct SLOT {
    ENTRY* m_entry;
    std::uint32_t m_tag;
  };

  // The chain walk of the bucket of the first `len` characters, pushing a new entry when
  // none matches; `inserted` tells which, `bucket` where.
  inline ENTRY* find_in_chain(const char* string, std::size_t len, std::uint32_t& bucket,
                              bool& inserted);
  ENTRY* find_indexed(const char* string, std::size_t len, std::uint32_t tag) const;
  void index(ENTRY* entry, std::uint32_t tag);
  void reindex_after_nul_text(ENTRY* entry, std::uint32_t bucket);
  bool grow_index();

  ENTRY** m_buckets;
  SLOT* m_slots = nullptr;
  std::size_t m_slot_count = 0; // a power of two, or 0 before the first index entry
  std::size_t m_indexed = 0;
};
