// The settings-model stand-in: the shipped catalogue, value kinds, conversions, categories,
// and loading another catalogue from a file or a text.
#include "morva_test_support.h"

#include "acf/acf.h"
#include "hdb/hdb_option.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The catalogue is shared by the whole process, so a test that loads another one would change what
// later tests see. Restoring the shipped catalogue both before and after each test lets the tests
// run in any order.
class AcfCatalogueTest : public MORVA_TEST {
protected:
  void SetUp() override {
    MORVA_TEST::SetUp();
    acf_reset_default_catalogue();
  }
  void TearDown() override {
    // The reset comes before the base tear-down, the reverse of the order in SetUp.
    acf_reset_default_catalogue();
    MORVA_TEST::TearDown();
  }
};

// An unknown name gives ACF_VARIABLE_TYPE_NONE rather than an error, so a misspelt setting in a
// test shows up only through the value that is checked.
ACF_VARIABLE_TYPE_ENUM code(const char* name) {
  return acf_user_name_to_variable_type(name);
}

TEST_F(AcfCatalogueTest, ShippedCatalogueHasTheCodesTheLibrarySpellsOut) {
  // Each code goes to its name and back again, so a name that led to a different code would show
  // as a mismatch.
  for (ACF_VARIABLE_TYPE_ENUM type : {ACF_VARIABLE_TYPE_ANY_VALUE, ACF_VARIABLE_TYPE_NOT_ENTITY,
                                      ACF_VARIABLE_TYPE_DEVICE, ACF_VARIABLE_TYPE_FAMILY}) {
    const char* name = acf_get_variable_user_name(type);
    ASSERT_NE(name, nullptr) << type;
    EXPECT_EQ(code(name), type);
  }
  EXPECT_STREQ(acf_get_variable_user_name(ACF_VARIABLE_TYPE_DEVICE), "DEVICE");
  EXPECT_STREQ(acf_get_variable_user_name(ACF_VARIABLE_TYPE_FAMILY), "FAMILY");
  EXPECT_TRUE(HDB_OPTION::value_is_ok(ACF_VARIABLE_TYPE_ANY_VALUE, "anything at all"));
  // Codes the catalogue lacks still have a name: callers build statements from it.
  EXPECT_STREQ(acf_get_variable_user_name(ACF_VARIABLE_TYPE_NONE), "ACF_VARIABLE_0");
  // The fallback name is made from the number itself: 530 gives "ACF_VARIABLE_530", just as 0
  // gives "ACF_VARIABLE_0" above.
  EXPECT_STREQ(acf_get_variable_user_name(static_cast<ACF_VARIABLE_TYPE_ENUM>(530)),
               "ACF_VARIABLE_530");
}

TEST_F(AcfCatalogueTest, NamesMatchInAnyCase) {
  // Equality alone would also hold if both lookups failed and gave NONE. The next check rules that
  // out.
  EXPECT_EQ(code("MAX_FANOUT"), code("max_fanout"));
  EXPECT_NE(code("Max_Fanout"), ACF_VARIABLE_TYPE_NONE);
  // The whole name must match: one extra letter after a known name is enough to make it unknown.
  EXPECT_EQ(code("MAX_FANOUTS"), ACF_VARIABLE_TYPE_NONE);
  EXPECT_EQ(code(""), ACF_VARIABLE_TYPE_NONE);
  EXPECT_EQ(code(nullptr), ACF_VARIABLE_TYPE_NONE);
  // Obsolete names are asked about through their own function, which ignores case too. A current
  // setting such as MAX_FANOUT is not obsolete.
  EXPECT_TRUE(acf_is_obsolete_assignment_name("auto_ram_inference"));
  EXPECT_FALSE(acf_is_obsolete_assignment_name("MAX_FANOUT"));
  EXPECT_FALSE(acf_is_obsolete_assignment_name(nullptr));
}

// One row of the value table: the setting's name, the value offered to it, and whether value_is_ok
// must accept that value.
struct VALUE_CASE {
  const char* setting;
  const char* value;
  bool legal;
};

