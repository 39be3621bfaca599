//------------------------------------------------------------------------------
// text_place_test.cpp
// Where a library message about an attribute text stands: on the offending character of
// the source, through Verilog escapes, VHDL doubled quotes and joins, and macro bodies.
//------------------------------------------------------------------------------
#include "morva_attr_checker.h"
#include "morva_attr_message_place.h"
#include "reader_test_support.h"

#include "morva_test_support.h"

#include <gtest/gtest.h>

namespace {

// Checks that a message about an attribute text points at the right character of the source. Each
// row is read with morva_attr_read_source, its one site goes through MORVA_ATTR_CHECKER, and the
// records with the row's id are compared with a position counted in the raw source. The last test
// skips reader and checker and calls morva_attr_place_message on a site and records filled in by
// hand.
struct PLACE_CASE {
  const char* name;
  MORVA_HDL_LANGUAGE language;
  const char* source;
  const char* offending; // the source from the offending character on (first occurrence)
  unsigned id;           // the message placed there
};

// MORVA_TEST supplies the fixture, and the interface only adds GetParam, so there is a single test
// base class.
class MorvaAttrTextPlace : public MORVA_TEST, public ::testing::WithParamInterface<PLACE_CASE> {};

TEST_P(MorvaAttrTextPlace, MessageStandsOnTheOffendingCharacter) {
  const PLACE_CASE& row = GetParam();
  MORVA_ATTR_SCAN scan = morva_attr_read_source(row.language, "design", row.source);
  // Stops here on any other count, since sites[0] is used below.
  ASSERT_EQ(scan.sites.size(), 1u);
  MORVA_ATTR_CHECKER checker;
  MORVA_ATTR_RESULT result = checker.check(scan.sites[0]);
  // Counted in the source as written, so escapes, doubled quotes and line breaks take up their
  // full length.
  std::pair<int, int> want = position_of(row.source, row.offending);
  // Without this flag a row whose message never came would pass, as the loop would compare
  // nothing.
  bool found = false;
  for (const MSG_RECORD& record : result.messages) {
    if (record.id != row.id)
      continue;
    found = true;
    EXPECT_EQ(record.file, "design");
    EXPECT_EQ(record.line, want.first) << record.text;
    EXPECT_EQ(record.column, want.second) << record.text;
  }
  EXPECT_TRUE(found) << "no message " << row.id;
}

// `offending` is searched from the start of the source, so it must be long enough to miss earlier
// matches: a bare "=" would hit the one after tovari_attribute. In "verilog_escapes" \x4b is four
// source characters but a single K of the text, so text offsets and columns drift apart. In
// "end_of_text" the fault lies past the last character, on the closing quote. For "macro_body" the
// place is in the `define line, not where the macro is used.
const PLACE_CASE place_cases[] = {
    {"plain", MORVA_HDL_LANGUAGE::VERILOG,
     "(* tovari_attribute = \"-name KEEP_HIERARCHY on = 3\" *) module m; endmodule\n", "= 3\"",
     271004},
    {"verilog_escapes", MORVA_HDL_LANGUAGE::VERILOG,
     "(* tovari_attribute = \"-to \\\"q\\\" -name \\x4bEEP_HIERARCHY on = 3\" *) module m; "
     "endmodule\n",
     "= 3\"", 271004},
    {"after_escapes", MORVA_HDL_LANGUAGE::VERILOG,
     "(* tovari_attribute = \"-name \\\"\\\" MAX_FANOUT =\" *) module m; endmodule\n", "=\" *)",
     271004},
    {"end_of_text", MORVA_HDL_LANGUAGE::VERILOG,
     "(* tovari_attribute = \"\\x58 =\" *) module m; endmodule\n", "\" *)", 271004},
    {"vhdl_doubled_quotes", MORVA_HDL_LANGUAGE::VHDL,
     "entity e is\n  attribute tovari_attribute of e : entity is \"-to \"\"q\"\" -name "
     "KEEP_HIERARCHY on = 3\";\nend;\n",
     "= 3\"", 271004},
    {"vhdl_join_across_lines", MORVA_HDL_LANGUAGE::VHDL,
     "entity e is\n  attribute tovari_attribute of e : entity is \"-name KEEP_HIERARCHY \" &\n"
     "    \"on = 3\";\nend;\n",
     "= 3\"", 271004},
    {"vhdl_second_target_on_next_line", MORVA_HDL_LANGUAGE::VHDL,
     "architecture a of e is\n  attribute tovari_attribute of u1 : label is\n"
     "    \"-name SLEW_RATE FAST -to tx \" &\n    \"-to rx\";\nbegin end;\n",
     "rx\"", 271008},
    {"macro_body", MORVA_HDL_LANGUAGE::VERILOG,
     "`define BAD (* tovari_attribute = \"-name KEEP_HIERARCHY on = 3\" *)\n"
     "`BAD module m; endmodule\n",
     "= 3\"", 271004},
};

// The row's name becomes part of the test's name, so names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, MorvaAttrTextPlace, ::testing::ValuesIn(place_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MorvaAttrPlaceMessage, RecordsPlacedElsewhereAreLeftAlone) {
  MORVA_ATTR_SITE site;
  site.file = "a.v";
  site.line = 3;
  site.column = 10;
  // Four characters, the last one a blank, starting at column 10: they cover columns 10 to 13.
  site.text = "X = ";
  MSG_RECORD other_line;
  other_line.file = "a.v";
  other_line.line = 4;
  other_line.column = 20;
  morva_attr_place_message(site, other_line);
  // The line differs from the site's, so the column stays although it lies to the right of the
  // site.
  EXPECT_EQ(other_line.column, 20);
  MSG_RECORD at_site;
  at_site.file = "a.v";
  at_site.line = 3;
  at_site.column = 10;
  morva_attr_place_message(site, at_site);
  EXPECT_EQ(at_site.column, 10);
  MSG_RECORD past_end;
  past_end.file = "a.v";
  past_end.line = 3;
  past_end.column = 1000;
  morva_attr_place_message(site, past_end);
  // 1000 is far beyond the text, so the column is pulled back to just past its last character: 10
  // + 4 = 14.
  EXPECT_EQ(past_end.column, 14);
}

} // namespace
