//------------------------------------------------------------------------------
// report_test.cpp
// Printing a run: the compilers' text form, quiet mode, the JSON document's shape.
//------------------------------------------------------------------------------
#include "morva_attr_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Checks the tallies, the text form and the JSON form of a run that is put together by hand, so no
// source is read and no attribute is checked here. The sample run has one input with an accepted
// result, a rejected one and a reader's note; tests that need other data change their own copy
// before printing. Text is compared as a string, while JSON is parsed back and compared by value,
// so key order and spacing do not matter there. Indexes such as results[1] rely on the accepted
// result standing first.
MSG_RECORD record(MSG_ID id, MSG_POST_TYPE type, const std::string& text, int column) {
  MSG_RECORD record;
  record.id = id;
  record.type = type;
  record.text = text;
  record.symbol = type == MSG_POST_TYPE_ERROR ? "EMORVA_TEST" : "WMORVA_TEST";
  record.file = "top.v";
  record.line = 3;
  record.column = column;
  return record;
}

// One file with an accepted entity attribute, a rejected instance attribute and a note.
MORVA_ATTR_RUN sample_run() {
  MORVA_ATTR_RESULT good;
  // The members are given by position: the empty sixth and eighth are the instance and the module
  // type, which the JSON test expects as null. The seventh is the attribute's text.
  good.site = {"top.v", 2, 24, MORVA_ATTR_KIND::ENTITY, "top", "", "-name X on -to q", "", {}};
  good.accepted = true;
  // The three optional members at the end are source, target and section, in that order. Here only
  // the target is set, which prints as "-to q"; the next assignment sets the other two and prints
  // "-from a -section_id s1".
  good.assignments.push_back({"X", 1003, "on", std::nullopt, "q", std::nullopt});
  good.assignments.push_back({"NOTE", 219, "two words", "a", std::nullopt, "s1"});
  good.messages.push_back(record(271001, MSG_POST_TYPE_WARNING, "Ignored obsolete", 24));

  MORVA_ATTR_RESULT bad;
  bad.site = {"top.v", 3, 10, MORVA_ATTR_KIND::INSTANCE, "top", "u1", "X =", "", {}};
  bad.accepted = false;
  bad.messages.push_back(record(271004, MSG_POST_TYPE_ERROR, "parsing error", 14));

  MORVA_ATTR_INPUT_RESULT input;
  // The note belongs to the input, not to a result. It adds to the warning count but not to the
  // attribute count.
  input.notes.push_back({"top.v", 7, 4, "unterminated string literal"});
  input.results = {good, bad};
  MORVA_ATTR_RUN run;
  run.inputs.push_back(input);
  return run;
}

std::string text_of(const MORVA_ATTR_RUN& run, bool quiet) {
  std::ostringstream out;
  morva_attr_print_text(out, run, quiet);
  return out.str();
}

// parse throws on malformed output, so a test that calls this also fails when the printer writes
// something that is not valid JSON.
nlohmann::json json_of(const MORVA_ATTR_RUN& run) {
  std::ostringstream out;
  morva_attr_print_json(out, run);
  return nlohmann::json::parse(out.str());
}

//------------------------------------------------------------------------------
// Tallies
//------------------------------------------------------------------------------

TEST(RunTallies, CountMessagesNotesAndAcceptedAttributes) {
  MORVA_ATTR_RUN run = sample_run();
  EXPECT_EQ(run.attribute_count(), 2);
  EXPECT_EQ(run.accepted_count(), 1);
  EXPECT_EQ(run.error_count(), 1);
  EXPECT_EQ(run.warning_count(), 2); // the obsolete-name warning and the reader's note
  EXPECT_FALSE(run.clean());
  EXPECT_TRUE(MORVA_ATTR_RUN().clean());
}

// Acceptance counts by itself: clean() cannot be worked out from error_count() alone, since a
// result may be rejected with no message to explain it.
TEST(RunTallies, RejectedAttributeWithoutErrorIsNotClean) {
  MORVA_ATTR_RUN run;
  run.inputs.emplace_back();
  run.inputs[0].results.emplace_back(); // accepted is false, no message
  EXPECT_EQ(run.error_count(), 0);
  EXPECT_FALSE(run.clean());
}

//------------------------------------------------------------------------------
// Text
//------------------------------------------------------------------------------

