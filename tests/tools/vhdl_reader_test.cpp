//------------------------------------------------------------------------------
// vhdl_reader_test.cpp
// Finding tovari_attribute statements in VHDL: entity and label attributes, doubled
// quotes, comments, character literals beside the attribute tick, what is only noted.
//------------------------------------------------------------------------------
#include "reader_test_support.h"

#include <gtest/gtest.h>

namespace {

// Gives each source the fixed name "uart.vhd", which is why the tests that look at a site's or
// place's file compare against that name.
MORVA_ATTR_SCAN read(const std::string& source) {
  return morva_attr_read_vhdl("uart.vhd", source);
}

//------------------------------------------------------------------------------
// What an attribute is on
//------------------------------------------------------------------------------

TEST(VhdlReader, EntityAttribute) {
  std::string source = "entity uart is\n"
                       "  attribute tovari_attribute : string;\n"
                       "  attribute tovari_attribute of uart : entity is \"-name KEEP on\";\n"
                       "end entity;\n";
  MORVA_ATTR_SCAN scan = read(source);
  // The size check is an ASSERT because it has to end the test before sites[0] is indexed; the
  // EXPECT lines below it let the test run on after a mismatch.
  ASSERT_EQ(scan.sites.size(), 1u);
  const MORVA_ATTR_SITE& site = scan.sites[0];
  EXPECT_EQ(site.kind, MORVA_ATTR_KIND::ENTITY);
  EXPECT_EQ(site.entity, "uart");
  EXPECT_EQ(site.instance, "");
  EXPECT_EQ(site.text, "-name KEEP on");
  EXPECT_EQ(site.file, "uart.vhd");
  expect_at(site, source, "-name KEEP");
  EXPECT_TRUE(scan.notes.empty());
}

// One statement naming two labels must give two sites, in the order of the list, that share one
// text and one place. The entity comes from "architecture rtl of uart". The label u_rx has no
// instantiation in the body and still gets its site.
TEST(VhdlReader, LabelAttributesAreInstanceAttributesOfTheArchitecturesEntity) {
  std::string source = "architecture rtl of uart is\n"
                       "  attribute tovari_attribute of u_tx, u_rx : label is \"X = 1\";\n"
                       "begin\n"
                       "  u_tx : entity work.tx port map (a => b);\n"
                       "end architecture;\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 2u);
  EXPECT_EQ(scan.sites[0].instance, "u_tx");
  EXPECT_EQ(scan.sites[1].instance, "u_rx");
  for (const MORVA_ATTR_SITE& site : scan.sites) {
    EXPECT_EQ(site.kind, MORVA_ATTR_KIND::INSTANCE);
    EXPECT_EQ(site.entity, "uart");
    expect_at(site, source, "X = 1");
  }
}

TEST(VhdlReader, LabelAttributesKnowWhatTheLabelInstantiates) {
  // The attribute stands before the instantiations, so a label's type can be known only after
  // reading further into the body. U_TX has to match u_tx despite the case, and the u_rx in the
  // architecture of "other" must not replace the type found in "top".
  std::string source =
      "architecture rtl of top is\n"
      "  signal u_sig : std_logic;\n"
      "  attribute tovari_attribute of u_rx, U_TX, u_cfg, u_sig, p1 : label is \"X\";\n"
      "begin\n"
      "  u_rx : entity work.uart_rx(rtl) port map (rx => rx);\n"
      "  u_tx : component uart_tx port map (tx => tx);\n"
      "  u_cfg : fifo generic map (8) port map (d => d);\n"
      "  p1 : process (clk) begin end process;\n"
      "end;\n"
      "architecture rtl of other is begin\n"
      "  u_rx : entity work.not_this port map (rx => rx);\n"
      "end;\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 5u);
  // In the order of the label list. "entity work.uart_rx(rtl)" is reduced to uart_rx, without
  // library and architecture; "component uart_tx" and the bare "fifo" give the name itself. A
  // signal and a process instantiate nothing, so u_sig and p1 have an empty type but are still
  // reported.
  const char* types[] = {"uart_rx", "uart_tx", "fifo", "", ""};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(scan.sites[i].entity, "top");
    EXPECT_EQ(scan.sites[i].module_type, types[i]) << scan.sites[i].instance;
  }
}

