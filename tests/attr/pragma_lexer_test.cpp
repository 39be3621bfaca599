// The attribute scanner: token rules, hex identifiers, nested quotes, locations, traces and
// the faults that must come back as tokens instead of ending the process.
#include "pragma_test_support.h"

#include "morva_pragma_parser.hh"

#include <sstream>

namespace {

class PragmaLexerTest : public PRAGMA_TEST {};

struct TOKEN_CASE {
  const char* text;
  const char* tokens;
};

TEST_F(PragmaLexerTest, TokenRules) {
  const TOKEN_CASE cases[] = {
      {"-name X Y", "NAME_OPTION WORD:X WORD:Y"},
      {"-from a -to b -section_id s", "FROM_OPTION WORD:a TO_OPTION WORD:b SECTION_OPTION WORD:s"},
      // Option keywords need no delimiter and are case-sensitive.
      {"-fromage", "FROM_OPTION WORD:age"},
      {"-section_idx", "SECTION_OPTION WORD:x"},
      {"-namex", "NAME_OPTION WORD:x"},
      {"-NAME", "UNSUPPORTED:- WORD:NAME"},
      {"-t", "UNSUPPORTED:- WORD:t"},
      {"-section", "UNSUPPORTED:- WORD:section"},
      // The identifier character set.
      {"a-b", "WORD:a UNSUPPORTED:- WORD:b"},
      {"a[3] top|u1:q 3.5 $x ~n *_", "WORD:a[3] WORD:top|u1:q WORD:3.5 WORD:$x WORD:~n WORD:*_"},
      {"a/b", "WORD:a UNSUPPORTED:/ WORD:b"},
      {"x=y", "WORD:x EQUAL WORD:y"},
      {"= , ; { }", "EQUAL COMMA SEMICOLON LEFT_CURLY RIGHT_CURLY"},
      {"#%&'()+<>?^@`!\\", "UNSUPPORTED:# UNSUPPORTED:% UNSUPPORTED:& UNSUPPORTED:' "
                           "UNSUPPORTED:( UNSUPPORTED:) UNSUPPORTED:+ UNSUPPORTED:< "
                           "UNSUPPORTED:> UNSUPPORTED:? UNSUPPORTED:^ UNSUPPORTED:@ "
                           "UNSUPPORTED:` UNSUPPORTED:! UNSUPPORTED:\\"},
      {"a\r\n", "WORD:a UNSUPPORTED:\r"},
      {"a\f", "WORD:a UNSUPPORTED:\f"},
      {"\xc3\xa9", "UNSUPPORTED:\xc3 UNSUPPORTED:\xa9"},
      {" \t\n x \n", "WORD:x"},
      {"", ""},
      // Quoted strings.
      {"\"a b\"", "WORD:a b"},
      {"\"\"", "WORD:"},
      {"\"-x /y; {=}\"", "WORD:-x /y; {=}"},
      {"\"hextoasciiidentifier61\"", "WORD:hextoasciiidentifier61"},
      {"\"abc", "UNSUPPORTED:\" WORD:abc"},
      {"\"a\nb\"", "UNSUPPORTED:\" WORD:a WORD:b UNSUPPORTED:\""},
      {"\"a\\\nb\"", "WORD:a\\\nb"},
      // The longest match runs past an escaped quote to the last quote that can close it.
      {"\"a\\\" b \"c\"", "WORD:a\\\" b  WORD:c UNSUPPORTED:\""},
  };
  for (const TOKEN_CASE& c : cases)
    EXPECT_EQ(describe_tokens(scan(c.text)), c.tokens) << "input: " << c.text;
}

TEST_F(PragmaLexerTest, TokenValuesAreInterned) {
  const auto tokens = scan("abc \"abc\" abc");
  ASSERT_EQ(tokens.size(), 3u);
  std::istringstream stream("abc");
  morva_yyFlexLexer lexer(&stream);
  const char* value = nullptr;
  ASSERT_EQ(lexer.yylex(&value), WORD);
  EXPECT_EQ(value, m_table->find_string("abc", 3));
  // A null value pointer means the caller does not want the value.
  std::istringstream again("x");
  morva_yyFlexLexer other(&again);
  EXPECT_EQ(other.yylex(nullptr), WORD);
  EXPECT_EQ(other.yylex(), 0);
}

struct HEX_CASE {
  const char* text;
  bool decoding;
  const char* tokens;
};

TEST_F(PragmaLexerTest, HexIdentifiers) {
  const HEX_CASE cases[] = {
      {"hextoasciiidentifier612d62", true, "WORD:a-b"},
      {"hextoasciiidentifier", true, "WORD:"},
      // Upper-case letters count with their character code: '4' * 16 + 'A' = 0x81.
      {"hextoasciiidentifier4A", true, "WORD:\x81"},
      // A decoded zero byte ends the value.
      {"hextoasciiidentifier610062", true, "WORD:a"},
      {"xhextoasciiidentifier61", true, "WORD:xhextoasciiidentifier61"},
      {"hextoasciiidentifier612d62", false, "WORD:hextoasciiidentifier612d62"},
      {"hextoasciiidentifier6", false, "WORD:hextoasciiidentifier6"},
  };
  for (const HEX_CASE& c : cases) {
    cfg_set_switch("morva_enable_hex_pragmas", c.decoding);
    EXPECT_EQ(describe_tokens(scan(c.text)), c.tokens) << c.text << " decoding " << c.decoding;
  }
}

TEST_F(PragmaLexerTest, HexIdentifierWithOddDigitCountIsInternalError) {
  cfg_set_switch("morva_enable_hex_pragmas", true);
  EXPECT_INTERNAL_ERROR(scan("hextoasciiidentifier6"), "*src != 0");
  EXPECT_INTERNAL_ERROR(scan("hextoasciiidentifier616"), "*src != 0");
}

struct QUOTE_CASE {
  const char* between_quotes;
  const char* value;
};

TEST_F(PragmaLexerTest, NestedQuoteNormalization) {
  const QUOTE_CASE cases[] = {
      {R"(abc)", R"(abc)"},
      {R"(a \"b\" c)", R"(a \"b\" c)"},
      {R"(a \\\"b\\\" c)", R"(a \"b\" c)"},
      {R"(x \"y \\\"z\\\" w\" v)", R"(x \"y \\"z\\" w\" v)"},
      {R"(x \"y \\\\\\\"z\\\\\\\" w\" v)", R"(x \"y \\"z\\" w\" v)"},
      {R"(a\\b)", R"(a\\b)"},
      {R"(a\\"b)", R"(a\"b)"},
      {R"(a\)", R"(a\)"},
      // Beyond the worked table: trailing backslashes, a deeper level written with fewer
      // backslashes than its outer one (its quote joins the run), an unclosed level.
      {R"(a\\\\)", R"(a\\\\)"},
      {R"(\\\"a \" b\\\")", R"(\"a \" b\")"},
      {R"(\\\"a)", R"(\"a)"},
  };
  for (const QUOTE_CASE& c : cases) {
    const auto tokens = scan(std::string("\"") + c.between_quotes + "\"");
    ASSERT_EQ(tokens.size(), 1u) << c.between_quotes;
    EXPECT_EQ(token_name(tokens[0].code), "WORD");
    EXPECT_EQ(tokens[0].value, c.value) << "between the quotes: " << c.between_quotes;
  }
}

struct LOCATION_CASE {
  const char* text;
  // After each token: where it began (line, column) and the column just after it.
  std::vector<std::vector<int>> locations;
};

TEST_F(PragmaLexerTest, ColumnsAndLines) {
  const LOCATION_CASE cases[] = {
      // x ends before column 2; the blank moves the column to 3, '=' to 4.
      {"x = y", {{1, 1, 2}, {1, 3, 4}, {1, 5, 6}}},
      {"a\n  bb\n\nc", {{1, 1, 2}, {2, 3, 5}, {4, 1, 2}}},
      // A token spanning a newline keeps its start line; the column after it is one plus
      // the characters after its newline.
      {"x \"ab\\\ncd\" y", {{1, 1, 2}, {1, 3, 4}, {2, 5, 6}}},
  };
  for (const LOCATION_CASE& c : cases) {
    const auto tokens = scan(c.text);
    ASSERT_EQ(tokens.size(), c.locations.size()) << c.text;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const std::vector<int> seen = {tokens[i].prev_line, tokens[i].prev_column, tokens[i].column};
      EXPECT_EQ(seen, c.locations[i]) << c.text << " token " << i;
    }
  }
}