// In source order: the reader's note on line 7 comes after the attributes of lines 2 and 3.
TEST(TextReport, MessagesThenAssignmentsThenSummary) {
  // The "note:" lines tell where the attribute is attached and are not counted, so the summary has
  // 2 warnings: the obsolete name and the unterminated string. A count of one takes the singular,
  // "1 error".
  EXPECT_EQ(text_of(sample_run(), false),
            "top.v:3:24: warning: Ignored obsolete [271001]\n"
            "top.v:2:24: note: the attribute is on module top\n"
            "top.v:2:24: accepted: X = on -to q (on module top)\n"
            "top.v:2:24: accepted: NOTE = \"two words\" -from a -section_id s1 (on module top)\n"
            "top.v:3:14: error: parsing error [271004]\n"
            "top.v:3:10: note: the attribute is on instance u1 in module top\n"
            "top.v:7:4: warning: unterminated string literal\n"
            "2 attributes checked: 1 accepted, 1 rejected; 1 error, 2 warnings\n");
}

TEST(TextReport, QuietPrintsOnlyMessages) {
  std::string text = text_of(sample_run(), true);
  EXPECT_THAT(text, HasSubstr("error: parsing error [271004]"));
  EXPECT_THAT(text, HasSubstr("warning: unterminated string literal"));
  // "accepted" occurs in the assignment lines and in the summary, "checked" in the summary alone,
  // so these two checks cover both kinds of line that quiet mode drops.
  EXPECT_THAT(text, Not(HasSubstr("accepted")));
  EXPECT_THAT(text, Not(HasSubstr("checked")));
}

TEST(TextReport, EmptyRunStillSummarizes) {
  EXPECT_EQ(text_of(MORVA_ATTR_RUN(), false),
            "0 attributes checked: 0 accepted, 0 rejected; 0 errors, 0 warnings\n");
}

// A blank, a semicolon, a quote, a backslash or an empty value brings quotes, and inside them
// quotes and backslashes are escaped: c:\x becomes "c:\\x". A slash does not, so /top/q stays
// bare. A missing value differs from an empty one: it leaves nothing after "= ", where the empty
// one prints a pair of quotes. The source is quoted by the same rule, as "s r" shows.
TEST(AssignmentText, QuotesValuesThatAreNotOneWord) {
  struct {
    MORVA_ATTR_ASSIGNMENT assignment;
    const char* text;
  } cases[] = {
      {{"A", 1, "on", {}, {}, {}}, "A = on"},
      {{"A", 1, "", {}, {}, {}}, "A = \"\""},
      {{"A", 1, "say \"hi\"", {}, {}, {}}, "A = \"say \\\"hi\\\"\""},
      {{"A", 1, "a;b", {}, {}, {}}, "A = \"a;b\""},
      {{"A", 1, "c:\\x", {}, {}, {}}, "A = \"c:\\\\x\""},
      {{"A", 1, std::nullopt, {}, {}, {}}, "A = "},
      {{"A", 1, "1", "s r", "/top/q", "x"}, "A = 1 -from \"s r\" -to /top/q -section_id x"},
  };
  for (const auto& row : cases)
    EXPECT_EQ(morva_attr_format_assignment(row.assignment), row.text);
}

//------------------------------------------------------------------------------
// JSON
//------------------------------------------------------------------------------

