//------------------------------------------------------------------------------
// pragma_test_support.h
// Running the attribute scanner and parser over a string the way the elaboration context
// does, and showing tokens, records and messages as short texts for tables of cases.
//------------------------------------------------------------------------------
#pragma once

#include "morva_system_export.h"
#include "morva_test_support.h"

#include <list>
#include <string>
#include <vector>

/// One token as the scanner gave it, with the location fields after it.
struct SCANNED_TOKEN {
  int code;
  std::string value; ///< the semantic value of WORD and UNSUPPORTED, else empty
  int column;        ///< yycolumn after the token
  int prev_line;     ///< yyprev_line after the token
  int prev_column;   ///< yyprev_column after the token
};

/// What one parse gave: its status, the records (not emptied on failure, so that records
/// registered before a syntax error can be seen) and the user messages posted.
struct PARSE_RESULT {
  int status = -1;
  std::list<MORVA_ASGN_TYPE> records;
  std::vector<MSG_RECORD> messages;
};

/// Fixture: a fresh string table and the default settings catalogue for every test.
class PRAGMA_TEST : public MORVA_TEST {
protected:
  void SetUp() override;
  void TearDown() override;

  /// Scans `text` to its end (or to the first fault, which is included).
  std::vector<SCANNED_TOKEN> scan(const std::string& text);
  /// Parses `text` as the elaboration context does, placing messages at `location`.
  PARSE_RESULT parse(const std::string& text, MSG_TEXT_LOCATION_SCHEMA* location = nullptr);

  MORVA_STRING_TABLE* m_table = nullptr;
};

/// The name of a token code ("WORD", "EQUAL", ..., "END" for 0).
std::string token_name(int code);
/// Tokens as "NAME" or "NAME:value", blank-separated: "NAME_OPTION WORD:X WORD:Y".
std::string describe_tokens(const std::vector<SCANNED_TOKEN>& tokens);
/// A record as "NAME=value", followed by " -from s", " -to t", " -section_id x" when set.
std::string describe_record(const MORVA_ASGN_TYPE& record);
/// Every record, "; "-separated.
std::string describe_records(const std::list<MORVA_ASGN_TYPE>& records);
