//------------------------------------------------------------------------------
// hints_test.cpp
// The notes that say what would be right, for the library's own messages on real texts.
//------------------------------------------------------------------------------
#include "morva_attr_checker.h"
#include "morva_attr_hints.h"

#include "morva_test_support.h"

#include "acf/acf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs attribute texts through a fresh checker, takes the first message with the wanted id and
// compares the notes that morva_attr_hints makes from that record and its site. Other tests ask
// morva_attr_nearest_settings directly, against a small catalogue they load first so that the
// distances can be counted by hand. TearDown puts the default catalogue back before the base
// fixture's own reset, because the tests on real setting names depend on it.
class MorvaAttrHints : public MORVA_TEST {
protected:
  void TearDown() override {
    acf_reset_default_catalogue();
    MORVA_TEST::TearDown();
  }

  // The notes of the first message with `id` that checking `text` posts.
  std::vector<std::string> hints_for(const std::string& text, MSG_ID id) {
    MORVA_ATTR_SITE site;
    site.file = "top.v";
    site.text = text;
    MORVA_ATTR_CHECKER checker;
    MORVA_ATTR_RESULT result = checker.check(site);
    for (const MSG_RECORD& record : result.messages)
      if (record.id == id)
        return morva_attr_hints(record, site);
    // An empty list alone would satisfy an IsEmpty expectation even though the message never came;
    // the recorded failure prevents that.
    ADD_FAILURE() << "no message " << id << " for " << text;
    return {};
  }
};

TEST_F(MorvaAttrHints, IllegalValueNamesWhatTheSettingTakes) {
  struct {
    const char* text;
    const char* note;
  } cases[] = {
      {"-name RAM_STYLE M9K", "RAM_STYLE takes AUTO, BLOCK, DISTRIBUTED, REGISTERS"},
      {"-name ram_style M9K", "RAM_STYLE takes AUTO, BLOCK, DISTRIBUTED, REGISTERS"},
      {"-name KEEP_HIERARCHY maybe", "KEEP_HIERARCHY takes ON or OFF"},
      {"-name MAX_FANOUT lots", "MAX_FANOUT takes an integer"},
  };
  for (const auto& row : cases)
    EXPECT_THAT(hints_for(row.text, 271002), ElementsAre(row.note)) << row.text;
}

TEST_F(MorvaAttrHints, UnknownNameGetsTheNearestNamesWhenAnyIsClose) {
  EXPECT_THAT(hints_for("-name MAX_FANOUTS 4", 271000), ElementsAre("did you mean MAX_FANOUT?"));
  EXPECT_THAT(hints_for("-name keep_hierarhcy on", 271000),
              ElementsAre("did you mean KEEP_HIERARCHY?"));
  EXPECT_THAT(hints_for("-name FAST_MODE on", 271000), IsEmpty());
  EXPECT_THAT(hints_for("-name X on", 271000), IsEmpty());
}

TEST_F(MorvaAttrHints, AtMostThreeNearestNamesNearestFirst) {
  ASSERT_TRUE(acf_load_catalogue_text(R"({"variables": [
      {"name": "ABCD", "code": 1, "values": "any"}, {"name": "ABCE", "code": 2, "values": "any"},
      {"name": "ABCF", "code": 3, "values": "any"}, {"name": "ABCX", "code": 4, "values": "any"},
      {"name": "ABC", "code": 5, "values": "any"}]})"));
  // ABC stands last in the catalogue but needs no edit, so it leads. The other four are one edit
  // away each, and the limit of 3 leaves room for two of them.
  EXPECT_EQ(morva_attr_nearest_settings("abc", 3),
            (std::vector<std::string>{"ABC", "ABCD", "ABCE"}));
  EXPECT_THAT(morva_attr_nearest_settings("", 3), IsEmpty());
}

