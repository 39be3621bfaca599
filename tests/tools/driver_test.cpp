//------------------------------------------------------------------------------
// driver_test.cpp
// The program run in-process: what it says about bad usage, unreadable inputs and
// catalogues, and that huge or hostile texts come back as messages.
//------------------------------------------------------------------------------
#include "morva_attr_driver.h"
#include "test_device.h"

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
using ::testing::Not;
using ::testing::StartsWith;

// Runs the driver with `args` and `stdin_text`, keeping status and both output streams.
class MorvaAttrRun : public MORVA_TEST {
protected:
  // --settings can replace the default catalogue for the whole process, and the base fixture does
  // not restore it, so it is reset here.
  void TearDown() override {
    acf_reset_default_catalogue();
    MORVA_TEST::TearDown();
  }

  // Empties both streams first, so a test that runs the driver twice reads just the later run's
  // output.
  int run(const std::vector<std::string>& args, const std::string& stdin_text = "") {
    std::istringstream in(stdin_text);
    m_out.str("");
    m_err.str("");
    return morva_attr_run(args, in, m_out, m_err);
  }

  std::ostringstream m_out;
  std::ostringstream m_err;
};

// Sets NO_COLOR to `value`, or removes it for null. Windows keeps no empty variables, so
// there an empty value removes it too, which the tool reads the same way.
void set_no_color(const char* value) {
#ifdef _WIN32
  _putenv_s("NO_COLOR", value ? value : "");
#else
  if (value)
    setenv("NO_COLOR", value, 1);
  else
    unsetenv("NO_COLOR");
#endif
}

TEST_F(MorvaAttrRun, UsageFaultNamesTheProblemAndPointsToHelp) {
  EXPECT_EQ(run({"--bogus"}), MORVA_ATTR_EXIT_USAGE);
  EXPECT_EQ(m_err.str(), "morva-attr: unknown option --bogus\nTry 'morva-attr --help'.\n");
  EXPECT_EQ(m_out.str(), "");
}

TEST_F(MorvaAttrRun, EveryUnreadableInputIsNamedAndNothingIsChecked) {
  // A folder stands for its sources; here one of them is binary. Files are checked for
  // existence before any is read, so the missing ones stop the run before the binary
  // source is reached.
  std::filesystem::path directory = std::filesystem::temp_directory_path() /
                                    ("morva_attr_unreadable_" + std::to_string(::getpid()));
  // The process id keeps test processes that run at the same time out of each other's folder.
  std::filesystem::create_directories(directory);
  std::string binary = (directory / "binary.v").string();
  // The length is given because the text holds a zero byte: without it the string would end after
  // module, 6 bytes instead of 9.
  std::ofstream(binary, std::ios::binary) << std::string("module\0m;", 9);
  EXPECT_EQ(run({"-e", "X = 1", "no_such_file.v", directory.string(), "also_missing.vhd"}),
            MORVA_ATTR_EXIT_USAGE);
  std::filesystem::remove_all(directory);
  // Both missing files are named in the order given, so the first does not end the search.
  EXPECT_EQ(m_err.str(), "morva-attr: no_such_file.v: No such file or directory\n"
                         "morva-attr: also_missing.vhd: No such file or directory\n");
  EXPECT_EQ(m_out.str(), "");
}

TEST_F(MorvaAttrRun, BadCatalogueIsNamedAndTheDefaultStaysInForce) {
  std::string path = (std::filesystem::temp_directory_path() / "morva_attr_bad.json").string();
  // The temporary stream closes at the end of this statement, so the cut-off JSON is on disk
  // before the driver reads it.
  std::ofstream(path) << "{ \"variables\": [";
  EXPECT_EQ(run({"--settings", path, "-e", "KEEP_HIERARCHY = on"}), MORVA_ATTR_EXIT_USAGE);
  std::filesystem::remove(path);
  EXPECT_THAT(m_err.str(), StartsWith("morva-attr: "));
  EXPECT_THAT(m_err.str(), HasSubstr(path));
  EXPECT_EQ(m_out.str(), "");
  // No --settings this time: the known setting is accepted, so the failed load has not replaced
  // the catalogue.
  EXPECT_EQ(run({"-e", "KEEP_HIERARCHY = on"}), MORVA_ATTR_EXIT_CLEAN);
}

TEST_F(MorvaAttrRun, SwitchesAreSetBeforeChecking) {
  EXPECT_EQ(
      run({"--cfg", "morva_enable_hex_pragmas=on", "-e", "USER_NOTE = hextoasciiidentifier4849"}),
      MORVA_ATTR_EXIT_CLEAN);
  EXPECT_THAT(m_out.str(), HasSubstr("accepted: USER_NOTE = HI\n"));
}

