// The attribute grammar and the registration checks: accepted and rejected statement forms,
// the records produced, the messages posted with their placement, the parser stack limit.
#include "pragma_test_support.h"

#include "acf/acf.h"

#include <memory>
#include <random>
#include <sstream>

namespace {

// Feeds attribute text to the parser and compares three results: the status, the registered
// records and the posted messages. The larger tests are tables of cases that run_cases sends
// through parse with one fixed source location; the others call parse, the scanner or
// morva_register_assignment directly to reach null arguments, suppressed messages, interned texts
// and size limits. Status 0 means the grammar accepted the text, even if a statement was dropped
// with a message; 1 is a syntax error or scanner fault, and 2 an exhausted parser stack. Direct
// calls need morva_init_parser first, because it supplies the string table, the record list and
// the location.
class PragmaParserTest : public PRAGMA_TEST {};

// A message as a test expects it: id, text, column of its location, related text.
struct EXPECTED_MESSAGE {
  // File and line are left out because run_cases checks them against the same constants for the
  // messages of its cases.
  MSG_ID id;
  std::string text;
  int column;
  std::string related;
};

// The expected form of catalogue message `message` (taken over and deleted).
EXPECTED_MESSAGE expect(MSG_POST* message, int column, const std::string& related) {
  // The id and text are copied into the result before the owner goes out of scope and deletes the
  // message, so the returned value does not depend on it.
  std::unique_ptr<MSG_POST> owned(message);
  return {owned->get_id(), owned->get_text(), column, related};
}

// Order counts: messages are compared pairwise in the order they were posted. The size assertion
// comes first because the loop indexes both vectors; when it fails it leaves only this helper, so
// the caller goes on with its next case.
void expect_messages(const std::vector<MSG_RECORD>& seen,
                     const std::vector<EXPECTED_MESSAGE>& expected, const std::string& text) {
  ASSERT_EQ(seen.size(), expected.size()) << text;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].id, expected[i].id) << text << " message " << i;
    EXPECT_EQ(seen[i].text, expected[i].text) << text << " message " << i;
    EXPECT_EQ(seen[i].column, expected[i].column) << text << " message " << i;
    EXPECT_EQ(seen[i].related, expected[i].related) << text << " message " << i;
  }
}

// The attribute stands at line 10, column 5 of top.vhd: messages found while reading are
// placed at column 5 plus the scanner's column, statement messages at column 5.
constexpr int ATTRIBUTE_LINE = 10;
constexpr int ATTRIBUTE_COLUMN = 5;

// One row of a table. Status and messages are independent: a row can expect status 0 together with
// errors, when the grammar accepted a statement that the registration checks then dropped.
struct PARSE_CASE {
  const char* text;
  int status;
  // Statements are joined by "; " with their options after the value, always as -from, -to,
  // -section_id, whatever order the text used. An empty string expects no record.
  const char* records; // registered, before any syntax error
  std::vector<EXPECTED_MESSAGE> messages;
};

// Runs each row with a location of its own. The parse function comes in as a member pointer, and a
// call through a pointer has no default arguments, so the location is passed explicitly.
void run_cases(PragmaParserTest* test, const std::vector<PARSE_CASE>& cases,
               PARSE_RESULT (PragmaParserTest::*parse)(const std::string&,
                                                       MSG_TEXT_LOCATION_SCHEMA*)) {
  for (const PARSE_CASE& c : cases) {
    MSG_TEXT_LOCATION_SCHEMA location("top.vhd", ATTRIBUTE_LINE, ATTRIBUTE_COLUMN);
    const PARSE_RESULT result = (test->*parse)(c.text, &location);
    EXPECT_EQ(result.status, c.status) << c.text;
    EXPECT_EQ(describe_records(result.records), c.records) << c.text;
    expect_messages(result.messages, c.messages, c.text);
    for (const MSG_RECORD& m : result.messages) {
      EXPECT_EQ(m.file, "top.vhd");
      EXPECT_EQ(m.line, ATTRIBUTE_LINE);
    }
  }
}

// A syntax error at the token `token` after which the scanner stood at `column`.
EXPECTED_MESSAGE parsing_error(const std::string& token, int column) {
  // The column is used twice: the message text takes the scanner's own column, while the placement
  // adds the attribute's. In "DEVICE = K1-X" the "-" is character 12, so the scanner stands at 13
  // and the message is placed at 5 + 13 = 18.
  return expect(MSG_MORVA::E::PARSING_ERROR(token, column), ATTRIBUTE_COLUMN + column, token);
}

