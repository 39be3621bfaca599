// Start and stop, text orderings, the settings-file test, load-time registration.
#include "mem/mem_initializer.h"
#include "morva_system_export.h"
#include "morva_test_support.h"

#include <set>

namespace {

class FrameTest : public MORVA_TEST {};

TEST_F(FrameTest, StricmpFoldsOnlyAsciiLetters) {
  struct CASE {
    const char* lhs;
    const char* rhs;
    int sign;
  } cases[] = {
      {"ABC", "abc", 0},     {"a", "B", -1},    {nullptr, "x", -1}, {"x", nullptr, 1},
      {nullptr, nullptr, 0}, {"ab", "abc", -1}, {"[", "a", -1}, // '[' is 0x5B, below 'a'
      {"\xC9", "\xE9", -1},                                     // bytes above 0x7F are not folded
  };
  for (const CASE& c : cases) {
    int r = stl_ascii_stricmp(c.lhs, c.rhs);
    // Subtracting the two comparisons turns a result of whatever size into -1, 0 or 1, so the
    // table checks only the sign.
    EXPECT_EQ((r > 0) - (r < 0), c.sign)
        << (c.lhs ? c.lhs : "null") << " vs " << (c.rhs ? c.rhs : "null");
  }
  // The exact value matters here: the loop above would accept any negative number.
  EXPECT_EQ(stl_ascii_stricmp("a", "B"), -1);
}

TEST_F(FrameTest, FunctorsOrderSets) {
  // "A" is equivalent to "a", so the set drops it and keeps two of the three names.
  std::set<const char*, STL_CASE_INSENSITIVE_GREATER> greater{"a", "B", "A"};
  ASSERT_EQ(greater.size(), 2u);
  EXPECT_STREQ(*greater.begin(), "B");
  // A set keeps the first of two equivalent keys, so "A" survives and "a" is dropped.
  std::set<const char*, STL_CASE_INSENSITIVE_LESS> less{"b", "A", "a"};
  ASSERT_EQ(less.size(), 2u);
  EXPECT_STREQ(*less.begin(), "A");
  std::set<const char*, STL_CASE_SENSITIVE_LESS> exact{"a", "A"};
  EXPECT_EQ(exact.size(), 2u);
}

TEST_F(FrameTest, KsfFileByExtension) {
  EXPECT_TRUE(is_ksf_file("proj/top.ksf"));
  EXPECT_TRUE(is_ksf_file("top.KSF"));
  EXPECT_FALSE(is_ksf_file("top"));
  // The only dot belongs to the directory, so the file itself has no extension.
  EXPECT_FALSE(is_ksf_file("dir.ksf/top"));
  EXPECT_FALSE(is_ksf_file("top.v"));
}

TEST_F(FrameTest, InitializeAndUninitializeInTurn) {
  MORVA_STRING_TABLE table;
  // The library must be stopped when this test begins.
  EXPECT_INTERNAL_ERROR(MORVA_INITIALIZER::uninitialize(), "morva_global_proc_info != 0");
  // A refused null table must leave the library stopped, or the next call would fail.
  EXPECT_INTERNAL_ERROR(MORVA_INITIALIZER::initialize(nullptr), "extractor_str_tbl != 0");
  MORVA_INITIALIZER::initialize(&table);
  EXPECT_INTERNAL_ERROR(MORVA_INITIALIZER::initialize(&table), "morva_global_proc_info == 0");
  MORVA_INITIALIZER::uninitialize();
  // A second round shows that stopping clears the state that blocks a repeated start.
  MORVA_INITIALIZER::initialize(&table);
  MORVA_INITIALIZER::uninitialize();
}

TEST_F(FrameTest, EverySourceUnitRegistersWithTheMemoryLibrary) {
  EXPECT_GE(MEM_INITIALIZER::registered_count("MORVA"), 4);
}

} // namespace