TEST_F(PragmaLexerTest, LocationBeforeTheFirstToken) {
  std::istringstream stream("");
  morva_yyFlexLexer lexer(&stream);
  EXPECT_EQ(lexer.get_yycolumn(), 1);
  EXPECT_EQ(lexer.get_yyprev_line(), 0);
  EXPECT_EQ(lexer.get_yyprev_column(), 0);
  morva_init_parser(m_table, nullptr, nullptr);
  EXPECT_EQ(lexer.yylex(nullptr), 0);
  EXPECT_EQ(lexer.get_yycolumn(), 1);
}

TEST_F(PragmaLexerTest, TraceLinesAtLevelTwo) {
  cfg_set_switch("morva_debug_pragma", true);
  cfg_set_switch("morva_enable_hex_pragmas", true);
  msg_set_debug_level("MORVA", MSG_D_LEVEL_2);
  MSG_CAPTURE capture;
  scan("= , ; { } -name -from -to -section_id x \"q\\\"\" # hextoasciiidentifier61");
  const std::vector<std::string> expected = {"Found EQUAL",
                                             "Found Comma",
                                             "Found Semi-Colon",
                                             "Found Left Curly",
                                             "Found Right Curly",
                                             "Found Name",
                                             "Found From",
                                             "Found To",
                                             "Found Section",
                                             "Found Identifier x",
                                             "Found Quoted String \"q\\\"\"",
                                             "Found Unsupported Token #",
                                             "Found Identifier hextoasciiidentifier61",
                                             "Hex to Ascii invoked  a"};
  EXPECT_EQ(capture.debug_texts(), expected);
  for (const MSG_RECORD& r : capture.records())
    EXPECT_EQ(r.level, MSG_D_LEVEL_2);
}