// A message found while reading, with the scanner at `column` after token `token`.
EXPECTED_MESSAGE while_reading(MSG_POST* message, int column, const std::string& token) {
  // The scanner's column is the one just after the token. "-from a -name MAX_FANOUT 3 -from b" has
  // 34 characters, so the repeated "b" is reported with the scanner at 35 and placed at 40.
  return expect(message, ATTRIBUTE_COLUMN + column, token);
}

// A message about a whole statement, placed at the attribute.
EXPECTED_MESSAGE at_attribute(MSG_POST* message, const std::string& related) {
  // The related text varies with the check: complaints about a name or an entity assignment relate
  // to the setting's name, those about a value or a section to the value. A refused section "s" on
  // KEEP_HIERARCHY therefore expects "on" here, not "s".
  return expect(message, ATTRIBUTE_COLUMN, related);
}

struct TEST_ACCESS : PragmaParserTest {
  using PragmaParserTest::parse;
};

// Covers the long form, with options before or after -name, and the short form, with its options
// in braces. Names and listed values match in any letter case; the record shows the catalogue's
// name but keeps the value as written, unless an old-style value is converted.
TEST_F(PragmaParserTest, AcceptedForms) {
  using E = MSG_MORVA::E;
  const std::vector<PARSE_CASE> cases = {
      {"-name MAX_FANOUT 3", 0, "MAX_FANOUT=3", {}},
      {"-from a -to b -name KEEP_HIERARCHY on", 0, "KEEP_HIERARCHY=on -from a -to b", {}},
      {"-name KEEP_HIERARCHY on -from a -to b", 0, "KEEP_HIERARCHY=on -from a -to b", {}},
      {"-to b -name KEEP_HIERARCHY on -from a", 0, "KEEP_HIERARCHY=on -from a -to b", {}},
      {"-section_id s1 -name MAX_FANOUT 8", 0, "MAX_FANOUT=8 -section_id s1", {}},
      {"KEEP_HIERARCHY = off", 0, "KEEP_HIERARCHY=off", {}},
      {"{-to q} KEEP_HIERARCHY = off", 0, "KEEP_HIERARCHY=off -to q", {}},
      {"{} KEEP_HIERARCHY = off", 0, "KEEP_HIERARCHY=off", {}},
      {"{-from \"a/b\" -section_id x} RAM_STYLE = block",
       0,
       "RAM_STYLE=block -from a/b -section_id x",
       {}},
      {"-name MAX_FANOUT 1; -name LOGIC_LEVEL_LIMIT 2", 0, "MAX_FANOUT=1; LOGIC_LEVEL_LIMIT=2", {}},
      {"keep_hierarchy = ON; -name RAM_STYLE Block", 0, "KEEP_HIERARCHY=ON; RAM_STYLE=Block", {}},
      {" \n-name\tMAX_FANOUT \"-12\"\n", 0, "MAX_FANOUT=-12", {}},
      // Old-style values are recorded in their current form.
      {"-name OPTIMIZATION_GOAL normal", 0, "OPTIMIZATION_GOAL=BALANCED", {}},
      {"REGISTER_DUPLICATION = true", 0, "REGISTER_DUPLICATION=ON", {}},
      {"-name USER_NOTE \"any text -x, really\"", 0, "USER_NOTE=any text -x, really", {}},
      {"-name PARTITION_STYLE flat", 0, "PARTITION_STYLE=flat", {}},
      // Repeated options: the first value stays, the repeat is named.
      {"-from a -name MAX_FANOUT 3 -from b",
       0,
       "MAX_FANOUT=3 -from a",
       {while_reading(E::MULTI_ASGN_SOURCE("b"), 35, "b")}},
      {"-to a -to bb -name MAX_FANOUT 3",
       0,
       "MAX_FANOUT=3 -to a",
       {while_reading(E::MULTI_ASGN_TARGET("bb"), 13, "bb")}},
      {"-section_id s -section_id t -name MAX_FANOUT 3",
       0,
       "MAX_FANOUT=3 -section_id s",
       {while_reading(E::MULTI_ASGN_SECTION("t"), 28, "t")}},
      // Options are pending for one statement only.
      {"-from a -name MAX_FANOUT 3; -name MAX_FANOUT 4",
       0,
       "MAX_FANOUT=3 -from a; MAX_FANOUT=4",
       {}},
      // An option followed by an unsupported character stays unset.
      {"-name MAX_FANOUT 3 -to /",
       0,
       "MAX_FANOUT=3",
       {while_reading(E::BAD_ATTR_VALUE("/"), 25, "/")}},
  };
  run_cases(this, cases, &TEST_ACCESS::parse);
}

