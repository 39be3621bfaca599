// One scanner restarted text after text scans each exactly as a new scanner would: tokens,
// values, locations and faults, also after a fault, a grown buffer or an internal error that
// unwound a scan.
#include "pragma_test_support.h"

#include "morva_pragma_parser.hh"

#include <sstream>
#include <string>
#include <vector>

namespace {

class PragmaScannerReuseTest : public PRAGMA_TEST {
protected:
  // Every token with its location fields, then the fault state, as one text.
  static std::string describe_scan(morva_yyFlexLexer& lexer) {
    std::ostringstream out;
    for (;;) {
      const char* value = nullptr;
      const int code = lexer.yylex(&value);
      out << token_name(code) << ':' << (value ? value : "") << '@' << lexer.get_yycolumn() << ','
          << lexer.get_yyprev_line() << ',' << lexer.get_yyprev_column() << ' ';
      if (code == 0 || code == SCANNER_FAULT)
        break;
    }
    out << (lexer.has_fault() ? "fault: " + lexer.fault_text() : "no fault");
    return out.str();
  }

  std::string scan_new(const std::string& text) {
    std::istringstream stream(text);
    morva_yyFlexLexer lexer(&stream);
    return describe_scan(lexer);
  }

  std::string scan_again(morva_yyFlexLexer& lexer, const std::string& text) {
    lexer.restart(text.data(), text.size());
    return describe_scan(lexer);
  }
};

// Texts in an order that leaves each scan with something the next must not inherit.
std::vector<std::string> varied_texts() {
  const int buffer = morva_yyFlexLexer::BUFFER_SIZE;
  return {
      "-name X Y",
      "a\nb = \"c\\\nd\" ;\n e",           // lines and a token spanning a newline
      std::string(buffer + 1, 'w') + " x", // a fault with the token kept
      "x = y",
      std::string(buffer - 2, ' ') + "ab cd", // a token across a buffer refill
      "\"" + std::string(4 * buffer, 'q'),    // a fault while the buffer grows, then refused
      "{-to q} MAX_FANOUT = 4",
      std::string(buffer + buffer / 2, 'v'), // the buffer grows and the long token is refused
      "",
      "\"abc",
      std::string("a\0b", 3), // an embedded NUL stays in the input
      "-from a -to b -name X on",
  };
}

TEST_F(PragmaScannerReuseTest, RestartedScannerScansEachTextAsANewScannerDoes) {
  std::list<MORVA_ASGN_TYPE> unused;
  morva_init_parser(m_table, &unused, nullptr);
  morva_yyFlexLexer reused;
  for (const std::string& text : varied_texts())
    EXPECT_EQ(scan_again(reused, text), scan_new(text)) << "text of " << text.size() << " bytes";
}

TEST_F(PragmaScannerReuseTest, NewScannerWithoutTextIsAtTheEnd) {
  morva_yyFlexLexer lexer;
  EXPECT_EQ(lexer.yylex(nullptr), 0);
  EXPECT_FALSE(lexer.has_fault());
}

TEST_F(PragmaScannerReuseTest, RestartAfterAnInternalErrorUnwoundTheScan) {
  std::list<MORVA_ASGN_TYPE> unused;
  morva_init_parser(m_table, &unused, nullptr);
  cfg_set_switch("morva_enable_hex_pragmas", true);
  morva_init_parser(m_table, &unused, nullptr);
  morva_yyFlexLexer reused;
  EXPECT_INTERNAL_ERROR(scan_again(reused, "a b hextoasciiidentifier6 c d"), "*src != 0");
  for (const char* text : {"x = y", "hextoasciiidentifier612d62 q", "a\n\"b\""})
    EXPECT_EQ(scan_again(reused, text), scan_new(text)) << text;
}

TEST_F(PragmaScannerReuseTest, TheCopyIsScannedNotTheCallersText) {
  std::list<MORVA_ASGN_TYPE> unused;
  morva_init_parser(m_table, &unused, nullptr);
  morva_yyFlexLexer lexer;
  std::string text = "abc def";
  lexer.restart(text.data(), text.size());
  text.assign("xyz uvw");
  const char* value = nullptr;
  ASSERT_EQ(lexer.yylex(&value), WORD);
  EXPECT_STREQ(value, "abc");
}

} // namespace
