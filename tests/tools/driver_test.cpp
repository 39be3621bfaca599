//------------------------------------------------------------------------------
// driver_test.cpp
// The program run in-process: what it says about bad usage, unreadable inputs and
// catalogues, and that huge or hostile texts come back as messages.
//------------------------------------------------------------------------------
#include "morva_attr_driver.h"

#include "morva_test_support.h"

#include "acf/acf.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Runs the driver with `args` and `stdin_text`, keeping status and both output streams.
class MorvaAttrRun : public MORVA_TEST {
protected:
  void TearDown() override {
    acf_reset_default_catalogue();
    MORVA_TEST::TearDown();
  }

  int run(const std::vector<std::string>& args, const std::string& stdin_text = "") {
    std::istringstream in(stdin_text);
    m_out.str("");
    m_err.str("");
    return morva_attr_run(args, in, m_out, m_err);
  }

  std::ostringstream m_out;
  std::ostringstream m_err;
};

TEST_F(MorvaAttrRun, UsageFaultNamesTheProblemAndPointsToHelp) {
  EXPECT_EQ(run({"--bogus"}), MORVA_ATTR_EXIT_USAGE);
  EXPECT_EQ(m_err.str(), "morva-attr: unknown option --bogus\nTry 'morva-attr --help'.\n");
  EXPECT_EQ(m_out.str(), "");
}

TEST_F(MorvaAttrRun, EveryUnreadableInputIsNamedAndNothingIsChecked) {
  // A folder stands for its sources; here one of them is binary.
  std::filesystem::path directory = std::filesystem::temp_directory_path() /
                                    ("morva_attr_unreadable_" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  std::string binary = (directory / "binary.v").string();
  std::ofstream(binary, std::ios::binary) << std::string("module\0m;", 9);
  EXPECT_EQ(run({"-e", "X = 1", "no_such_file.v", directory.string(), "also_missing.vhd"}),
            MORVA_ATTR_EXIT_USAGE);
  std::filesystem::remove_all(directory);
  EXPECT_EQ(m_err.str(), "morva-attr: no_such_file.v: No such file or directory\n"
                         "morva-attr: " +
                             binary +
                             ": is not a text file (it holds NUL bytes)\n"
                             "morva-attr: also_missing.vhd: No such file or directory\n");
  EXPECT_EQ(m_out.str(), "");
}

TEST_F(MorvaAttrRun, BadCatalogueIsNamedAndTheDefaultStaysInForce) {
  std::string path = (std::filesystem::temp_directory_path() / "morva_attr_bad.json").string();
  std::ofstream(path) << "{ \"variables\": [";
  EXPECT_EQ(run({"--settings", path, "-e", "KEEP_HIERARCHY = on"}), MORVA_ATTR_EXIT_USAGE);
  std::filesystem::remove(path);
  EXPECT_THAT(m_err.str(), StartsWith("morva-attr: "));
  EXPECT_THAT(m_err.str(), HasSubstr(path));
  EXPECT_EQ(m_out.str(), "");
  EXPECT_EQ(run({"-e", "KEEP_HIERARCHY = on"}), MORVA_ATTR_EXIT_CLEAN);
}

TEST_F(MorvaAttrRun, SwitchesAreSetBeforeChecking) {
  EXPECT_EQ(
      run({"--cfg", "morva_enable_hex_pragmas=on", "-e", "USER_NOTE = hextoasciiidentifier4849"}),
      MORVA_ATTR_EXIT_CLEAN);
  EXPECT_THAT(m_out.str(), HasSubstr("accepted: USER_NOTE = HI\n"));
}

TEST_F(MorvaAttrRun, HugeTextOnStandardInputIsAMessageNotACrash) {
  std::string word(1 << 20, 'w');
  EXPECT_EQ(run({"--json", "-"}, "USER_NOTE = " + word), MORVA_ATTR_EXIT_ERRORS);
  nlohmann::json document = nlohmann::json::parse(m_out.str());
  ASSERT_EQ(document["attributes"].size(), 1u);
  EXPECT_EQ(document["attributes"][0]["accepted"], false);
  EXPECT_GE(document["errors"].get<int>(), 1);
}

TEST_F(MorvaAttrRun, ManyStatementsInOneTextAreChecked) {
  std::string text;
  for (int i = 0; i < 5000; ++i)
    text += (i ? "; " : "") + std::string("-name MAX_FANOUT ") + std::to_string(i);
  EXPECT_EQ(run({"--json", "-"}, text), MORVA_ATTR_EXIT_CLEAN);
  nlohmann::json document = nlohmann::json::parse(m_out.str());
  EXPECT_EQ(document["attributes"][0]["assignments"].size(), 5000u);
}

TEST_F(MorvaAttrRun, ControlAndNonAsciiBytesComeBackAsMessages) {
  EXPECT_EQ(run({"--json", "-e", "\x01\x7f\xff\xfe = \x80"}), MORVA_ATTR_EXIT_ERRORS);
  nlohmann::json document = nlohmann::json::parse(m_out.str());
  EXPECT_EQ(document["attributes"][0]["accepted"], false);
}

TEST_F(MorvaAttrRun, HelpAndVersionGoToStandardOutput) {
  EXPECT_EQ(run({"--help"}), MORVA_ATTR_EXIT_CLEAN);
  EXPECT_THAT(m_out.str(), StartsWith("Usage: morva-attr"));
  EXPECT_EQ(run({"--version"}), MORVA_ATTR_EXIT_CLEAN);
  EXPECT_THAT(m_out.str(), StartsWith("morva-attr "));
  EXPECT_EQ(m_err.str(), "");
}

} // namespace