// These checks run on statements the grammar has already accepted, so a refused one posts its
// messages and yields no record while the status stays 0. Status 1 in the DEVICE row comes from
// the stray "-" alone.
TEST_F(PragmaParserTest, RegistrationChecks) {
  using E = MSG_MORVA::E;
  const std::vector<PARSE_CASE> cases = {
      {"-name AUTO_RAM_INFERENCE on",
       0,
       "",
       {at_attribute(MSG_MORVA::W::OBSOLETE_ATTR_NAME("AUTO_RAM_INFERENCE"),
                     "AUTO_RAM_INFERENCE")}},
      {"-name NO_SUCH_SETTING 1",
       0,
       "",
       {at_attribute(E::INVALID_ATTR_NAME("NO_SUCH_SETTING"), "NO_SUCH_SETTING")}},
      {"-name MAX_FANOUT many",
       0,
       "",
       {at_attribute(E::INVALID_ATTR_VALUE("many", "MAX_FANOUT"), "many")}},
      {"-name MAX_FANOUT \"+3\"",
       0,
       "",
       {at_attribute(E::INVALID_ATTR_VALUE("+3", "MAX_FANOUT"), "+3")}},
      {"-section_id s -name KEEP_HIERARCHY on",
       0,
       "",
       {at_attribute(E::INVALID_ATTR_SECTION("s", "KEEP_HIERARCHY"), "on")}},
      {"-name SYNTHESIS_EFFORT high",
       0,
       "",
       {at_attribute(E::INVALID_ENTITY_ASGN("SYNTHESIS_EFFORT"), "SYNTHESIS_EFFORT")}},
      // A short-form statement is registered at its last word, before the error after it.
      {"DEVICE = K1-X",
       1,
       "",
       {at_attribute(E::INVALID_ENTITY_ASGN("DEVICE"), "DEVICE"), parsing_error("-", 13)}},
      {"DEVICE = \"K1-X\"", 0, "", {at_attribute(E::INVALID_ENTITY_ASGN("DEVICE"), "DEVICE")}},
      // 985 is never refused on an entity, but its value is still checked.
      {"-name PARTITION_STYLE round",
       0,
       "",
       {at_attribute(E::INVALID_ATTR_VALUE("round", "PARTITION_STYLE"), "round")}},
      // Every check runs: one statement can post up to three errors.
      {"-section_id s -name KEEP_HIERARCHY maybe",
       0,
       "",
       {at_attribute(E::INVALID_ATTR_VALUE("maybe", "KEEP_HIERARCHY"), "maybe"),
        at_attribute(E::INVALID_ATTR_SECTION("s", "KEEP_HIERARCHY"), "maybe")}},
      {"-section_id s -name SYNTHESIS_EFFORT bogus",
       0,
       "",
       {at_attribute(E::INVALID_ATTR_VALUE("bogus", "SYNTHESIS_EFFORT"), "bogus"),
        at_attribute(E::INVALID_ATTR_SECTION("s", "SYNTHESIS_EFFORT"), "bogus"),
        at_attribute(E::INVALID_ENTITY_ASGN("SYNTHESIS_EFFORT"), "SYNTHESIS_EFFORT")}},
      // A dropped statement does not stop the others.
      {"-name NOPE 1; -name MAX_FANOUT 2",
       0,
       "MAX_FANOUT=2",
       {at_attribute(E::INVALID_ATTR_NAME("NOPE"), "NOPE")}},
  };
  run_cases(this, cases, &TEST_ACCESS::parse);
}

