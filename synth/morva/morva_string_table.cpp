// Interning of names: one fixed bucket array, chains pushed at the head, and a text index
// that answers names asked for again without hashing them the slow way.
#include "morva_string_table.h"

#include "morva_internal_error.h"

#include <cstdlib>
#include <cstring>
#include <new>

MORVA_UNIT_REGISTRATION()

namespace {

constexpr std::uint64_t ONES = 0x0101010101010101ull;
constexpr std::uint64_t MULTIPLIER = 0x9E3779B97F4A7C15ull;
constexpr std::size_t FIRST_SLOT_COUNT = 1024;

bool has_nul(std::uint64_t word) {
  return ((word - ONES) & ~word & (0x80 * ONES)) != 0;
}

// The tag of the first `len` characters of `text` in the text index, read eight at a time;
// false when they hold a NUL (such a text is not indexed).
bool index_tag(const char* text, std::size_t len, std::uint32_t& tag) {
  std::uint64_t state = len * MULTIPLIER;
  std::uint64_t nul = 0;
  for (; len >= 8; text += 8, len -= 8) {
    std::uint64_t word;
    std::memcpy(&word, text, 8);
    nul |= has_nul(word);
    state = (state ^ word) * MULTIPLIER;
  }
  if (len > 0) {
    std::uint64_t word = ~std::uint64_t(0) << (8 * len); // the missing bytes count as 0xFF
    for (std::size_t i = 0; i < len; ++i)
      word |= std::uint64_t(static_cast<unsigned char>(text[i])) << (8 * i);
    nul |= has_nul(word);
    state = (state ^ word) * MULTIPLIER;
  }
  state ^= state >> 29;
  state *= 0xBF58476D1CE4E5B9ull;
  state ^= state >> 32;
  tag = static_cast<std::uint32_t>(state);
  return !nul;
}

} // namespace

MORVA_STRING_TABLE::MORVA_STRING_TABLE() : m_buckets(new ENTRY*[BUCKET_COUNT]()) {}

MORVA_STRING_TABLE::~MORVA_STRING_TABLE() {
  for (std::uint32_t i = 0; i < BUCKET_COUNT; ++i) {
    ENTRY* entry = m_buckets[i];
    while (entry) {
      ENTRY* next = entry->m_next;
      ::operator delete(entry);
      entry = next;
    }
  }
  delete[] m_buckets;
  delete[] m_slots;
}

std::uint32_t MORVA_STRING_TABLE::hash(const char* string, std::size_t len) {
  MORVA_ASSERT(string != NULL);
  std::uint32_t h = 0;
  for (std::size_t i = 0; i < len; ++i) {
    // Bytes count as signed, so 0x80-0xFF widen to large 32-bit values.
    std::uint32_t c =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(string[i])));
    h += ((h ^ c) * 83u) >> 3;
  }
  return h % BUCKET_COUNT;
}

const char* MORVA_STRING_TABLE::find_string(const char* string, std::size_t len) {
  MORVA_ASSERT(string != NULL);
  std::uint32_t tag = 0;
  bool tagged = false;
  if (m_slots) {
    tagged = index_tag(string, len, tag);
    if (tagged) {
      if (ENTRY* entry = find_indexed(string, len, tag))
        return entry->m_string;
    }
  }
  std::uint32_t bucket = 0;
  bool inserted = false;
  ENTRY* entry = find_in_chain(string, len, bucket, inserted);
  // A text is indexed when it is asked for again, so that interning new names keeps to the
  // chains (and to the memory they take) while the names used over and over skip them.
  if (!inserted) {
    if (tagged || (!m_slots && index_tag(string, len, tag)))
      index(entry, tag);
  } else if (std::strlen(entry->m_string) < len) {
    reindex_after_nul_text(entry, bucket); // the text held a NUL
  }
  return entry->m_string;
}