TEST_F(MorvaAttrRun, HugeTextOnStandardInputIsAMessageNotACrash) {
  // 1,048,576 bytes in one word, four times the 262,144 bytes that the hint for an oversized token
  // gives as the limit.
  std::string word(1 << 20, 'w');
  EXPECT_EQ(run({"--json", "-"}, "USER_NOTE = " + word), MORVA_ATTR_EXIT_ERRORS);
  nlohmann::json document = nlohmann::json::parse(m_out.str());
  ASSERT_EQ(document["attributes"].size(), 1u);
  EXPECT_EQ(document["attributes"][0]["accepted"], false);
  EXPECT_GE(document["errors"].get<int>(), 1);
}

TEST_F(MorvaAttrRun, ManyStatementsInOneTextAreChecked) {
  std::string text;
  // Gives -name MAX_FANOUT 0; -name MAX_FANOUT 1 and so on. Every statement sets the same name,
  // and each must stay as an assignment of its own.
  for (int i = 0; i < 5000; ++i)
    text += (i ? "; " : "") + std::string("-name MAX_FANOUT ") + std::to_string(i);
  EXPECT_EQ(run({"--json", "-"}, text), MORVA_ATTR_EXIT_CLEAN);
  nlohmann::json document = nlohmann::json::parse(m_out.str());
  EXPECT_EQ(document["attributes"][0]["assignments"].size(), 5000u);
}

