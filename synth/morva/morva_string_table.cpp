// Interning of names: one fixed bucket array, chains pushed at the head.
#include "morva_string_table.h"

#include "morva_internal_error.h"

#include <cstdlib>
#include <cstring>
#include <new>

MORVA_UNIT_REGISTRATION()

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
  std::uint32_t bucket = hash(string, len);
  for (ENTRY* entry = m_buckets[bucket]; entry; entry = entry->m_next) {
    // The entry's characters run to index m_len; beyond that it cannot hold a NUL at len.
    // The cheap terminator test comes first: it rejects texts of other lengths.
    if (len <= entry->m_len && entry->m_string[len] == '\0' &&
        std::strncmp(entry->m_string, string, len) == 0)
      return entry->m_string;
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
  return entry->m_string;
}