TEST_F(MorvaAttrHints, NearestNamesStopAtTheDistanceBound) {
  // A nine-letter name allows three edits: exactly three is near, four is not.
  ASSERT_TRUE(acf_load_catalogue_text(R"({"variables": [
      {"name": "ABCDEWXYZ", "code": 1, "values": "any"},
      {"name": "ABCDEFXYZ", "code": 2, "values": "any"},
      {"name": "XBCDEFGHI", "code": 3, "values": "any"},
      {"name": "ZZZZZZZZZ", "code": 4, "values": "any"}]})"));
  // XBCDEFGHI needs one edit, ABCDEFXYZ three and ABCDEWXYZ four. Two names come back where 3 are
  // allowed, so it is the distance that keeps the others out.
  EXPECT_EQ(morva_attr_nearest_settings("abcdefghi", 3),
            (std::vector<std::string>{"XBCDEFGHI", "ABCDEFXYZ"}));
}

TEST_F(MorvaAttrHints, NearestNamesAtTheEdgeOfTheAllowedEdits) {
  // Three edits allowed: names that need them all at one end (the longest way the allowed
  // edits reach from the diagonal) are near; one more at the other end is not.
  ASSERT_TRUE(acf_load_catalogue_text(R"({"variables": [
      {"name": "DEFGHI", "code": 1, "values": "any"},
      {"name": "ABCDEFGHIXYZ", "code": 2, "values": "any"},
      {"name": "XYZABCDEF", "code": 3, "values": "any"},
      {"name": "XYZABCDEFGHI", "code": 4, "values": "any"},
      {"name": "BCDEFGH", "code": 5, "values": "any"},
      {"name": "WXYZABCDEFGHI", "code": 6, "values": "any"}]})"));
  // The limit equals the six names loaded, so only distance can drop one. BCDEFGH needs two edits;
  // the three after it need three each and stand in catalogue order, not alphabetical. XYZABCDEF
  // needs six (three added in front, three removed at the end) and WXYZABCDEFGHI four.
  EXPECT_EQ(morva_attr_nearest_settings("abcdefghi", 6),
            (std::vector<std::string>{"BCDEFGH", "DEFGHI", "ABCDEFGHIXYZ", "XYZABCDEFGHI"}));
}

TEST_F(MorvaAttrHints, SectionOnASettingWithoutSections) {
  EXPECT_THAT(hints_for("-section_id io -name KEEP_HIERARCHY on", 271003),
              ElementsAre("KEEP_HIERARCHY takes no sections; leave out -section_id"));
}

TEST_F(MorvaAttrHints, UnsupportedCharacterGetsTheQuotedForm) {
  EXPECT_THAT(hints_for("-name WEAK_PULL_UP on -to /", 271010),
              ElementsAre("write the value in quotes: -to \"/\""));
  // The quotes go round the whole value, not just the character that was refused.
  EXPECT_THAT(hints_for("-name DONT_TOUCH on -to /top/q", 271010),
              ElementsAre("write the value in quotes: -to \"/top/q\""));
}

TEST_F(MorvaAttrHints, TokenOverTheScannerLimitIsExplained) {
  std::string word(MORVA_ATTR_MAX_TOKEN_BYTES + 10, 'a');
  std::vector<std::string> notes = hints_for("-name USER_NOTE " + word, 271004);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_THAT(notes[0], ::testing::HasSubstr("at most 262,144 bytes"));
  // The quote marks count towards the token: the text between them is exactly at the limit, and
  // the two marks take it over.
  std::string quoted = "-name USER_NOTE \"" + std::string(MORVA_ATTR_MAX_TOKEN_BYTES, 'b') + "\"";
  EXPECT_THAT(hints_for(quoted, 271004), ElementsAre(notes[0]));
  // An ordinary syntax error carries the same id, so the id alone must not bring up the length
  // note.
  EXPECT_THAT(hints_for("-name USER_NOTE = = x", 271004), IsEmpty());
}

} // namespace
