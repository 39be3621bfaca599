// Interning: worked hash values, chain discipline, length and NUL edge cases.
#include "morva_system_export.h"
#include "morva_test_support.h"

#include <cstring>

namespace {

// Exposes the protected hash for its worked values.
struct HASH_PROBE : MORVA_STRING_TABLE {
  static std::uint32_t bucket(const char* s, std::size_t len) { return hash(s, len); }
};

class StringTableTest : public MORVA_TEST {
protected:
  MORVA_STRING_TABLE table;
};

TEST_F(StringTableTest, HashMatchesWorkedValues) {
  const char high_byte[] = "\xE9";
  struct CASE {
    const char* text;
    std::size_t len;
    std::uint32_t bucket;
  } cases[] = {
      {"", 0, 0}, {"a", 1, 1006}, {"abc", 3, 118917}, {high_byte, 1, 536870673u % 507289u}};
  for (const CASE& c : cases)
    EXPECT_EQ(HASH_PROBE::bucket(c.text, c.len), c.bucket) << c.text;
  EXPECT_EQ(HASH_PROBE::bucket(high_byte, 1), 158911u);
}

TEST_F(StringTableTest, EmptyTextIsInternedOnce) {
  const char* first = table.find_string("", 0);
  EXPECT_STREQ(first, "");
  EXPECT_EQ(table.find_string("xyz", 0), first);
}

TEST_F(StringTableTest, PrefixLengthsInternDistinctTexts) {
  const char* abc = table.find_string("abcdef", 3);
  EXPECT_STREQ(abc, "abc");
  EXPECT_EQ(table.find_string("abc", 3), abc);
  const char* abcd = table.find_string("abcd", 4);
  EXPECT_NE(abcd, abc);
  EXPECT_STREQ(abcd, "abcd");
}

TEST_F(StringTableTest, CollidingTextsAreBothKeptAndStable) {
  // Find two texts of one bucket by brute force over short names.
  std::string first, second;
  std::uint32_t wanted = HASH_PROBE::bucket("n0", 2);
  for (int i = 1; i < 2000000 && second.empty(); ++i) {
    std::string name = "n" + std::to_string(i);
    if (HASH_PROBE::bucket(name.data(), name.size()) == wanted)
      second = name;
  }
  first = "n0";
  ASSERT_FALSE(second.empty());
  const char* a = table.find_string(first.data(), first.size());
  const char* b = table.find_string(second.data(), second.size());
  EXPECT_NE(a, b);
  EXPECT_EQ(table.find_string(first.data(), first.size()), a);
  EXPECT_EQ(table.find_string(second.data(), second.size()), b);
}

TEST_F(StringTableTest, EmbeddedNulEndsTheCopyAndNeverReadsPastAnEntry) {
  const char with_nul[] = {'a', 'b', '\0', 'c', 'd'};
  const char* stored = table.find_string(with_nul, 5);
  EXPECT_STREQ(stored, "ab");
  // The same five characters find the same entry.
  EXPECT_EQ(table.find_string(with_nul, 5), stored);
  // A short entry is never matched by a longer length that agrees up to a NUL.
  const char* short_entry = table.find_string("xy", 2);
  const char longer[] = {'x', 'y', '\0', 'z'};
  EXPECT_NE(table.find_string(longer, 4), short_entry);
}

TEST_F(StringTableTest, NullTextIsAnInternalError) {
  EXPECT_INTERNAL_ERROR(table.find_string(nullptr, 3), "string != NULL");
}

} // namespace