// The word "entity" also occurs inside an instantiation, where it declares nothing. If the reader
// took it for a declaration, the attribute on u2 would be put on something other than "top". The
// attribute comes after "end;", so this also fixes that the architecture's entity stays current
// until another one replaces it.
TEST(VhdlReader, InstantiationOfEntityWorkDoesNotChangeTheEnclosingEntity) {
  MORVA_ATTR_SCAN scan = read("architecture rtl of top is begin\n"
                              "  u1 : entity work.sub port map (a => b);\n"
                              "end;\n"
                              "attribute tovari_attribute of u2 : label is \"X = 1\";\n");
  ASSERT_EQ(scan.sites.size(), 1u);
  EXPECT_EQ(scan.sites[0].entity, "top");
}

// Keywords and the attribute's own name match in any case, while labels and entity names come back
// spelled as in the source: U_Tx and Uart, not lowered.
TEST(VhdlReader, KeywordsAndNamesAreCaseInsensitiveAndKeepTheirSpelling) {
  MORVA_ATTR_SCAN scan = read("ARCHITECTURE Rtl OF Uart IS\n"
                              "  ATTRIBUTE Tovari_Attribute OF U_Tx : LABEL IS \"X = 1\";\n"
                              "  Attribute TOVARI_ATTRIBUTE Of Uart : Entity Is \"Y = 2\";\n");
  ASSERT_EQ(scan.sites.size(), 2u);
  EXPECT_EQ(scan.sites[0].instance, "U_Tx");
  EXPECT_EQ(scan.sites[0].entity, "Uart");
  EXPECT_EQ(scan.sites[1].kind, MORVA_ATTR_KIND::ENTITY);
  EXPECT_EQ(scan.sites[1].entity, "Uart");
}

TEST(VhdlReader, ExtendedIdentifierLabelIsKeptAsWritten) {
  MORVA_ATTR_SCAN scan = read("attribute tovari_attribute of \\u 1\\\\x\\ : label is \"X = 1\";");
  ASSERT_EQ(scan.sites.size(), 1u);
  EXPECT_EQ(scan.sites[0].instance, "\\u 1\\\\x\\");
}

// The third statement carries the attribute's name only inside its string value, and the last one
// declares the attribute without giving it to anything. These are ordinary VHDL, so they must
// leave no note either.
TEST(VhdlReader, OtherAttributesAndTheDeclarationAreSkipped) {
  MORVA_ATTR_SCAN scan = read("attribute keep : boolean;\n"
                              "attribute keep of u1 : label is true;\n"
                              "attribute syn_string of u1 : label is \"tovari_attribute\";\n"
                              "attribute tovari_attribute : string;\n");
  EXPECT_TRUE(scan.sites.empty());
  EXPECT_TRUE(scan.notes.empty());
}

// Each row: an attribute statement the library cannot be given, and a word of its note.
struct UNCHECKED_CASE {
  const char* source;
  const char* note_word;
};

class VhdlUnchecked : public ::testing::TestWithParam<UNCHECKED_CASE> {};

// An attribute that cannot be checked must not vanish silently: it gives no site but exactly one
// note. The row's word is searched for within the note, so the rest of the wording may change
// freely.
TEST_P(VhdlUnchecked, IsNoted) {
  MORVA_ATTR_SCAN scan = read(GetParam().source);
  EXPECT_TRUE(scan.sites.empty()) << GetParam().source;
  ASSERT_EQ(scan.notes.size(), 1u) << GetParam().source;
  EXPECT_NE(scan.notes[0].text.find(GetParam().note_word), std::string::npos) << scan.notes[0].text;
}