TEST_F(AcfCatalogueTest, ValueKinds) {
  // The rows probe the edges of each kind. MAX_FANOUT takes digits with an optional minus, so
  // "-42" passes, while a lone "-", a plus sign, trailing letters and a fraction all fail.
  // RAM_STYLE compares whole words in any case, so "BLOCK" passes and "BLOCKS" does not.
  // KEEP_HIERARCHY takes ON and off, but not "yes".
  const VALUE_CASE cases[] = {
      {"KEEP_HIERARCHY", "ON", true},      {"KEEP_HIERARCHY", "off", true},
      {"KEEP_HIERARCHY", "yes", false},    {"KEEP_HIERARCHY", "", false},
      {"MAX_FANOUT", "0", true},           {"MAX_FANOUT", "-42", true},
      {"MAX_FANOUT", "-", false},          {"MAX_FANOUT", "+4", false},
      {"MAX_FANOUT", "4a", false},         {"MAX_FANOUT", "", false},
      {"MAX_FANOUT", "1.5", false},        {"RAM_STYLE", "block", true},
      {"RAM_STYLE", "BLOCK", true},        {"RAM_STYLE", "BLOCKS", false},
      {"FAMILY", "kestrel ii", true},      {"DEVICE", "", true},
      {"PLACEMENT_REGION", "X1 Y1", true},
  };
  for (const VALUE_CASE& c : cases)
    EXPECT_EQ(HDB_OPTION::value_is_ok(code(c.setting), c.value), c.legal)
        << c.setting << " " << c.value;
  // A null value is refused rather than read, and a code that stands for no setting accepts
  // nothing, even a value that would pass as an integer.
  EXPECT_FALSE(HDB_OPTION::value_is_ok(code("MAX_FANOUT"), nullptr));
  EXPECT_FALSE(HDB_OPTION::value_is_ok(ACF_VARIABLE_TYPE_NONE, "1"));
}

TEST_F(AcfCatalogueTest, OldValuesAndCategories) {
  // A text comes back only when the setting has a replacement for that old value. The next three
  // calls give null, because the value, the setting or the code has no conversion, so a caller
  // must test the result before using it as text.
  EXPECT_STREQ(acf_convert_old_value_to_new(code("OPTIMIZATION_GOAL"), "Normal", 78), "BALANCED");
  EXPECT_EQ(acf_convert_old_value_to_new(code("OPTIMIZATION_GOAL"), "SPEED", 78), nullptr);
  EXPECT_EQ(acf_convert_old_value_to_new(code("MAX_FANOUT"), "1", 78), nullptr);
  EXPECT_EQ(acf_convert_old_value_to_new(ACF_VARIABLE_TYPE_NONE, "x", 78), nullptr);
  // The answer depends on the setting and the category together. MAX_FANOUT is accepted for 6 and
  // 4 but not for 3, while KEEP_HIERARCHY is refused for 6 and DEVICE for 4.
  EXPECT_TRUE(acf_test_file_category_target_type(code("MAX_FANOUT"), 6, true, true));
  EXPECT_TRUE(acf_test_file_category_target_type(code("MAX_FANOUT"), 4, true, true));
  EXPECT_FALSE(acf_test_file_category_target_type(code("KEEP_HIERARCHY"), 6, true, true));
  EXPECT_FALSE(acf_test_file_category_target_type(ACF_VARIABLE_TYPE_DEVICE, 4, true, true));
  EXPECT_FALSE(acf_test_file_category_target_type(code("MAX_FANOUT"), 3, true, true));
  EXPECT_FALSE(acf_test_file_category_target_type(ACF_VARIABLE_TYPE_NONE, 4, true, true));
}

// A minimal catalogue that shares no setting with the checks on the shipped one. Finding ONLY_ONE
// with code 7 therefore proves that this catalogue is in force, and finding MAX_FANOUT proves that
// the shipped one is.
const char* const SMALL_CATALOGUE = R"({
  "variables": [ { "name": "ONLY_ONE", "code": 7, "values": "boolean", "entity": true } ],
  "obsolete": [ "GONE" ] })";

