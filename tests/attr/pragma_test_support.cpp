/*
 * Runs the attribute scanner and parser over strings held in memory and renders tokens and records
 * as one-line texts for tests to compare. Both entry points call morva_init_parser before the
 * first token is read, giving it the fixture's string table and a list for records. That table
 * lives from SetUp to TearDown, so the scans and parses of one test share it. The describe
 * functions only read what scan and parse returned.
 */
#include "pragma_test_support.h"

#include "acf/acf.h"
#include "morva_pragma_parser.hh"

#include <memory>
#include <sstream>

void PRAGMA_TEST::SetUp() {
  MORVA_TEST::SetUp();
  acf_reset_default_catalogue();
  m_table = new MORVA_STRING_TABLE();
}

void PRAGMA_TEST::TearDown() {
  delete m_table;
  acf_reset_default_catalogue();
  MORVA_TEST::TearDown();
}

std::vector<SCANNED_TOKEN> PRAGMA_TEST::scan(const std::string& text) {
  std::list<MORVA_ASGN_TYPE> unused;
  morva_init_parser(m_table, &unused, nullptr);
  std::istringstream stream(text);
  morva_yyFlexLexer lexer(&stream, nullptr);
  std::vector<SCANNED_TOKEN> tokens;
  for (;;) {
    // Reset on each turn so that a token for which yylex sets no value cannot show the previous
    // token's.
    const char* value = nullptr;
    const int code = lexer.yylex(&value);
    if (code == 0)
      break;
    tokens.push_back({code, value ? value : "", lexer.get_yycolumn(), lexer.get_yyprev_line(),
                      lexer.get_yyprev_column()});
    if (code == SCANNER_FAULT)
      break;
  }
  return tokens;
}

PARSE_RESULT PRAGMA_TEST::parse(const std::string& text, MSG_TEXT_LOCATION_SCHEMA* location) {
  PARSE_RESULT result;
  MSG_CAPTURE capture;
  const std::string copy(text);
  std::istringstream stream(copy);
  auto lexer = std::make_unique<morva_yyFlexLexer>(&stream, nullptr);
  morva_init_parser(m_table, &result.records, location);
  result.status = morva_yyparse(lexer.get());
  // The lexer is destroyed before the capture is read, so a message posted during its destruction
  // would be in the result too.
  lexer.reset();
  result.messages = capture.user_messages();
  return result;
}

std::string token_name(int code) {
  switch (code) {
  case 0:
    return "END";
  case EQUAL:
    return "EQUAL";
  case COMMA:
    return "COMMA";
  case SEMICOLON:
    return "SEMICOLON";
  case LEFT_CURLY:
    return "LEFT_CURLY";
  case RIGHT_CURLY:
    return "RIGHT_CURLY";
  case NAME_OPTION:
    return "NAME_OPTION";
  case FROM_OPTION:
    return "FROM_OPTION";
  case TO_OPTION:
    return "TO_OPTION";
  case SECTION_OPTION:
    return "SECTION_OPTION";
  case WORD:
    return "WORD";
  case UNSUPPORTED:
    return "UNSUPPORTED";
  case SCANNER_FAULT:
    return "SCANNER_FAULT";
  default:
    return "?" + std::to_string(code);
  }
}

std::string describe_tokens(const std::vector<SCANNED_TOKEN>& tokens) {
  std::string out;
  for (const SCANNED_TOKEN& t : tokens) {
    if (!out.empty())
      out += ' ';
    out += token_name(t.code);
    // Other kinds print their name alone, so a WORD with value X followed by a COMMA gives "WORD:X
    // COMMA".
    if (t.code == WORD || t.code == UNSUPPORTED)
      out += ":" + t.value;
  }
  return out;
}

std::string describe_record(const MORVA_ASGN_TYPE& record) {
  const char* name = acf_get_variable_user_name(record.type);
  // A null pointer is replaced by a text first, because building a std::string from null is
  // undefined.
  std::string out = std::string(name ? name : "?") + "=" + (record.value ? record.value : "(null)");
  if (record.source)
    out += std::string(" -from ") + record.source;
  if (record.target)
    out += std::string(" -to ") + record.target;
  if (record.section)
    out += std::string(" -section_id ") + record.section;
  return out;
}

std::string describe_records(const std::list<MORVA_ASGN_TYPE>& records) {
  std::string out;
  for (const MORVA_ASGN_TYPE& r : records)
    out += (out.empty() ? "" : "; ") + describe_record(r);
  return out;
}
