//------------------------------------------------------------------------------
// sarif_test.cpp
// The SARIF log: rules from the library's catalogue, results with locations and related
// locations, artifact URIs.
//------------------------------------------------------------------------------
#include "morva_attr_checker.h"
#include "morva_attr_sarif.h"

#include "morva_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace {

using ::testing::HasSubstr;

// Turns runs into a SARIF log and parses it back to check the rules, results and locations in it.
// Hand-built sites go through the real checker in checked(), and log_of() writes the resulting run
// and returns the JSON, so these tests depend on the checker's messages as well as on the writer.
// Runs that need no checking, such as an empty one or one with just a reader's note, go straight
// to log_of(). The URI and column conversions are tested by direct calls, without the fixture.
class MorvaAttrSarif : public MORVA_TEST {
protected:
  nlohmann::json log_of(const MORVA_ATTR_RUN& run) {
    std::ostringstream out;
    morva_attr_write_run(*morva_attr_sarif_writer(out, "1.2.3"), run);
    return nlohmann::json::parse(out.str());
  }

  // One checker handles the sites in turn and the results keep their order, so with one message
  // per site, results[i] in the log belongs to sites[i].
  MORVA_ATTR_RUN checked(const std::vector<MORVA_ATTR_SITE>& sites) {
    MORVA_ATTR_CHECKER checker;
    MORVA_ATTR_RUN run;
    run.inputs.emplace_back();
    for (const MORVA_ATTR_SITE& site : sites)
      run.inputs[0].results.push_back(checker.check(site));
    return run;
  }
};

MORVA_ATTR_SITE site(const std::string& text, int line) {
  MORVA_ATTR_SITE site;
  // The blank in the name is there for the URI check, which expects it as %20.
  site.file = "rtl/top level.v";
  site.line = line;
  site.column = 24;
  site.kind = MORVA_ATTR_KIND::INSTANCE;
  site.entity = "top";
  site.instance = "u_rx";
  site.module_type = "uart_rx";
  site.text = text;
  // A place in another file, so that a related location can be told from the result's own.
  site.related.push_back({{"rtl/defs.vh", 3, 9}, "in expansion of macro `RAM"});
  return site;
}

TEST_F(MorvaAttrSarif, OneRulePerMessageIdWithItsCatalogueText) {
  // The run is empty, yet the rules must be there: they come from the catalogue, not from the
  // messages that occurred.
  nlohmann::json log = log_of(MORVA_ATTR_RUN());
  EXPECT_EQ(log["version"], "2.1.0");
  const nlohmann::json& driver = log["runs"][0]["tool"]["driver"];
  EXPECT_EQ(driver["name"], "morva-attr");
  EXPECT_EQ(driver["version"], "1.2.3");
  const nlohmann::json& rules = driver["rules"];
  ASSERT_EQ(rules.size(), 16u); // 271000 to 271013, the reader's and the internal error
  // Rules stand in id order from 271000, so the index is the id less 271000: 271002 is at 2.
  EXPECT_EQ(rules[2]["id"], "271002");
  EXPECT_EQ(rules[2]["name"], "InvalidAttrValue");
  EXPECT_THAT(rules[2]["shortDescription"]["text"].get<std::string>(),
              HasSubstr("Attribute value \"<value>\" for attribute \"<name>\" is illegal"));
  EXPECT_EQ(rules[1]["defaultConfiguration"]["level"], "warning");
  EXPECT_EQ(rules[0]["defaultConfiguration"]["level"], "error");
  EXPECT_TRUE(log["runs"][0]["results"].empty());
}

TEST_F(MorvaAttrSarif, ResultsCarryLocationsNotesAndAttachment) {
  nlohmann::json log = log_of(checked({site("-name RAM_STYLE M9K", 5), site("-name X on", 6)}));
  const nlohmann::json& results = log["runs"][0]["results"];
  ASSERT_EQ(results.size(), 2u);
  const nlohmann::json& first = results[0];
  EXPECT_EQ(first["ruleId"], "271002");
  // The index must agree with ruleId, as it points into the driver's rules array.
  EXPECT_EQ(first["ruleIndex"], 2);
  EXPECT_EQ(first["level"], "error");
  const nlohmann::json& location = first["locations"][0]["physicalLocation"];
  EXPECT_EQ(location["artifactLocation"]["uri"], "rtl/top%20level.v");
  EXPECT_EQ(location["region"]["startLine"], 5);
  EXPECT_EQ(location["region"]["startColumn"], 24);
  const nlohmann::json& related = first["relatedLocations"];
  // The order is the message's own note, then the site's related places, then the line about what
  // the attribute is on. Ids count from 0, so the third has id 2.
  ASSERT_EQ(related.size(), 3u);
  EXPECT_EQ(related[0]["message"]["text"], "RAM_STYLE takes AUTO, BLOCK, DISTRIBUTED, REGISTERS");
  EXPECT_EQ(related[1]["message"]["text"], "in expansion of macro `RAM");
  EXPECT_EQ(related[1]["physicalLocation"]["artifactLocation"]["uri"], "rtl/defs.vh");
  EXPECT_EQ(related[2]["message"]["text"],
            "the attribute is on instance u_rx of uart_rx in module top");
  EXPECT_EQ(related[2]["id"], 2);
  EXPECT_EQ(results[1]["ruleId"], "271000");
}