// A syntax error ends the parse but does not take back statements already registered:
// "KEEP_HIERARCHY = on;" keeps its record although the missing statement after the semicolon
// fails. At the end of the text the token is empty and the column is one past the last character,
// so three blanks give 4.
TEST_F(PragmaParserTest, RejectedForms) {
  using E = MSG_MORVA::E;
  const std::vector<PARSE_CASE> cases = {
      {"", 1, "", {parsing_error("", 1)}},
      {"   ", 1, "", {parsing_error("", 4)}},
      {"KEEP_HIERARCHY = on;", 1, "KEEP_HIERARCHY=on", {parsing_error("", 21)}},
      {"KEEP_HIERARCHY = on, MAX_FANOUT = 2", 1, "KEEP_HIERARCHY=on", {parsing_error(",", 21)}},
      {"-name MAX_FANOUT 3 Z", 1, "MAX_FANOUT=3", {parsing_error("Z", 21)}},
      {"-name MAX_FANOUT", 1, "", {parsing_error("", 17)}},
      {"-from a", 1, "", {parsing_error("", 8)}},
      {"{-from a -to b}", 1, "", {parsing_error("", 16)}},
      {"-name MAX_FANOUT = v", 1, "", {parsing_error("=", 19)}},
      {"MAX_FANOUT == 1", 1, "", {parsing_error("=", 14)}},
      {"MAX_FANOUT = 1 -to q", 1, "MAX_FANOUT=1", {parsing_error("-to", 19)}},
      {"-to /top/q -name MAX_FANOUT 1",
       1,
       "",
       {while_reading(E::BAD_ATTR_VALUE("/"), 6, "/"), parsing_error("top", 9)}},
      {"-name a-b 1", 1, "", {parsing_error("-", 9)}},
      // A quoted token shows its opening quote and normalized content.
      {"-name MAX_FANOUT 1 \"x \\\\\\\"y\"", 1, "MAX_FANOUT=1", {parsing_error("\"x \\\"y", 29)}},
      {"-from", 1, "", {parsing_error("", 6)}},
      {"-from -to a -name MAX_FANOUT 1", 1, "", {parsing_error("-to", 10)}},
  };
  run_cases(this, cases, &TEST_ACCESS::parse);
}

TEST_F(PragmaParserTest, HexWordInASyntaxErrorIsShownDecoded) {
  cfg_set_switch("morva_enable_hex_pragmas", true);
  MSG_TEXT_LOCATION_SCHEMA location("top.vhd", ATTRIBUTE_LINE, ATTRIBUTE_COLUMN);
  const PARSE_RESULT result = parse("-name MAX_FANOUT 1 hextoasciiidentifier612f62", &location);
  EXPECT_EQ(result.status, 1);
  // The text shows the decoded word, 61 2f 62 being "a/b", but the column counts the characters as
  // written: 19 before the word, then 20 for the prefix and 6 digits, which puts the scanner at
  // 46.
  expect_messages(result.messages, {parsing_error("a/b", 46)}, "hex");
}

// The same text must give a decoded and then a raw value within one process, which would fail if
// the switch were read once and remembered.
TEST_F(PragmaParserTest, SwitchesAreReadAtEveryParse) {
  cfg_set_switch("morva_enable_hex_pragmas", true);
  EXPECT_EQ(describe_records(parse("-name PLACEMENT_REGION hextoasciiidentifier612f62").records),
            "PLACEMENT_REGION=a/b");
  cfg_set_switch("morva_enable_hex_pragmas", false);
  EXPECT_EQ(describe_records(parse("-name PLACEMENT_REGION hextoasciiidentifier612f62").records),
            "PLACEMENT_REGION=hextoasciiidentifier612f62");
}

TEST_F(PragmaParserTest, WithoutALocationNothingIsPlaced) {
  const PARSE_RESULT result = parse("-name NOPE 1; -from a -from b -name MAX_FANOUT 1 x");
  EXPECT_EQ(result.status, 1);
  ASSERT_EQ(result.messages.size(), 3u);
  for (const MSG_RECORD& m : result.messages) {
    EXPECT_EQ(m.file, "");
    EXPECT_EQ(m.line, 0);
    EXPECT_EQ(m.column, 0);
  }
  // The order is the unknown name NOPE, the repeated -from, then the syntax error at "x".
  EXPECT_EQ(result.messages[2].id, 271004u);
}

// The comparisons are between pointers, not characters: each field must be the very address the
// string table returns for that text, so equal content in another buffer would fail.
TEST_F(PragmaParserTest, RecordsCarryInternedTextsAndNoLocation) {
  const PARSE_RESULT result = parse("-from a -to \"b c\" -section_id s -name MAX_FANOUT 3");
  ASSERT_EQ(result.records.size(), 1u);
  const MORVA_ASGN_TYPE& r = result.records.front();
  EXPECT_EQ(r.source, m_table->find_string("a", 1));
  EXPECT_EQ(r.target, m_table->find_string("b c", 3));
  EXPECT_EQ(r.section, m_table->find_string("s", 1));
  EXPECT_EQ(r.value, m_table->find_string("3", 1));
  EXPECT_EQ(r.type, acf_user_name_to_variable_type("MAX_FANOUT"));
  EXPECT_EQ(r.location, nullptr);
}