TEST_F(AcfCatalogueTest, LoadedCatalogueReplacesTheShippedOneUntilReset) {
  // The pointer is taken before the load so that the later check reads a text that came from the
  // replaced catalogue.
  const char* device_name = acf_get_variable_user_name(ACF_VARIABLE_TYPE_DEVICE);
  std::string error;
  ASSERT_TRUE(acf_load_catalogue_text(SMALL_CATALOGUE, &error)) << error;
  EXPECT_EQ(code("ONLY_ONE"), 7);
  // Loading replaces the settings and does not merge them: the shipped names are gone until the
  // reset.
  EXPECT_EQ(code("MAX_FANOUT"), ACF_VARIABLE_TYPE_NONE);
  EXPECT_TRUE(acf_is_obsolete_assignment_name("gone"));
  // Texts handed out before stay valid.
  EXPECT_STREQ(device_name, "DEVICE");
  acf_reset_default_catalogue();
  // The reset has to do both halves, dropping the loaded setting and bringing the shipped ones
  // back.
  EXPECT_EQ(code("ONLY_ONE"), ACF_VARIABLE_TYPE_NONE);
  EXPECT_NE(code("MAX_FANOUT"), ACF_VARIABLE_TYPE_NONE);
}

TEST_F(AcfCatalogueTest, LoadFromAFile) {
  const std::string path = ::testing::TempDir() + "acf_catalogue_test.json";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the loader opens it.
  std::ofstream(path) << SMALL_CATALOGUE;
  std::string error;
  ASSERT_TRUE(acf_load_catalogue_file(path, &error)) << error;
  EXPECT_EQ(code("ONLY_ONE"), 7);
  std::remove(path.c_str());
}

// A catalogue text that must be refused, and a fragment that its error message must contain. The
// fragment may stand anywhere after the fixed opening of the message.
struct BAD_CATALOGUE {
  const char* text;
  const char* fault;
};