// The first two rows fail on the entity class, the next two on a reserved word standing where a
// label is expected. The last three share one note: a name as value, a literal joined to a name,
// and a complete literal with no semicolon after it.
UNCHECKED_CASE unchecked_cases[] = {
    {"attribute tovari_attribute of s : signal is \"X = 1\";", "signal"},
    {"attribute tovari_attribute of c : component is \"X = 1\";", "component"},
    {"attribute tovari_attribute of others : label is \"X = 1\";", "others"},
    {"attribute tovari_attribute of all : label is \"X = 1\";", "all"},
    {"attribute tovari_attribute of u1 : label is SETTINGS;", "not a string literal"},
    {"attribute tovari_attribute of u1 : label is \"X = \" & VALUE;", "not a string literal"},
    {"attribute tovari_attribute of u1 : label is \"X = 1\"", "not a string literal"},
};

INSTANTIATE_TEST_SUITE_P(Rows, VhdlUnchecked, ::testing::ValuesIn(unchecked_cases));

// Each row: a value cut short before the next attribute statement, which is still read.
class VhdlCutShort : public ::testing::TestWithParam<const char*> {};

// While looking for the rest of a value the reader meets the next "attribute" and must leave it
// unread, or the statement for u2 would be lost along with the broken one.
TEST_P(VhdlCutShort, DoesNotHideTheNextStatement) {
  std::string source = std::string("attribute tovari_attribute of u1 : label is ") + GetParam() +
                       "\nattribute tovari_attribute of u2 : label is \"Y = 2\";\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u) << GetParam();
  EXPECT_EQ(scan.sites[0].instance, "u2");
  expect_at(scan.sites[0], source, "Y = 2");
  // Only the presence of a note is required, not a count, since an unterminated literal can give
  // two, as UnterminatedStringIsNotedAndNotChecked expects.
  ASSERT_FALSE(scan.notes.empty()) << GetParam();
}

const char* cut_short_cases[] = {
    "\"X = \" &", // a concatenation without its right side
    "",           // no value at all
    "\"X = 1",    // an unterminated literal
};

INSTANTIATE_TEST_SUITE_P(Rows, VhdlCutShort, ::testing::ValuesIn(cut_short_cases));

//------------------------------------------------------------------------------
// Strings, comments, literals
//------------------------------------------------------------------------------

// Each row: the value as written after "is", and the text it stands for.
struct VALUE_CASE {
  // Also used to find the value in the built source, so it must not occur earlier in the
  // statement's fixed beginning.
  const char* written;
  const char* decoded;
};

class VhdlValue : public ::testing::TestWithParam<VALUE_CASE> {};

TEST_P(VhdlValue, IsDecoded) {
  std::string source =
      std::string("attribute tovari_attribute of e : entity is ") + GetParam().written + ";";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u) << GetParam().written;
  EXPECT_EQ(scan.sites[0].text, GetParam().decoded);
  // Lines and columns count from 1. The fixed beginning is 44 characters long, so the opening
  // quote is at column 45 and the text must be placed at column 46, even when the literal is
  // empty.
  std::pair<int, int> quote = position_of(source, GetParam().written);
  EXPECT_EQ(scan.sites[0].line, quote.first);
  EXPECT_EQ(scan.sites[0].column, quote.second + 1); // just after the opening quote
}

// In the row of four quotes the outer two delimit and the inner two decode to one quote. The last
// two rows join literals with "&" into one text, across a line end and a comment in the final row.
VALUE_CASE value_cases[] = {
    {"\"plain\"", "plain"},
    {"\"\"", ""},
    {"\"a \"\"quoted\"\" b\"", "a \"quoted\" b"},
    {"\"\"\"\"", "\""},
    {"\"back\\slash\"", "back\\slash"}, // a backslash is no escape in VHDL
    {"\"-name A 1; \" & \"-name B 2\"", "-name A 1; -name B 2"},
    {"\"a\" &\n  -- a comment between\n  \"b\"", "ab"},
};

INSTANTIATE_TEST_SUITE_P(Rows, VhdlValue, ::testing::ValuesIn(value_cases));

