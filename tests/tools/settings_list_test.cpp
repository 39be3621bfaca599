//------------------------------------------------------------------------------
// settings_list_test.cpp
// The catalogue printed for people: the table, one setting's details, unknown names.
//------------------------------------------------------------------------------
#include "morva_attr_settings_list.h"

#include "acf/acf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Compares what morva_attr_list_settings and morva_attr_describe_setting print with exact text.
// Both write to a stream handed in; the second also returns whether the name was recognised and
// puts the reason for a refusal in `error`. They read one catalogue shared by the whole process,
// which acf_load_catalogue_text replaces, so the reset after each test is what lets the other
// tests count on the shipped settings.
class SettingsList : public ::testing::Test {
protected:
  void TearDown() override { acf_reset_default_catalogue(); }
};

TEST_F(SettingsList, TableHasOneRowPerSettingAndTheObsoleteNames) {
  ASSERT_TRUE(acf_load_catalogue_text(R"({"variables": [
      {"name": "RAM_STYLE", "code": 10, "values": ["AUTO", "BLOCK"],
       "old_values": {"LUT": "AUTO"}, "sections": true, "entity": true},
      {"name": "MAX_FANOUT", "code": 11, "values": "integer"}],
      "obsolete": ["OPTIMIZE_FOR"]})"));
  std::ostringstream out;
  morva_attr_list_settings(out);
  // Each column but the last is padded to its widest cell plus two blanks: MAX_FANOUT has 10
  // characters, so VALUES starts after 12. The second setting leaves out the optional keys and so
  // shows "no", "no" and "-".
  EXPECT_EQ(out.str(), "NAME        VALUES       SECTIONS  ENTITY  OLD VALUES\n"
                       "RAM_STYLE   AUTO, BLOCK  yes       yes     LUT->AUTO\n"
                       "MAX_FANOUT  an integer   no        no      -\n"
                       "2 settings; obsolete names (ignored with a warning): OPTIMIZE_FOR\n");
}

TEST_F(SettingsList, ShippedCatalogueListsEverySetting) {
  std::ostringstream out;
  morva_attr_list_settings(out);
  std::string text = out.str();
  EXPECT_THAT(text, HasSubstr("RAM_STYLE"));
  // The two extra line ends are those of the heading and of the closing summary, so no cell may
  // contain a line break.
  EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')),
            acf_setting_infos().size() + 2);
}

TEST_F(SettingsList, OneSettingInAnyCase) {
  std::ostringstream out;
  std::string error;
  ASSERT_TRUE(morva_attr_describe_setting(out, "ram_style", error));
  EXPECT_EQ(out.str(), "RAM_STYLE (code 1010)\n"
                       "  values:     AUTO, BLOCK, DISTRIBUTED, REGISTERS\n"
                       "  old values: EMBEDDED->BLOCK, LUT->DISTRIBUTED\n"
                       "  sections:   takes -section_id\n"
                       "  entity:     may be made on a design entity\n");
}

TEST_F(SettingsList, ObsoleteAndUnknownNames) {
  std::ostringstream out;
  std::string error;
  // Guards the [0] on the next line. An obsolete name counts as a successful lookup, explained on
  // the stream and not in `error`.
  ASSERT_FALSE(acf_obsolete_names().empty());
  ASSERT_TRUE(morva_attr_describe_setting(out, acf_obsolete_names()[0], error));
  EXPECT_THAT(out.str(), HasSubstr("obsolete"));
  EXPECT_FALSE(morva_attr_describe_setting(out, "MAX_FANOUTS", error));
  EXPECT_EQ(error, "no setting is named \"MAX_FANOUTS\"; did you mean MAX_FANOUT?");
  // No setting is close to this name, so the suggestion is left out. `error` still holds the
  // previous message here and must be replaced, not added to.
  EXPECT_FALSE(morva_attr_describe_setting(out, "QQQQQQQQ", error));
  EXPECT_EQ(error, "no setting is named \"QQQQQQQQ\"");
}

} // namespace
