// Interning: worked hash values, chain discipline, length and NUL edge cases.
#include "morva_system_export.h"
#include "morva_test_support.h"

#include <cstring>
#include <string>
#include <vector>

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

TEST_F(StringTableTest, NamesAskedForAgainAndAgainKeepTheirFirstPointers) {
  // Enough names to grow the text index several times, each asked for three times.
  std::vector<std::string> names;
  std::vector<const char*> first;
  for (int i = 0; i < 20000; ++i) {
    names.push_back((i % 2 ? "u_fifo_" : "data_q[") + std::to_string(i * 7919 % 100003));
    first.push_back(table.find_string(names.back().data(), names.back().size()));
  }
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < names.size(); ++i)
      ASSERT_EQ(table.find_string(names[i].data(), names[i].size()), first[i]) << names[i];
  // Prefixes and extensions of indexed names are other texts.
  EXPECT_STREQ(table.find_string(names[5].data(), names[5].size() - 1),
               names[5].substr(0, names[5].size() - 1).c_str());
  EXPECT_NE(table.find_string((names[5] + "x").c_str(), names[5].size() + 1), first[5]);
  EXPECT_EQ(table.find_string(names[5].data(), names[5].size()), first[5]);
}

TEST_F(StringTableTest, TextWithANulPushedOntoItsPrefixsChainAnswersThePrefixFromThenOn) {
  // A text "ab", NUL, digits whose bucket is that of "ab": its new entry holds "ab" and goes
  // to the head of the chain that answers "ab".
  const std::uint32_t wanted = HASH_PROBE::bucket("ab", 2);
  std::string with_nul;
  for (int i = 0; i < 5000000 && with_nul.empty(); ++i) {
    std::string candidate = std::string("ab", 2) + '\0' + std::to_string(i);
    if (HASH_PROBE::bucket(candidate.data(), candidate.size()) == wanted)
      with_nul = candidate;
  }
  ASSERT_FALSE(with_nul.empty());
  const char* ab = table.find_string("ab", 2);
  EXPECT_EQ(table.find_string("ab", 2), ab); // asked for again: now in the text index
  const char* pushed = table.find_string(with_nul.data(), with_nul.size());
  EXPECT_NE(pushed, ab);
  EXPECT_STREQ(pushed, "ab");
  EXPECT_EQ(table.find_string("ab", 2), pushed); // the chain's head matches first
  EXPECT_EQ(table.find_string("ab", 2), pushed);
  EXPECT_EQ(table.find_string(with_nul.data(), with_nul.size()), pushed);
}

TEST_F(StringTableTest, NullTextIsAnInternalError) {
  EXPECT_INTERNAL_ERROR(table.find_string(nullptr, 3), "string != NULL");
}

} // namespace