// The list starts with one default record, which must survive: the parser adds at the back and
// does not clear what the caller passes in.
TEST_F(PragmaParserTest, AppendsToWhatTheListHolds) {
  std::list<MORVA_ASGN_TYPE> list(1);
  std::istringstream stream("-name MAX_FANOUT 3");
  morva_yyFlexLexer lexer(&stream, nullptr);
  morva_init_parser(m_table, &list, nullptr);
  EXPECT_EQ(morva_yyparse(&lexer), 0);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(describe_record(list.back()), "MAX_FANOUT=3");
}

TEST_F(PragmaParserTest, ExemptCodesOnAnEntity) {
  // 219 and 985 pass the entity check even where the catalogue says no.
  ASSERT_TRUE(acf_load_catalogue_text(R"({"variables": [
      {"name": "ANYTHING", "code": 219, "values": ["ONLY"]},
      {"name": "GROUPING", "code": 985, "values": ["A", "B"], "old_values": {"OLD": "C"}},
      {"name": "GLOBAL_ONLY", "code": 5, "values": "any"}]})"));
  // "whatever" is recorded although the list allows just ONLY, so code 219 skips the value check
  // as well. Code 985 does not: "b" matches B in any case, but "old" converts to C, which is not
  // in the list, and is refused.
  const PARSE_RESULT result =
      parse("-name ANYTHING whatever; -name GROUPING b; -name GROUPING old; -name GLOBAL_ONLY x");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(describe_records(result.records), "ANYTHING=whatever; GROUPING=b");
  ASSERT_EQ(result.messages.size(), 2u);
  // A conversion to a value that is still illegal does not help.
  EXPECT_EQ(result.messages[0].id, 271002u);
  EXPECT_EQ(result.messages[1].id, 271011u);
}

// Suppression hides the message only. The obsolete setting is still dropped, so the caller gets
// status 0 with neither a record nor a message.
TEST_F(PragmaParserTest, SuppressedObsoleteWarningShowsNothing) {
  MSG_INDEX::get_default_index().set_suppressed(271001, true);
  const PARSE_RESULT result = parse("-name OPTIMIZE_FOR speed");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.records.empty());
  EXPECT_TRUE(result.messages.empty());
}

TEST_F(PragmaParserTest, RegisterAssignmentDirectly) {
  std::list<MORVA_ASGN_TYPE> list;
  morva_init_parser(m_table, &list, nullptr);
  MSG_CAPTURE capture;
  morva_register_assignment(nullptr, "1");
  // A null name is reported and adds no record, whereas this call adds one.
  morva_register_assignment("MAX_FANOUT", nullptr); // a null value passes and stays null
  EXPECT_EQ(describe_records(list), "MAX_FANOUT=(null)");
  ASSERT_EQ(capture.user_messages().size(), 1u);
  EXPECT_EQ(capture.user_messages()[0].id, 271000u);
  // Without a list the checks still run.
  morva_init_parser(m_table, nullptr, nullptr);
  morva_register_assignment("MAX_FANOUT", "x");
  // The capture still holds the message for the null name, so the refused value "x" makes two.
  EXPECT_EQ(capture.user_messages().size(), 2u);
}

TEST_F(PragmaParserTest, NullStringTableIsInternalError) {
  std::list<MORVA_ASGN_TYPE> list;
  EXPECT_INTERNAL_ERROR(morva_init_parser(nullptr, &list, nullptr), "string_table != 0");
}

TEST_F(PragmaParserTest, ParserNeedsTheAttributeScanner) {
  morva_init_parser(m_table, nullptr, nullptr);
  // A dynamic_cast of a null pointer gives null, so a missing scanner fails the same check as a
  // scanner of another type.
  EXPECT_INTERNAL_ERROR(morva_yyparse(nullptr), "dynamic_cast<morva_yyFlexLexer*>(lexer) != NULL");
}

// Each "-to /" needs no blank after it, because "/" cannot be part of a word. The unsupported "/"
// posts one message and leaves the target unset, so later repeats are not reported as duplicates
// and the message count equals `count`.
std::string options(int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += "-to /";
  return text;
}