TEST_F(MorvaAttrRun, ControlAndNonAsciiBytesComeBackAsMessages) {
  // These bytes are not valid UTF-8, which JSON needs. The parse below throws on malformed text,
  // so it also shows that they did not reach the output raw.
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

namespace {

// An output whose every write fails, as on a full disk.
class FAILING_BUFFER : public std::streambuf {
protected:
  // Single characters come through overflow and blocks through xsputn, so both must report failure
  // for no write to succeed.
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST_F(MorvaAttrRun, FailedWriteOfTheOutputIsAnErrorNamingIt) {
  // Calls the driver directly because run() writes to m_out. The text has no errors, so the status
  // comes from the failed write alone, whichever format is used.
  for (const char* format : {"text", "json", "sarif"}) {
    FAILING_BUFFER buffer;
    std::ostream out(&buffer);
    std::istringstream in;
    m_err.str("");
    EXPECT_EQ(morva_attr_run({"--format", format, "-e", "KEEP_HIERARCHY = on"}, in, out, m_err),
              MORVA_ATTR_EXIT_USAGE)
        << format;
    EXPECT_THAT(m_err.str(), StartsWith("morva-attr: standard output: cannot be written"));
  }
}

TEST_F(MorvaAttrRun, SettingsFileThatIsNoFileIsRefusedUnread) {
  std::string directory = std::filesystem::temp_directory_path().string();
  EXPECT_EQ(run({"--settings", directory, "-e", "X = 1"}), MORVA_ATTR_EXIT_USAGE);
  EXPECT_EQ(m_err.str(), "morva-attr: " + directory + ": is a directory\n");
  // A device exists, as a directory does, but gets a reason of its own.
  EXPECT_EQ(run({"--settings", MORVA_TEST_DEVICE, "-e", "X = 1"}), MORVA_ATTR_EXIT_USAGE);
  EXPECT_EQ(m_err.str(),
            "morva-attr: " + MORVA_TEST_DEVICE + ": is not a regular file or a pipe\n");
  EXPECT_EQ(m_out.str(), "");
}

TEST_F(MorvaAttrRun, InputOverTheSizeLimitIsRefusedBeforeAnyOutput) {
  std::string path = (std::filesystem::temp_directory_path() / "morva_attr_big.v").string();
  // 2000 bytes lie between the two limits tried: 1K is 1024 and refuses the file, 2K is 2048 and
  // lets it through.
  std::ofstream(path) << std::string(2000, ' ');
  EXPECT_EQ(run({"--max-size", "1K", path}), MORVA_ATTR_EXIT_USAGE);
  EXPECT_EQ(m_err.str(), "morva-attr: " + path +
                             ": is larger than the size limit of 1024 bytes (see --max-size)\n");
  EXPECT_EQ(m_out.str(), "");
  EXPECT_EQ(run({"--max-size", "2K", path}), MORVA_ATTR_EXIT_CLEAN);
  std::filesystem::remove(path);
}

TEST_F(MorvaAttrRun, UnknownSwitchIsAWarningAndTheRunGoesOn) {
  // The name lacks the final s of the real switch. The status stays clean because a warning does
  // not count against it.
  EXPECT_EQ(run({"--cfg", "morva_enable_hex_pragma=on", "-e", "KEEP_HIERARCHY = on"}),
            MORVA_ATTR_EXIT_CLEAN);
  EXPECT_EQ(m_err.str(), "morva-attr: warning: --cfg morva_enable_hex_pragma: the synthesis "
                         "library reads no switch of that name\n");
}

TEST_F(MorvaAttrRun, ColourOnATerminalUnlessNoColorOrNever) {
  auto coloured = [this](std::vector<std::string> args, bool terminal) {
    // RAM_STYLE does not take M9K, so there is an error message to colour in every call.
    args.insert(args.end(), {"-e", "-name RAM_STYLE M9K"});
    std::istringstream in;
    m_out.str("");
    MORVA_ATTR_RUN_ENDING ending;
    ending.out_is_terminal = terminal;
    morva_attr_run(args, in, m_out, m_err, ending);
    // Looks for the start of an ANSI escape sequence.
    return m_out.str().find("\033[") != std::string::npos;
  };
  set_no_color(nullptr);
  EXPECT_TRUE(coloured({}, true));
  EXPECT_FALSE(coloured({}, false));
  EXPECT_TRUE(coloured({"--color=always"}, false));
  EXPECT_FALSE(coloured({"--color=never"}, true));
  // Order of strength: --color decides first, then NO_COLOR, then whether the output is a
  // terminal.
  set_no_color("1");
  EXPECT_FALSE(coloured({}, true));
  EXPECT_TRUE(coloured({"--color=always"}, true));
  set_no_color(""); // empty: not set
  EXPECT_TRUE(coloured({}, true));
  // TearDown does not touch the environment, so the variable must be removed here or it would
  // reach later tests.
  set_no_color(nullptr);
}

TEST_F(MorvaAttrRun, MessageShowsItsSourceLineAndNotesUnlessNoCaret) {
  EXPECT_EQ(run({"-e", "-name RAM_STYLE M9K"}), MORVA_ATTR_EXIT_ERRORS);
  EXPECT_THAT(m_out.str(),
              HasSubstr("[271002]\n"
                        "    1 | -name RAM_STYLE M9K\n"
                        "      | ^\n"
                        "<command line>:1:1: note: RAM_STYLE takes AUTO, BLOCK, DISTRIBUTED, "
                        "REGISTERS\n"));
  // Drops the source line and caret with their | gutter, but the note stays.
  EXPECT_EQ(run({"--no-caret", "-e", "-name RAM_STYLE M9K"}), MORVA_ATTR_EXIT_ERRORS);
  EXPECT_THAT(m_out.str(), Not(HasSubstr(" | ")));
  EXPECT_THAT(m_out.str(), HasSubstr("note: RAM_STYLE takes"));
}

TEST_F(MorvaAttrRun, JsonMessagesCarryTheirNotes) {
  EXPECT_EQ(run({"--json", "-e", "-name MAX_FANOUTS 3"}), MORVA_ATTR_EXIT_ERRORS);
  nlohmann::json document = nlohmann::json::parse(m_out.str());
  const nlohmann::json& notes = document["attributes"][0]["messages"][0]["notes"];
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0]["text"], "did you mean MAX_FANOUT?");
  EXPECT_EQ(notes[0]["file"], "<command line>");
}

TEST_F(MorvaAttrRun, ListSettingsAndOneSetting) {
  EXPECT_EQ(run({"--list-settings"}), MORVA_ATTR_EXIT_CLEAN);
  EXPECT_THAT(m_out.str(), StartsWith("NAME "));
  // Lower case finds the setting, and the heading gives its catalogue spelling. A wrong name below
  // is a usage fault, with the nearest name on the error stream.
  EXPECT_EQ(run({"--list-settings", "max_fanout"}), MORVA_ATTR_EXIT_CLEAN);
  EXPECT_THAT(m_out.str(), StartsWith("MAX_FANOUT (code 1006)\n"));
  EXPECT_EQ(run({"--list-settings", "MAX_FANOUTS"}), MORVA_ATTR_EXIT_USAGE);
  EXPECT_EQ(m_err.str(),
            "morva-attr: no setting is named \"MAX_FANOUTS\"; did you mean MAX_FANOUT?\n");
}

} // namespace