TEST_F(PragmaLexerTest, NoTraceWithoutTheSwitchOrTheLevel) {
  msg_set_debug_level("MORVA", MSG_D_LEVEL_3);
  {
    MSG_CAPTURE capture;
    scan("x = y");
    EXPECT_TRUE(capture.records().empty());
  }
  cfg_set_switch("morva_debug_pragma", true);
  msg_set_debug_level("MORVA", MSG_D_LEVEL_1);
  MSG_CAPTURE capture;
  scan("x = y");
  EXPECT_TRUE(capture.records().empty());
}

TEST_F(PragmaLexerTest, TokenAsLongAsTheBufferIsScanned) {
  const std::string word(morva_yyFlexLexer::BUFFER_SIZE, 'w');
  const auto tokens = scan(word + " x");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].value, word);
  EXPECT_EQ(tokens[1].value, "x");
}

TEST_F(PragmaLexerTest, TokenLongerThanTheBufferIsAFaultToken) {
  for (const std::string& text :
       {std::string(morva_yyFlexLexer::BUFFER_SIZE + 1, 'w'),
        "\"" + std::string(morva_yyFlexLexer::BUFFER_SIZE, 'q') + "\"",
        "x" + std::string(morva_yyFlexLexer::BUFFER_SIZE + 1, ' ') + "y",
        // Far beyond what one growth of the buffer holds: refused while it is being read.
        "\"" + std::string(4 * morva_yyFlexLexer::BUFFER_SIZE, 'q')}) {
    std::list<MORVA_ASGN_TYPE> unused;
    morva_init_parser(m_table, &unused, nullptr);
    std::istringstream stream(text);
    morva_yyFlexLexer lexer(&stream);
    int code = 0;
    while ((code = lexer.yylex(nullptr)) != 0 && code != SCANNER_FAULT) {
    }
    EXPECT_EQ(token_name(code), "SCANNER_FAULT");
    EXPECT_TRUE(lexer.has_fault());
    EXPECT_EQ(lexer.fault_text(), "token longer than the scanner buffer");
    // Once faulted, the scanner stays so.
    EXPECT_EQ(token_name(lexer.yylex(nullptr)), "SCANNER_FAULT");
  }
}

// A stream buffer whose reads fail the way a broken device does: the stream goes bad.
class FAILING_BUFFER : public std::streambuf {
protected:
  int_type underflow() override { throw std::ios_base::failure("device gone"); }
};

TEST_F(PragmaLexerTest, UnreadableStreamIsAFaultTokenNotAnExit) {
  morva_init_parser(m_table, nullptr, nullptr);
  FAILING_BUFFER buffer;
  std::istream broken(&buffer);
  morva_yyFlexLexer lexer(&broken);
  EXPECT_EQ(token_name(lexer.yylex(nullptr)), "SCANNER_FAULT");
  EXPECT_EQ(lexer.fault_text(), "input in flex scanner failed");
  EXPECT_STREQ(lexer.YYText(), "");
}

} // namespace