inline MORVA_STRING_TABLE::ENTRY* MORVA_STRING_TABLE::find_in_chain(const char* string,
                                                                    std::size_t len,
                                                                    std::uint32_t& bucket,
                                                                    bool& inserted) {
  bucket = hash(string, len);
  for (ENTRY* entry = m_buckets[bucket]; entry; entry = entry->m_next) {
    // The entry's characters run to index m_len; beyond that it cannot hold a NUL at len.
    // The cheap terminator test comes first: it rejects texts of other lengths.
    if (len <= entry->m_len && entry->m_string[len] == '\0' &&
        std::strncmp(entry->m_string, string, len) == 0) {
      inserted = false;
      return entry;
    }
  }

  // The text lives in the same allocation, right behind its entry, so a chain walk touches
  // one block per entry.
  void* block = ::operator new(sizeof(ENTRY) + len + 1, std::nothrow);
  ENTRY* entry = static_cast<ENTRY*>(block);
  MORVA_ASSERT(entry != NULL);
  entry->m_string = reinterpret_cast<char*>(entry + 1);
  MORVA_ASSERT_TEXT(entry->m_string != NULL, "m_string != NULL");
  std::memset(entry->m_string, 0, len + 1);
  std::strncpy(entry->m_string, string, len);
  entry->m_len = len;
  entry->m_next = m_buckets[bucket];
  m_buckets[bucket] = entry;
  inserted = true;
  return entry;
}

//------------------------------------------------------------------------------
// Text index
//------------------------------------------------------------------------------

// For a text without NUL, an entry matches exactly when it holds that text: its first `len`
// characters agree and its NUL stands at `len`.
MORVA_STRING_TABLE::ENTRY* MORVA_STRING_TABLE::find_indexed(const char* string, std::size_t len,
                                                            std::uint32_t tag) const {
  for (std::size_t at = tag & (m_slot_count - 1);; at = (at + 1) & (m_slot_count - 1)) {
    const SLOT& slot = m_slots[at];
    if (!slot.m_entry)
      return nullptr;
    ENTRY* entry = slot.m_entry;
    if (slot.m_tag == tag && len <= entry->m_len && entry->m_string[len] == '\0' &&
        std::memcmp(entry->m_string, string, len) == 0)
      return entry;
  }
}

// Enters the chain walk's answer (an existing entry) for a text the index does not hold
// yet. A table whose index cannot grow leaves the text out: it is then found through its
// chain.
void MORVA_STRING_TABLE::index(ENTRY* entry, std::uint32_t tag) {
  if ((m_indexed + 1) * 2 > m_slot_count && !grow_index())
    return;
  std::size_t at = tag & (m_slot_count - 1);
  while (m_slots[at].m_entry)
    at = (at + 1) & (m_slot_count - 1);
  m_slots[at] = SLOT{entry, tag};
  ++m_indexed;
}

// A new entry made for a text with a NUL holds the text before the NUL. When it went into
// the chain of that text itself, the chain now answers the text with it, and so must the
// index.
void MORVA_STRING_TABLE::reindex_after_nul_text(ENTRY* entry, std::uint32_t bucket) {
  const std::size_t length = std::strlen(entry->m_string);
  if (!m_slots || hash(entry->m_string, length) != bucket)
    return;
  std::uint32_t tag = 0;
  index_tag(entry->m_string, length, tag);
  for (std::size_t at = tag & (m_slot_count - 1); m_slots[at].m_entry;
       at = (at + 1) & (m_slot_count - 1)) {
    SLOT& slot = m_slots[at];
    if (slot.m_tag == tag && std::strcmp(slot.m_entry->m_string, entry->m_string) == 0) {
      slot.m_entry = entry;
      return;
    }
  }
}

// Doubles the index (allocated before anything changes); false when it cannot.
bool MORVA_STRING_TABLE::grow_index() {
  const std::size_t count = m_slot_count ? m_slot_count * 2 : FIRST_SLOT_COUNT;
  if (count > (std::size_t(1) << 32)) // tags have 32 bits
    return false;
  SLOT* slots = new (std::nothrow) SLOT[count]();
  if (!slots)
    return false;
  for (std::size_t i = 0; i < m_slot_count; ++i) {
    if (!m_slots[i].m_entry)
      continue;
    std::size_t at = m_slots[i].m_tag & (count - 1);
    while (slots[at].m_entry)
      at = (at + 1) & (count - 1);
    slots[at] = m_slots[i];
  }
  delete[] m_slots;
  m_slots = slots;
  m_slot_count = count;
  return true;
}