TEST(VhdlReader, CommentsAndOtherStringsHideLookAlikes) {
  // The first three look-alikes sit in a line comment, a block comment and a report string. The
  // real statement has both kinds of comment between its words and must still be read as one
  // statement.
  std::string source =
      "-- attribute tovari_attribute of a : entity is \"no1\";\n"
      "/* attribute tovari_attribute of b : entity is \"no2\"; */\n"
      "architecture rtl of top is begin\n"
      "  assert false report \"attribute tovari_attribute of c : entity is \"\"no3\"\";\";\n"
      "end;\n"
      "attribute /* c */ tovari_attribute -- to the end\n"
      "  of u1 : label is \"yes\";\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u);
  EXPECT_EQ(scan.sites[0].text, "yes");
  expect_at(scan.sites[0], source, "yes");
  EXPECT_TRUE(scan.notes.empty());
}

TEST(VhdlReader, CharacterLiteralsHoldingQuotesOpenNoString) {
  // A '"' taken for an opening quote would swallow the source up to the next quote. The tick has
  // other uses here: after a name or a closing parenthesis it starts an attribute such as 'length
  // or 'image. In std_logic'('"') the characters '(' look like a literal, but the real one is the
  // '"' inside the parentheses.
  std::string source = "architecture rtl of top is begin\n"
                       "  q <= '\"' when s = '1' else '0';\n"
                       "  r <= s'length; t <= std_logic'('\"');\n"
                       "  v <= a(1)'image; w <= x\"F\";\n"
                       "end;\n"
                       "attribute tovari_attribute of u1 : label is \"yes\";\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u);
  EXPECT_EQ(scan.sites[0].text, "yes");
  expect_at(scan.sites[0], source, "yes");
  EXPECT_TRUE(scan.notes.empty());
}

// A character literal after any reserved word, then an attribute later on the same line,
// whose error must not be lost.
class VhdlCharacterLiteral : public ::testing::TestWithParam<const char*> {};

TEST_P(VhdlCharacterLiteral, LeavesTheRestOfTheLineToRead) {
  // The attribute shares the line with the literal on purpose: a string opened by mistake could
  // end at the line end, and a statement on the next line would then be found anyway.
  std::string source = std::string("architecture rtl of top is\n  ") + GetParam() +
                       " attribute tovari_attribute of u1 : label is \"-name X\";\nbegin end;\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u) << GetParam();
  EXPECT_EQ(scan.sites[0].text, "-name X");
  EXPECT_EQ(scan.sites[0].instance, "u1");
  expect_at(scan.sites[0], source, "-name X");
  // The streamed notes[0] is evaluated only when the expectation fails, and then there is a note
  // to show.
  EXPECT_TRUE(scan.notes.empty()) << GetParam() << ": " << scan.notes[0].text;
}

// After a word such as "to", "transport", "inertial", "when" or "not" a tick opens a character
// literal, whereas after a plain name it is an attribute tick, so the reader has to tell reserved
// words from names. Three ticks in a row are the literal of the tick itself.
const char* character_literal_cases[] = {
    "subtype quote_t is character range '\"' to '\"';",
    "q <= transport '\"' after 1 ns;",
    "q <= inertial '\"';",
    "q <= reject 1 ns inertial '\"';",
    "q <= reject '\"';",
    "type t is ('\"', 'a');",
    "q <= '\"' when s = '''' else ''';",
    "c := '''; d := '\"';",
    "q <= x'length; r <= t'(\"ab\"); s <= t'('\"');",
    "assert c /= '\"' report \"a\" & '\"' severity note;",
    "q <= (others => '\"');",
    "with s select q <= '\"' when '0', ''' when others;",
    "case c is when '\"' => null; end case;",
    "q <= not '\"';",
    "x := f('\"', '\"');",
};

INSTANTIATE_TEST_SUITE_P(Rows, VhdlCharacterLiteral, ::testing::ValuesIn(character_literal_cases));

