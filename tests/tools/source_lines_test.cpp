//------------------------------------------------------------------------------
// source_lines_test.cpp
// The source line and caret under a message: layout with tabs, long lines, line ends, and
// finding lines forward and back.
//------------------------------------------------------------------------------
#include "morva_attr_source_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Exercises the two halves of showing a source line under a message. MORVA_ATTR_SOURCE_LINES finds
// the text of a line by file name and number, either in the text given to set_current or in a file
// on disk, and morva_attr_caret_lines lays such a text out with a caret below it. Line numbers and
// columns count from 1 in both.
TEST(CaretLines, LayoutUnderTheColumn) {
  struct {
    const char* name;
    std::string line;
    long long number;
    long long column;
    std::string expected;
  } cases[] = {
      {"first column", "abc", 7, 1, "    7 | abc\n      | ^\n"},
      {"inside", "(* x = \"y\" *)", 12, 8, "   12 | (* x = \"y\" *)\n      |        ^\n"},
      {"tabs kept", "\t\tx = 1", 3, 3, "    3 | \t\tx = 1\n      | \t\t^\n"},
      {"tab then blanks", "\t  y", 3, 4, "    3 | \t  y\n      | \t  ^\n"},
      {"just past the end", "ab", 1, 3, "    1 | ab\n      |   ^\n"},
      {"beyond the end", "ab", 1, 40, "    1 | ab\n      |   ^\n"},
      {"empty line", "", 2, 1, "    2 | \n      | ^\n"},
      {"wide number", "q", 1234567, 1, "1234567 | q\n        | ^\n"},
  };
  // The number is right-aligned in five places and the bar moves right for longer ones. In
  // "inside", column 8 puts seven blanks before the caret. Tabs of the line are repeated in front
  // of the caret, so both rows line up at any tab width. A column beyond the end is pulled back to
  // just past the last character: 40 on "ab" becomes 3.
  for (const auto& row : cases)
    EXPECT_EQ(morva_attr_caret_lines(row.line, row.number, row.column, false), row.expected)
        << row.name;
}

TEST(CaretLines, LongLineIsCutAroundTheColumn) {
  std::string line(1000, 'x');
  // Index 499 is column 500, since columns count from 1.
  line[499] = 'C';
  std::string shown = morva_attr_caret_lines(line, 1, 500, false);
  std::size_t newline = shown.find('\n');
  std::string text = shown.substr(0, newline);
  std::string caret = shown.substr(newline + 1);
  // The window is 200 characters wide: 100 before the column, the column itself and 99 after it,
  // with dots at each cut end.
  EXPECT_EQ(text, "    1 | ..." + std::string(100, 'x') + "C" + std::string(99, 'x') + "...");
  // Both rows start with a prefix of the same width, so equal offsets mean that the caret stands
  // under the C even with the leading dots counted in.
  EXPECT_EQ(caret.find('^'), text.find('C'));

  std::string end_cut = morva_attr_caret_lines(line, 1, 1000, false);
  // Offset 8 is the first character after the prefix "    1 | ".
  EXPECT_EQ(end_cut.find("...x"), 8u); // cut at the front only
  EXPECT_EQ(end_cut.substr(end_cut.size() - 2), "^\n");
  std::string start = morva_attr_caret_lines(line, 1, 1, false);
  EXPECT_EQ(start.substr(0, 11), "    1 | xxx");
  EXPECT_NE(start.find("...\n"), std::string::npos);
}

TEST(CaretLines, ColouredCaret) {
  // Only the caret is wrapped in the colour codes; the source line stays plain, and the reset
  // comes before the line end so that no colour runs on.
  EXPECT_EQ(morva_attr_caret_lines("ab", 1, 2, true), "    1 | ab\n      |  \033[1;32m^\033[m\n");
}

TEST(SourceLines, FindsLinesForwardAndBackAndNotPastTheEnd) {
  // Mixes both kinds of line end, an empty line and a last line without an end.
  std::string text = "one\r\ntwo\n\nfour";
  MORVA_ATTR_SOURCE_LINES lines;
  lines.set_current("a.v", text);
  EXPECT_EQ(lines.line("a.v", 2), "two");
  EXPECT_EQ(lines.line("a.v", 4), "four");
  EXPECT_EQ(lines.line("a.v", 1), "one"); // back, with its CR dropped
  // An empty line is still a found line, unlike the results below, which hold no text at all.
  EXPECT_EQ(lines.line("a.v", 3), "");
  EXPECT_FALSE(lines.line("a.v", 5));
  EXPECT_FALSE(lines.line("a.v", 0));
  EXPECT_FALSE(lines.line("a.v", -3));
  EXPECT_FALSE(lines.line("", 1));
  EXPECT_FALSE(lines.line("no_such_file_for_lines.v", 1));
}

TEST(SourceLines, TextEndingInALineEndHasNoLineAfterIt) {
  MORVA_ATTR_SOURCE_LINES lines;
  // A line end closes its line and does not open another, so this text has one line.
  lines.set_current("a.v", "x\n");
  EXPECT_EQ(lines.line("a.v", 1), "x");
  EXPECT_FALSE(lines.line("a.v", 2));
}

// Lines of other files (an included file a macro comes from) are read on demand, within a
// bound: a file over the bound gets no source line.
TEST(SourceLines, OtherFilesAreReadOnDemandWithinABound) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "morva_attr_lines_test";
  std::filesystem::create_directories(dir);
  std::string small = (dir / "defs.vh").string();
  std::string large = (dir / "large.vh").string();
  std::ofstream(small) << "`define A 1\n`define RAM (* tovari_attribute = \"x\" *)\n";
  std::ofstream(large) << std::string(MORVA_ATTR_SOURCE_LINES::MAX_OTHER_FILE_BYTES + 1, '\n');
  MORVA_ATTR_SOURCE_LINES lines;
  lines.set_current("top.v", "module top;\n");
  EXPECT_EQ(lines.line(small, 2), "`define RAM (* tovari_attribute = \"x\" *)");
  // This test writes no top.v to disk, so the text given to set_current must survive the lookup in
  // another file.
  EXPECT_EQ(lines.line("top.v", 1), "module top;");
  EXPECT_EQ(lines.line(small, 1), "`define A 1");
  EXPECT_FALSE(lines.line(large, 1));
  std::filesystem::remove_all(dir);
}

} // namespace
