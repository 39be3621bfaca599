//------------------------------------------------------------------------------
// json_out_test.cpp
// The JSON writer: the layout of nlohmann's dump, escapes, and bytes that are not UTF-8.
//------------------------------------------------------------------------------
#include "morva_attr_json_out.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Compares the text that MORVA_ATTR_JSON_OUT writes into a caller's string, byte for byte, with
// nlohmann's dump of the same document or with a literal. Calls chain and follow the document's
// order: inside an object a key goes before its value, inside an array values follow one another,
// and each begin is closed by its own end. The sample built here mixes empty containers, scalars
// and an object nested in an array.
void write_sample(MORVA_ATTR_JSON_OUT& json) {
  json.begin_object();
  json.key("a").value(1);
  json.key("empty").begin_array().end_array();
  json.key("none").begin_object().end_object();
  json.key("list").begin_array().value("x").null().value(true).begin_object();
  json.key("k").value(-7LL);
  json.end_object().end_array();
  json.key("t").value(false);
  json.end_object();
}

TEST(JsonOut, LaysOutAsTheLibraryDumps) {
  // The ordered type keeps the keys as listed, where plain json would sort them. The empty
  // containers are spelled out because bare braces could not tell an array from an object.
  nlohmann::ordered_json expected = {{"a", 1},
                                     {"empty", nlohmann::json::array()},
                                     {"none", nlohmann::json::object()},
                                     {"list", {"x", nullptr, true, {{"k", -7}}}},
                                     {"t", false}};
  for (int indent : {-1, 2, 4}) {
    std::string out;
    MORVA_ATTR_JSON_OUT json(out, indent);
    write_sample(json);
    EXPECT_EQ(out, expected.dump(indent)) << indent;
  }
}

TEST(JsonOut, EscapesAndReplacesBytesThatAreNotUtf8) {
  // Each invalid byte in these rows becomes one U+FFFD (ef bf bd): the overlong pair gives two,
  // the three-byte surrogate three. A valid sequence passes through unescaped.
  struct {
    std::string text;
    std::string json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"q\"b\\", "\"q\\\"b\\\\\""},
      {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
      {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
       "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
      {"caf\xe9", "\"caf\xef\xbf\xbd\""},
      {"\xc3", "\"\xef\xbf\xbd\""},
      {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},                 // overlong
      {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""}, // surrogate
      {"\xff", "\"\xef\xbf\xbd\""},
      {"", "\"\""},
      {"ab\"cd\nef", "\"ab\\\"cd\\nef\""},              // plain runs around escapes
      {"x\x7fy\xc3\xa9z\\", "\"x\x7fy\xc3\xa9z\\\\\""}, // DEL stays as it is
  };
  for (const auto& row : cases) {
    std::string out;
    MORVA_ATTR_JSON_OUT::append_string(out, row.text);
    EXPECT_EQ(out, row.json);
    EXPECT_TRUE(nlohmann::json::accept(out));
  }
}

// Keys that need escapes, texts too long to go out in one short piece and indentation
// deeper than the writer's table of blanks take the long ways; the layout stays the dump's.
TEST(JsonOut, EscapedKeysLongTextsAndDeepIndentationLayOutAsTheLibraryDumps) {
  std::string long_text(300, 'a');
  std::string long_key(200, 'k');
  nlohmann::ordered_json deep = {{"leaf", long_text}};
  // Each round wraps the value so far, so level 0 ends up innermost; the writer below therefore
  // closes its arrays counting up from 0. At indent 8 the leaf stands 14 levels deep, behind 112
  // blanks.
  for (int level = 0; level < 12; ++level)
    deep = nlohmann::ordered_json::array({deep, level});
  nlohmann::ordered_json expected = {{"q\"k\n", 1}, {long_key, long_text}, {"deep", deep}};
  for (int indent : {-1, 2, 8}) {
    std::string out;
    MORVA_ATTR_JSON_OUT json(out, indent);
    json.begin_object();
    json.key("q\"k\n").value(1);
    json.key(long_key).value(long_text);
    json.key("deep");
    for (int level = 0; level < 12; ++level)
      json.begin_array();
    json.begin_object().key("leaf").value(long_text).end_object();
    for (int level = 0; level < 12; ++level)
      json.value(level).end_array();
    json.end_object();
    EXPECT_EQ(out, expected.dump(indent)) << indent;
  }
}

TEST(JsonOut, OneWriterWritesValueAfterValue) {
  std::string out;
  MORVA_ATTR_JSON_OUT json(out, 2, 2);
  std::string first;
  for (int round = 0; round < 2; ++round) {
    // Only the string is emptied; the writer itself must be back at its starting state once the
    // outer object is closed.
    out.clear();
    json.begin_object().key("x").begin_array().value(1).value("y").end_array().end_object();
    if (round == 0)
      first = out;
  }
  // Starting at depth 2 with indent 2, the key gets 6 blanks, the elements 8 and the closing brace
  // 4. The opening brace gets none, so it can follow text already on the line.
  EXPECT_EQ(first, "{\n      \"x\": [\n        1,\n        \"y\"\n      ]\n    }");
  EXPECT_EQ(out, first);
}

TEST(JsonOut, StartsAtTheGivenDepth) {
  std::string out;
  MORVA_ATTR_JSON_OUT json(out, 2, 2);
  json.begin_object().key("x").value(1).end_object();
  EXPECT_EQ(out, "{\n      \"x\": 1\n    }");
}

} // namespace