TEST(JsonReport, DocumentHasTheDocumentedShape) {
  nlohmann::json document = json_of(sample_run());
  EXPECT_EQ(document["errors"], 1);
  EXPECT_EQ(document["warnings"], 2);
  // ASSERT stops the test here if the count is wrong, because indexing a missing element through
  // the const references below would be undefined.
  ASSERT_EQ(document["attributes"].size(), 2u);

  const nlohmann::json& good = document["attributes"][0];
  EXPECT_EQ(good["file"], "top.v");
  EXPECT_EQ(good["line"], 2);
  EXPECT_EQ(good["column"], 24);
  EXPECT_EQ(good["kind"], "entity");
  EXPECT_TRUE(good["instance"].is_null());
  EXPECT_EQ(good["text"], "-name X on -to q");
  EXPECT_EQ(good["accepted"], true);
  ASSERT_EQ(good["assignments"].size(), 2u);
  // Comparing the whole object also catches extra and missing keys: an unset source or section
  // must be written as null, not left out.
  EXPECT_EQ(good["assignments"][0], nlohmann::json({{"name", "X"},
                                                    {"code", 1003},
                                                    {"value", "on"},
                                                    {"source", nullptr},
                                                    {"target", "q"},
                                                    {"section", nullptr}}));
  // The empty array is spelled out because plain braces would make a null, and a message without
  // notes is expected to have an array.
  EXPECT_EQ(good["messages"][0], nlohmann::json({{"id", 271001},
                                                 {"severity", "warning"},
                                                 {"symbol", "WMORVA_TEST"},
                                                 {"text", "Ignored obsolete"},
                                                 {"file", "top.v"},
                                                 {"line", 3},
                                                 {"column", 24},
                                                 {"notes", nlohmann::json::array()}}));
  EXPECT_EQ(good["module"], "top");
  EXPECT_TRUE(good["module_type"].is_null());

  const nlohmann::json& bad = document["attributes"][1];
  EXPECT_EQ(bad["kind"], "instance");
  EXPECT_EQ(bad["instance"], "u1");
  EXPECT_EQ(bad["module"], "top");
  EXPECT_EQ(bad["accepted"], false);
  // empty() is also true for null, so the type is checked first.
  EXPECT_TRUE(bad["assignments"].is_array());
  EXPECT_TRUE(bad["assignments"].empty());
  EXPECT_EQ(bad["messages"][0]["severity"], "error");

  EXPECT_EQ(document["notes"][0], nlohmann::json({{"file", "top.v"},
                                                  {"line", 7},
                                                  {"column", 4},
                                                  {"text", "unterminated string literal"}}));
}

// Empty strings and zero positions stand for "unknown" in a message and must come out as null, not
// as "" or 0.
TEST(JsonReport, MessageWithoutLocationHasNulls) {
  MORVA_ATTR_RUN run = sample_run();
  MSG_RECORD& message = run.inputs[0].results[1].messages[0];
  message.file.clear();
  message.line = 0;
  message.column = 0;
  message.symbol.clear();
  nlohmann::json document = json_of(run);
  const nlohmann::json& json = document["attributes"][1]["messages"][0];
  EXPECT_TRUE(json["file"].is_null());
  EXPECT_TRUE(json["line"].is_null());
  EXPECT_TRUE(json["column"].is_null());
  EXPECT_TRUE(json["symbol"].is_null());
}

TEST(JsonReport, BytesThatAreNotUtf8AreReplaced) {
  MORVA_ATTR_RUN run = sample_run();
  // Each bad byte becomes U+FFFD, the bytes EF BF BD. E9 would open a three-byte sequence, but a
  // blank follows, so E9 alone is replaced and the blank is kept. The value below is a lead byte
  // cut off by the end of the string.
  run.inputs[0].results[0].site.text = "caf\xe9 \xff";
  run.inputs[0].results[0].assignments[0].value = std::string("\xc3");
  nlohmann::json document = json_of(run);
  EXPECT_EQ(document["attributes"][0]["text"], "caf\xef\xbf\xbd \xef\xbf\xbd");
  EXPECT_EQ(document["attributes"][0]["assignments"][0]["value"], "\xef\xbf\xbd");
}

// Notes beyond what is held in memory go through a temporary file and come back whole and
// in order after the attributes.
TEST(JsonReport, ManyNotesComeBackWholeAndInOrder) {
  MORVA_ATTR_RUN run = sample_run();
  MORVA_ATTR_INPUT_RESULT& input = run.inputs[0];
  // The sample's own note has to go, or the count and the indexes below would be off by one.
  input.notes.clear();
  for (int i = 0; i < 30000; ++i)
    input.notes.push_back({"top.v", 100 + i, 1, "note number " + std::to_string(i) + " of many"});
  nlohmann::json document = json_of(run);
  ASSERT_EQ(document["notes"].size(), 30000u);
  EXPECT_EQ(document["notes"][0]["line"], 100);
  EXPECT_EQ(document["notes"][29999]["text"], "note number 29999 of many");
  EXPECT_EQ(document["attributes"].size(), 2u);
  // The 30000 notes count as warnings together with the one warning message of the accepted
  // attribute.
  EXPECT_EQ(document["warnings"], 30001);
}

TEST(JsonReport, EmptyRunIsAValidDocument) {
  nlohmann::json document = json_of(MORVA_ATTR_RUN());
  EXPECT_TRUE(document["attributes"].is_array());
  EXPECT_TRUE(document["attributes"].empty());
  EXPECT_EQ(document["errors"], 0);
  EXPECT_EQ(document["warnings"], 0);
}

} // namespace