TEST_F(MorvaAttrSarif, ReaderNotesAreWarningsOfTheReaderRule) {
  MORVA_ATTR_RUN run;
  run.inputs.emplace_back();
  run.inputs[0].notes.push_back({"a.vhd", 4, 2, "unterminated string literal"});
  nlohmann::json log = log_of(run);
  const nlohmann::json& result = log["runs"][0]["results"][0];
  EXPECT_EQ(result["ruleId"], "reader");
  EXPECT_EQ(result["level"], "warning");
  // The rule is looked up through the index in the log, so the test holds wherever the reader's
  // rule stands in the list.
  EXPECT_EQ(log["runs"][0]["tool"]["driver"]["rules"][result["ruleIndex"].get<int>()]["id"],
            "reader");
}

TEST(SarifUri, RelativeStaysRelativeAbsoluteBecomesFileUri) {
  EXPECT_EQ(morva_attr_sarif_uri("src/a_b-c.v"), "src/a_b-c.v");
  EXPECT_EQ(morva_attr_sarif_uri("/home/x/a b.v"), "file:///home/x/a%20b.v");
  // Reserved characters are escaped byte by byte. A bare # would start a fragment and cut the name
  // short, and the two UTF-8 bytes of é become %C3%A9.
  EXPECT_EQ(morva_attr_sarif_uri("<command line>"), "%3Ccommand%20line%3E");
  EXPECT_EQ(morva_attr_sarif_uri("caf\xc3\xa9#1.v"), "caf%C3%A9%231.v");
#ifdef _WIN32
  EXPECT_EQ(morva_attr_sarif_uri("rtl\\top.v"), "rtl/top.v");
  EXPECT_EQ(morva_attr_sarif_uri("C:\\My Files\\a.v"), "file:///C:/My%20Files/a.v");
  EXPECT_EQ(morva_attr_sarif_uri("c:/p/a.v"), "file:///c:/p/a.v");
  // The server of a network path becomes the host of the URI, hence two slashes; a drive or root
  // path has an empty host and so three.
  EXPECT_EQ(morva_attr_sarif_uri("\\\\server\\share\\a.v"), "file://server/share/a.v");
  EXPECT_EQ(morva_attr_sarif_uri("\\p\\a.v"), "file:///p/a.v");
#else
  // Outside Windows a backslash is an ordinary character in a name and is escaped, not turned into
  // a slash. The colon is escaped too, or "C:" would read as a URI scheme.
  EXPECT_EQ(morva_attr_sarif_uri("rtl\\top.v"), "rtl%5Ctop.v");
  EXPECT_EQ(morva_attr_sarif_uri("C:x.v"), "C%3Ax.v");
#endif
}

} // namespace

namespace {

// Columns count from 1, so the result is one more than the units before that byte. In the second
// row x is byte 7: c, a, f, é and the blank take five units, which gives 6. With the emoji, byte 7
// is just past the end: two units for it, one for the blank and one for x give 5.
TEST(SarifColumns, BytesBecomeUtf16CodeUnits) {
  struct {
    std::string line;
    int bytes;
    int units;
  } cases[] = {
      {"abc", 3, 3},
      {"caf\xc3\xa9 x", 7, 6},      // é: two bytes, one unit
      {"\xe2\x82\xac x", 6, 4},     // €: three bytes, one unit
      {"\xf0\x9f\x98\x80 x", 7, 5}, // an emoji: four bytes, two units
      {"\xff x", 4, 4},             // a stray byte counts one
      {"ab", 9, 9},                 // past the end: bytes
      {"", 1, 1},
  };
  for (const auto& row : cases)
    EXPECT_EQ(morva_attr_utf16_column(row.line, row.bytes), row.units) << row.line;
}

} // namespace
