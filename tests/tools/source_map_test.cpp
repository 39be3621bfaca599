//------------------------------------------------------------------------------
// source_map_test.cpp
// Places of bytes in mapped files: lines short and far longer than a block, the end of the
// text, `line renumbering, and runs of text copied from several places.
//------------------------------------------------------------------------------
#include "morva_attr_source_map.h"

#include <gtest/gtest.h>

namespace {

// Line and column of byte `offset`, counted the plain way.
std::pair<int, int> counted(const std::string& text, std::size_t offset) {
  int line = 1;
  int column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

TEST(SourceMap, PlacesAgreeWithCountingInAnyOrder) {
  std::string text;
  std::uint32_t state = 7;
  for (int i = 0; i < 3000; ++i) {
    // A fixed seed and unsigned arithmetic, which wraps at 32 bits, give the same text and offsets
    // on every run, so a failure can be repeated.
    state = state * 1103515245u + 12345u;
    // About one line in seven has 3000 to 4999 characters; the others have 0 to 89, empty lines
    // included.
    std::size_t length = (state >> 16) % 7 == 0 ? 3000 + (state >> 8) % 2000 : (state >> 16) % 90;
    text += std::string(length, 'x') + "\n";
  }
  text += "no line end at the end";
  MORVA_ATTR_SOURCE_MAP map;
  std::uint32_t file = map.add_file("a.v", text);
  // The end comes first and the start second, so the map cannot depend on offsets that only grow.
  // text.size() is a valid place, one past the last byte.
  std::vector<std::size_t> offsets = {text.size(), 0, text.size() - 1, 1};
  for (int i = 0; i < 2000; ++i) {
    state = state * 1103515245u + 12345u;
    // The + 1 lets the end of the text be drawn too.
    offsets.push_back(state % (text.size() + 1));
  }
  for (std::size_t offset : offsets) {
    MORVA_ATTR_PLACE place = map.place(MORVA_ATTR_ORIGIN{file, offset, -1});
    std::pair<int, int> want = counted(text, offset);
    ASSERT_EQ(place.line, want.first) << offset;
    ASSERT_EQ(place.column, want.second) << offset;
    EXPECT_EQ(place.file, "a.v");
  }
}

TEST(SourceMap, LineMarksRenumberWhatFollows) {
  std::string text = "a\n`line 100 \"gen.v\" 0\nb\nc\n";
  MORVA_ATTR_SOURCE_MAP map;
  std::uint32_t file = map.add_file("a.v", text);
  map.add_line_mark(file, text.find("b\n"), 100, "gen.v");
  MORVA_ATTR_PLACE a = map.place(MORVA_ATTR_ORIGIN{file, 0, -1});
  MORVA_ATTR_PLACE c = map.place(MORVA_ATTR_ORIGIN{file, text.find("c\n"), -1});
  EXPECT_EQ(a.file, "a.v");
  EXPECT_EQ(a.line, 1);
  EXPECT_EQ(c.file, "gen.v");
  EXPECT_EQ(c.line, 101);
  EXPECT_EQ(c.column, 1);
}

TEST(SourceMap, SpelledRunsKeepTheirOrigins) {
  std::string first = "0123456789";
  std::string second = "abcdef";
  MORVA_ATTR_SPELLED from;
  from.append(first.substr(2, 3), MORVA_ATTR_ORIGIN{0, 2, -1});
  from.append(first.substr(5, 2), MORVA_ATTR_ORIGIN{0, 5, -1}); // continues the run
  from.append(second.substr(1, 2), MORVA_ATTR_ORIGIN{1, 1, 4});
  ASSERT_EQ(from.text, "23456bc");
  // Bytes 2 to 4 and 5 to 6 of file 0 adjoin and share one segment; the bytes of file 1 need a
  // second.
  EXPECT_EQ(from.segments.size(), 2u);
  MORVA_ATTR_SPELLED copy;
  // Takes bytes 3 up to but not including 7 of "23456bc". The copy starts inside the first
  // segment, so its origin has to move along by as much: 2 + 3 = 5. The last argument becomes the
  // expansion of all that is copied.
  copy.append_from(from.text, from.segments, 3, 7, 9);
  ASSERT_EQ(copy.text, "56bc");
  std::vector<MORVA_ATTR_ORIGIN> origins;
  // Turns the segments back into one origin for each byte, so the checks below can go byte by
  // byte.
  morva_attr_append_origins(copy.segments, 0, copy.text.size(), origins);
  ASSERT_EQ(origins.size(), 4u);
  EXPECT_EQ(origins[0].offset, 5u);
  EXPECT_EQ(origins[1].offset, 6u);
  EXPECT_EQ(origins[2].file, 1u);
  EXPECT_EQ(origins[2].offset, 1u);
  EXPECT_EQ(origins[3].offset, 2u);
  // The 9 replaces both the -1 and the 4 that the pieces were appended with.
  for (const MORVA_ATTR_ORIGIN& origin : origins)
    EXPECT_EQ(origin.expansion, 9);
}

} // namespace