TEST_F(AcfCatalogueTest, BadCatalogueKeepsThePreviousOneAndSaysWhy) {
  // Each row aims at one broken rule, and the message must lead to the place. Positions count from
  // zero, so a clash between two settings is reported at the second one, as "variables[1]". Names
  // that differ only in case clash as well, both between settings and between a setting and an
  // obsolete name.
  const BAD_CATALOGUE cases[] = {
      {"{", "parse error"},
      {"[]", "must be a JSON object"},
      {R"({"obsolete": []})", "\"variables\" must be a list"},
      {R"({"variables": [], "extra": 1})", "unknown key \"extra\""},
      {R"({"variables": [{"code": 1, "values": "any"}]})", "variables[0]: \"name\" is missing"},
      {R"({"variables": [{"name": "A", "code": 0, "values": "any"}]})",
       "variables[0].code: must be a positive integer"},
      {R"({"variables": [{"name": "A", "code": 1, "values": "text"}]})",
       "variables[0].values: must be"},
      {R"({"variables": [{"name": "A", "code": 1, "values": []}]})",
       "variables[0].values: must be"},
      {R"({"variables": [{"name": "A", "code": 1, "values": [3]}]})",
       "variables[0].values[0]: must be a non-empty string"},
      {R"({"variables": [{"name": "A", "code": 1, "values": "any", "entity": "yes"}]})",
       "variables[0].entity: must be true or false"},
      {R"({"variables": [{"name": "A", "code": 1, "values": "any", "old_values": []}]})",
       "variables[0].old_values: must be an object"},
      {R"({"variables": [{"name": "A", "code": 1, "values": "any", "colour": 1}]})",
       "variables[0]: unknown key \"colour\""},
      {R"({"variables": [{"name": "A", "code": 1, "values": "any"},
                         {"name": "a", "code": 2, "values": "any"}]})",
       "variables[1]: setting \"a\" is named twice"},
      {R"({"variables": [{"name": "A", "code": 1, "values": "any"},
                         {"name": "B", "code": 1, "values": "any"}]})",
       "variables[1]: code 1 is used twice"},
      {R"({"variables": [{"name": "A", "code": 1, "values": "any"}], "obsolete": ["a"]})",
       "obsolete[0]: \"a\" is also a setting's name"},
      // A NUL byte would cut the name short where it is handed out as a C text.
      {R"({"variables": [{"name": "A\u0000B", "code": 1, "values": "any"}]})",
       "variables[0].name: must not hold a NUL byte"},
      {R"({"variables": [{"name": "A", "code": 1, "values": ["X\u0000"]}]})",
       "variables[0].values[0]: must not hold a NUL byte"},
      {R"({"variables": [{"name": "A", "code": 1, "values": "any",
                          "old_values": {"O\u0000": "N"}}]})",
       "variables[0].old_values.O"},
      {R"({"variables": [], "obsolete": ["\u0000"]})", "obsolete[0]: must not hold a NUL byte"},
      // A repeated key is refused, not silently overwritten.
      {R"({"variables": [{"name": "A", "code": 1, "code": 2, "values": "any"}]})",
       "variables[0].code: the key is given twice"},
      {R"({"variables": [{"name": "A", "code": 1, "values": "any",
                          "old_values": {"X": "A", "X": "B"}}]})",
       "variables[0].old_values.X: the key is given twice"},
      {R"({"variables": [], "variables": []})", "variables: the key is given twice"},
  };
  for (const BAD_CATALOGUE& c : cases) {
    std::string error;
    // The third argument is the name under which the error speaks of the text, since a text has no
    // path of its own.
    EXPECT_FALSE(acf_load_catalogue_text(c.text, &error, "mine.json")) << c.text;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message opens with the catalogue's name.
    EXPECT_EQ(error.rfind("settings catalogue \"mine.json\": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    // A refused load must leave the catalogue in force untouched. This also keeps the rows
    // independent, as nothing is reset between them.
    EXPECT_NE(code("MAX_FANOUT"), ACF_VARIABLE_TYPE_NONE) << "the shipped catalogue stays";
  }
  EXPECT_FALSE(acf_load_catalogue_text("{")); // the error text is optional
}

TEST_F(AcfCatalogueTest, DirectoryIsNamedAsSuch) {
  std::string error;
  // The system's temporary directory is a path that exists and is not a regular file.
  std::string dir = std::filesystem::temp_directory_path().string();
  EXPECT_FALSE(acf_load_catalogue_file(dir, &error));
  EXPECT_EQ(error, "settings catalogue \"" + dir + "\": is a directory");
}

TEST_F(AcfCatalogueTest, ListsSettingsAsSpelledInCatalogueOrder) {
  // Zed with code 9 stands before Alpha with code 3, so a list sorted by name or by code would
  // fail the checks below. The mixed case shows that spelling is kept even though lookups ignore
  // it.
  ASSERT_TRUE(acf_load_catalogue_text(R"({"variables": [
      {"name": "Zed", "code": 9, "values": ["On", "oFF"], "old_values": {"b": "On", "a": "oFF"},
       "sections": true},
      {"name": "Alpha", "code": 3, "values": "integer", "entity": true}],
      "obsolete": ["Old_One", "old_one"]})"));
  const std::vector<ACF_SETTING_INFO>& infos = acf_setting_infos();
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].name, "Zed");
  EXPECT_EQ(infos[0].code, 9);
  // The kind follows from the form of "values": a JSON list gives "list", while the text "integer"
  // gives that kind by name.
  EXPECT_EQ(infos[0].kind, "list");
  EXPECT_EQ(infos[0].values, (std::vector<std::string>{"On", "oFF"}));
  EXPECT_EQ(infos[0].old_values.size(), 2u);
  EXPECT_TRUE(infos[0].sections);
  // A flag that the catalogue leaves out counts as false: Zed states "sections" but not "entity".
  EXPECT_FALSE(infos[0].entity);
  EXPECT_EQ(infos[1].kind, "integer");
  EXPECT_TRUE(infos[1].entity);
  // Two obsolete names that differ only in case are one name. The repeat is dropped without an
  // error and the first spelling is kept, whereas a setting named twice makes the load fail.
  EXPECT_EQ(acf_obsolete_names(), std::vector<std::string>{"Old_One"});
}

TEST_F(AcfCatalogueTest, MissingFileIsNamed) {
  // Another catalogue is loaded first so that the last check can tell keeping the previous
  // catalogue from falling back to the shipped one.
  ASSERT_TRUE(acf_load_catalogue_text(SMALL_CATALOGUE));
  std::string error;
  EXPECT_FALSE(acf_load_catalogue_file("/no/such/dir/settings.json", &error));
  EXPECT_EQ(error, "settings catalogue \"/no/such/dir/settings.json\": cannot open the file: "
                   "No such file or directory");
  EXPECT_EQ(code("ONLY_ONE"), 7);
}

} // namespace