// Each decoded character stands where the source spells it: after a doubled quote the
// column skips the second quote; a literal joined on the next line has its own line.
TEST(VhdlReader, PlacesOfTextCharactersFollowTheSource) {
  std::string source = "architecture rtl of top is\n"
                       "  attribute tovari_attribute of u1 : label is \"-to \"\"q\"\" \" &\n"
                       "      \"-name KEEP on\";\n"
                       "begin end;\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u);
  const MORVA_ATTR_SITE& site = scan.sites[0];
  ASSERT_EQ(site.text, "-to \"q\" -name KEEP on");
  // Where each decoded character is spelled in the source, in order.
  std::vector<std::size_t> spelled;
  // Offsets from here: "-to " takes 0 to 3, the first doubled quote 4 and 5, q 6, the second
  // doubled quote 7 and 8, the blank 9.
  std::size_t first = source.find("-to ");
  for (std::size_t i = first; i < first + 4; ++i)
    spelled.push_back(i);
  spelled.push_back(first + 4); // the first of the doubled quotes
  spelled.push_back(first + 6); // q
  spelled.push_back(first + 7); // the next doubled quote
  spelled.push_back(first + 9); // the blank before the closing quote
  std::size_t second = source.find("-name KEEP");
  // "-name KEEP on" has 13 characters. With the 8 decoded from the first literal the text has 21,
  // which the size check below confirms.
  for (std::size_t i = second; i < second + 13; ++i)
    spelled.push_back(i);
  ASSERT_EQ(spelled.size(), site.text.size());
  for (std::size_t i = 0; i < spelled.size(); ++i) {
    // The whole rest of the source is the search text because a single character, such as a blank,
    // would be found at an earlier place. The rest holds the closing "begin end;", which occurs
    // once, so it can match only at its own offset.
    std::pair<int, int> want = position_of(source, source.substr(spelled[i]));
    MORVA_ATTR_PLACE got = site.place_of(i);
    EXPECT_EQ(got.file, "uart.vhd");
    EXPECT_EQ(got.line, want.first) << "character " << i;
    EXPECT_EQ(got.column, want.second) << "character " << i;
  }
  MORVA_ATTR_PLACE end = site.place_of(site.text.size());
  EXPECT_EQ(end.line, 3);
  EXPECT_EQ(end.column, static_cast<int>(second - source.rfind('\n', second)) + 13);
}

// The "#" signs of a based literal and the exponent of a real one must not upset the reading of
// what follows.
TEST(VhdlReader, BasedLiteralsAreSkipped) {
  MORVA_ATTR_SCAN scan = read("constant c : integer := 16#FF#; constant d : real := 1.5e3;\n"
                              "attribute tovari_attribute of e : entity is \"yes\";\n");
  ASSERT_EQ(scan.sites.size(), 1u);
}

//------------------------------------------------------------------------------
// Broken sources
//------------------------------------------------------------------------------

TEST(VhdlReader, UnterminatedStringIsNotedAndNotChecked) {
  // The literal has to end with its line. If it ran on, the quote before Y would close it and the
  // second statement would be lost.
  std::string source = "attribute tovari_attribute of e : entity is \"X = 1;\n"
                       "attribute tovari_attribute of f : entity is \"Y = 2\";\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.notes.size(), 2u);
  EXPECT_EQ(scan.notes[0].text, "unterminated string literal");
  // The note is looked for at the opening quote itself, while a site is placed at the first
  // character after it.
  expect_note_at(scan.notes[0], source, "\"X = 1");
  // Reading goes on after the broken line.
  ASSERT_EQ(scan.sites.size(), 1u);
  EXPECT_EQ(scan.sites[0].text, "Y = 2");
}

TEST(VhdlReader, UnterminatedCommentIsNoted) {
  // The comment runs to the end of the input, so the statement inside it gives neither a site nor
  // a note of its own.
  MORVA_ATTR_SCAN scan = read("/* attribute tovari_attribute of e : entity is \"X\";");
  EXPECT_TRUE(scan.sites.empty());
  ASSERT_EQ(scan.notes.size(), 1u);
  EXPECT_EQ(scan.notes[0].text, "unterminated comment");
}

TEST(VhdlReader, StatementCutShortFindsNothing) {
  // Each entry adds one more piece of the statement, so the input ends once at every step before
  // the value.
  const char* cuts[] = {"attribute",
                        "attribute tovari_attribute",
                        "attribute tovari_attribute of",
                        "attribute tovari_attribute of u1",
                        "attribute tovari_attribute of u1 :",
                        "attribute tovari_attribute of u1 : label",
                        "attribute tovari_attribute of u1 : label is"};
  for (const char* cut : cuts)
    EXPECT_TRUE(read(cut).sites.empty()) << cut;
}