// 19000 options still fit below the stack limit, while the 20000 of
// StackBeyondItsLimitFailsWithTwo do not. A change to the limit or to how the grammar collects
// options can move either test across it.
TEST_F(PragmaParserTest, LongOptionListsGrowTheStack) {
  const PARSE_RESULT result = parse(options(19000) + " -name MAX_FANOUT 1");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(describe_records(result.records), "MAX_FANOUT=1");
  EXPECT_EQ(result.messages.size(), 19000u);
}

TEST_F(PragmaParserTest, InternalErrorThroughAGrownStackLeavesNothingBehind) {
  // The odd hex digit count is an internal error; thrown through the parser, it must not
  // leak the grown stack (the sanitizer build checks for leaks).
  cfg_set_switch("morva_enable_hex_pragmas", true);
  // The digits 612 decode 61 to "a" and leave 2 without a partner. The 1000 options before it make
  // the stack grow before the error is thrown.
  EXPECT_INTERNAL_ERROR(parse(options(1000) + " -name USER_NOTE hextoasciiidentifier612"),
                        "*src != 0");
  cfg_set_switch("morva_enable_hex_pragmas", false);
  // A plain parse afterwards shows that the unwound one left no state that disturbs the next.
  EXPECT_EQ(parse("-name MAX_FANOUT 2").status, 0);
}

TEST_F(PragmaParserTest, StackBeyondItsLimitFailsWithTwo) {
  const PARSE_RESULT result = parse(options(20000) + " -name MAX_FANOUT 1");
  EXPECT_EQ(result.status, 2);
  // Guards back(), which is undefined on an empty vector. The last message is the same parsing
  // error id as for a syntax error, so only the status tells the two apart.
  ASSERT_FALSE(result.messages.empty());
  EXPECT_EQ(result.messages.back().id, 271004u);
}

// One character more than the buffer holds makes the scanner give up, yet the message still
// carries the whole word. 36 characters precede it, so it starts at column 37 and the scanner
// stands at 37 plus its length. The statement before it stays registered.
TEST_F(PragmaParserTest, ScannerFaultIsAParsingError) {
  const std::string word(morva_yyFlexLexer::BUFFER_SIZE + 1, 'w');
  const PARSE_RESULT result = parse("-name MAX_FANOUT 1; -name USER_NOTE " + word);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(describe_records(result.records), "MAX_FANOUT=1");
  ASSERT_EQ(result.messages.size(), 1u);
  EXPECT_EQ(result.messages[0].id, 271004u);
  EXPECT_EQ(
      result.messages[0].text,
      expect(MSG_MORVA::E::PARSING_ERROR(word, 37 + static_cast<int>(word.size())), 0, "").text);
}

TEST_F(PragmaParserTest, OneMegabyteAttribute) {
  const std::string statement = "-from \"u1/q[3]\" -to top|u2:d -name MAX_FANOUT 12;";
  std::string text;
  while (text.size() < (1u << 20))
    text += statement;
  text += "KEEP_HIERARCHY = on";
  const PARSE_RESULT result = parse(text);
  EXPECT_EQ(result.status, 0);
  // The loop stops at the first size of at least 1048576. A statement has 49 characters, and
  // 1048576 / 49 rounds down to 21399, so 21400 copies are appended and the final KEEP_HIERARCHY
  // makes 21401. The + 2 holds only while the statement's length does not divide the megabyte
  // evenly.
  EXPECT_EQ(result.records.size(), (1u << 20) / statement.size() + 2);
  EXPECT_TRUE(result.messages.empty());

  // A megabyte in one unterminated quote, then a megabyte of one word.
  const PARSE_RESULT junk = parse("\"" + std::string(1u << 20, 'x'));
  EXPECT_EQ(junk.status, 1);
  ASSERT_EQ(junk.messages.size(), 1u);
  EXPECT_EQ(junk.messages[0].id, 271004u);
}

TEST_F(PragmaParserTest, RandomBytes) {
  // The standard fixes the sequence of mt19937 for a given seed, so a failing round number leads
  // to the same bytes on every platform. Changing the seed or the order of the draws changes every
  // later text.
  std::mt19937 random(20240611);
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 199 and the bytes include NUL. Such texts are far too short to reach
    // the stack limit, so status 2 counts as a failure.
    std::string text(random() % 200, '\0');
    for (char& c : text)
      c = static_cast<char>(random() % 256);
    const PARSE_RESULT result = parse(text);
    ASSERT_TRUE(result.status == 0 || result.status == 1) << round;
    if (result.status != 0) {
      ASSERT_FALSE(result.messages.empty());
      EXPECT_EQ(result.messages.back().id, 271004u);
    }
  }
}

} // namespace