TEST(VhdlReader, BinaryNoiseNeitherCrashesNorInventsSites) {
  std::string noise;
  // The step is 25 modulo 256, which is odd, so every run of 256 characters holds each byte value
  // once, zero and the quote included. The noise is the same on every run, and the largest
  // product, about 429 million, fits an int.
  for (int i = 0; i < 4096; ++i)
    noise += static_cast<char>((i * 104729 + 7) % 256);
  // Ends the input inside an extended identifier that is never closed.
  noise += "attribute tovari_attribute of \\";
  MORVA_ATTR_SCAN scan = read(noise);
  for (const MORVA_ATTR_SITE& site : scan.sites)
    EXPECT_EQ(site.text.str().find('\0'), std::string::npos);
}

//------------------------------------------------------------------------------
// Choosing the reader
//------------------------------------------------------------------------------

TEST(SourceLanguage, ComesFromTheExtensionInAnyCase) {
  // The last dot of the file name counts, not one in a directory: "dir.v/file" is unknown, while
  // ".v" is all extension and is Verilog. The match is exact, so "a.vh" is Verilog and "a.vhdx" is
  // unknown.
  struct {
    const char* path;
    MORVA_HDL_LANGUAGE language;
  } cases[] = {
      {"a.v", MORVA_HDL_LANGUAGE::VERILOG},
      {"dir/a.SV", MORVA_HDL_LANGUAGE::VERILOG},
      {"a.vhd", MORVA_HDL_LANGUAGE::VHDL},
      {"A.VHDL", MORVA_HDL_LANGUAGE::VHDL},
      {"a.vh", MORVA_HDL_LANGUAGE::VERILOG},
      {"a.txt", MORVA_HDL_LANGUAGE::UNKNOWN},
      {"inc/defs.SVH", MORVA_HDL_LANGUAGE::VERILOG},
      {"lib.vl", MORVA_HDL_LANGUAGE::VERILOG},
      {"a.vlog", MORVA_HDL_LANGUAGE::VERILOG},
      {"a.Verilog", MORVA_HDL_LANGUAGE::VERILOG},
      {"v", MORVA_HDL_LANGUAGE::UNKNOWN},
      {"dir.v/file", MORVA_HDL_LANGUAGE::UNKNOWN},
      {".v", MORVA_HDL_LANGUAGE::VERILOG},
      {"", MORVA_HDL_LANGUAGE::UNKNOWN},
      {"a.vhdx", MORVA_HDL_LANGUAGE::UNKNOWN},
  };
  for (const auto& row : cases)
    EXPECT_EQ(morva_attr_language_of(row.path), row.language) << row.path;
}

// The second argument is a fallback for paths whose extension says nothing, as with "a.txt" or
// "rtl". A known extension wins over it, so one forced language can be given for a mixed list of
// files.
TEST(SourceLanguage, ForcedLanguageAppliesOnlyToUnknownExtensions) {
  EXPECT_EQ(morva_attr_language_of("a.txt", MORVA_HDL_LANGUAGE::VHDL), MORVA_HDL_LANGUAGE::VHDL);
  EXPECT_EQ(morva_attr_language_of("rtl", MORVA_HDL_LANGUAGE::VERILOG),
            MORVA_HDL_LANGUAGE::VERILOG);
  EXPECT_EQ(morva_attr_language_of("a.v", MORVA_HDL_LANGUAGE::VHDL), MORVA_HDL_LANGUAGE::VERILOG);
  EXPECT_EQ(morva_attr_language_of("a.vhd", MORVA_HDL_LANGUAGE::VERILOG), MORVA_HDL_LANGUAGE::VHDL);
}

TEST(SourceLanguage, UnknownLanguageFindsNothing) {
  // The text is a Verilog attribute on a module, so finding nothing is due to the language given
  // and not to a source without attributes.
  MORVA_ATTR_SCAN scan = morva_attr_read_source(
      MORVA_HDL_LANGUAGE::UNKNOWN, "x", "(* tovari_attribute = \"X\" *) module m; endmodule");
  EXPECT_TRUE(scan.sites.empty());
}

} // namespace
