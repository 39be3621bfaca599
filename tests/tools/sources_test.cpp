//------------------------------------------------------------------------------
// sources_test.cpp
// Preprocessor options, command files and folders on the command line.
//------------------------------------------------------------------------------
#include "morva_attr_options.h"
#include "morva_attr_sources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What the tool puts between a folder and a name it takes from that folder.
#ifdef _WIN32
const std::string SEP = "\\";
#else
// Used only where the tool joins a folder and a name. Inside a name taken from a command file the
// separators stay as written, so expected paths read proj + SEP + "rtl/a.v".
const std::string SEP = "/";
#endif

// A fault comes back as text in `error`, which is empty on success, so the tests look at it before
// they trust the options.
MORVA_ATTR_COMMAND_LINE parse(const std::vector<std::string>& args) {
  return morva_attr_parse_command_line(args);
}

// Keeps the order of the inputs but leaves out those that are no files, such as the text given
// with -e.
std::vector<std::string> file_inputs(const MORVA_ATTR_OPTIONS& options) {
  std::vector<std::string> paths;
  for (const MORVA_ATTR_INPUT& input : options.inputs)
    if (input.kind == MORVA_ATTR_INPUT::KIND::FILE)
      paths.push_back(input.value);
  return paths;
}

TEST(PreprocessOptions, DefinesInEverySpellingKeepTheirOrder) {
  MORVA_ATTR_COMMAND_LINE line =
      parse({"-D", "SYNTHESIS", "-DWIDTH=8", "+define+A+B=2", "-DEMPTY=", "a.v"});
  ASSERT_EQ(line.error, "");
  using DEFINE = std::pair<std::string, std::optional<std::string>>;
  // One +define+ holds several names split at the plus signs. A name without "=" has no value,
  // which differs from the empty value of "EMPTY=".
  std::vector<DEFINE> want = {
      {"SYNTHESIS", std::nullopt}, {"WIDTH", "8"}, {"A", std::nullopt}, {"B", "2"}, {"EMPTY", ""}};
  EXPECT_EQ(line.options.preprocess.defines, want);
}

TEST(PreprocessOptions, IncludeFoldersInEverySpelling) {
  MORVA_ATTR_COMMAND_LINE line = parse({"-I", "inc", "-Ilib/inc", "+incdir+x+y/z", "a.v"});
  ASSERT_EQ(line.error, "");
  // As with +define+, one +incdir+ gives several folders, and the order across the spellings is
  // kept.
  std::vector<std::string> want = {"inc", "lib/inc", "x", "y/z"};
  EXPECT_EQ(line.options.preprocess.include_dirs, want);
}

TEST(PreprocessOptions, Language) {
  EXPECT_EQ(parse({"--language", "vhdl", "a.txt"}).options.language, MORVA_HDL_LANGUAGE::VHDL);
  EXPECT_EQ(parse({"--language=verilog", "a"}).options.language, MORVA_HDL_LANGUAGE::VERILOG);
  // Without the option the language stays unset instead of falling back to a default, so a later
  // step can tell that nobody chose one.
  EXPECT_FALSE(parse({"a.v"}).options.language.has_value());
}

TEST(PreprocessOptions, Faults) {
  // Each row gives the arguments and the whole message expected. The last message ends with the
  // system's own words for a missing file.
  struct {
    std::vector<std::string> args;
    const char* error;
  } rows[] = {
      {{"-D"}, "option -D needs a value"},
      {{"-D", "1X", "a.v"}, "-D and +define+ take NAME or NAME=VALUE, not \"1X\""},
      {{"+define+=3", "a.v"}, "-D and +define+ take NAME or NAME=VALUE, not \"=3\""},
      {{"-I"}, "option -I needs a value"},
      {{"--language", "c", "a.v"}, "--language takes verilog or vhdl, not \"c\""},
      {{"-f"}, "option -f needs a command file"},
      {{"+libext+.v", "a.v"}, "unknown option +libext+.v"},
      {{"-f", "no_such.f"}, "command file no_such.f: No such file or directory"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(parse(row.args).error, row.error) << row.args[0];
}

// A project folder for one test, removed at its end.
class CommandFiles : public ::testing::Test {
protected:
  void SetUp() override {
    // The process number and test name keep tests that run at the same time out of each other's
    // folders.
    m_dir = fs::temp_directory_path() /
            ("morva_attr_sources_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that ended early may have left under the same name, since old sources
    // would turn up in the folder searches.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Creates the folders in between and returns the full path, ready to follow -f. Binary mode
  // keeps line ends as given on every system, and the temporary stream closes at the end of its
  // statement, so the file is complete before it is read.
  std::string write(const std::string& name, const std::string& text) {
    fs::path path = m_dir / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // `name` (written with '/') in the test's folder, as the system writes it.
  std::string at(const std::string& name) const {
    return (m_dir / fs::path(name).make_preferred()).string();
  }

  fs::path m_dir;
};

TEST_F(CommandFiles, OptionsAndSourcesAreReadRelativeToTheFile) {
  write("proj/sub.f", "rtl/c.v // the last one\n");
  // Covers both comment forms, several words on a line and a quoted name with a blank. The nested
  // sub.f is also looked up beside top.f, not in the working folder.
  std::string top = write("proj/top.f", "# sources and options\n"
                                        "+incdir+inc+/abs/inc -I lib\n"
                                        "-D SYNTHESIS +define+W=8\n"
                                        "rtl/a.v rtl/b.sv   // two on a line\n"
                                        "\"rtl/with blank.v\"\n"
                                        "-e KEEP_HIERARCHY=on\n"
                                        "-f sub.f /abs/d.v\n");
  // last.v comes from the command line itself, so no folder is put before it.
  MORVA_ATTR_COMMAND_LINE line = parse({"-f", top, "last.v"});
  ASSERT_EQ(line.error, "");
  std::string proj = at("proj");
  std::vector<std::string> dirs = {proj + SEP + "inc", "/abs/inc", proj + SEP + "lib"};
  EXPECT_EQ(line.options.preprocess.include_dirs, dirs);
  ASSERT_EQ(line.options.preprocess.defines.size(), 2u);
  EXPECT_EQ(line.options.preprocess.defines[1].first, "W");
  // The words of sub.f take the place of its -f option, so c.v comes before /abs/d.v. Absolute
  // names are left alone.
  std::vector<std::string> files = {proj + SEP + "rtl/a.v",
                                    proj + SEP + "rtl/b.sv",
                                    proj + SEP + "rtl/with blank.v",
                                    proj + SEP + "rtl/c.v",
                                    "/abs/d.v",
                                    "last.v"};
  EXPECT_EQ(file_inputs(line.options), files);
  // Six files and one attribute text. The text sits at index 3 because -e follows three sources:
  // its place among the files is kept.
  ASSERT_EQ(line.options.inputs.size(), 7u);
  EXPECT_EQ(line.options.inputs[3].kind, MORVA_ATTR_INPUT::KIND::TEXT);
  EXPECT_EQ(line.options.inputs[3].value, "KEEP_HIERARCHY=on");
}

// Windows names in a command file: backslashes separate folders there, and names with a
// drive or a leading separator are not taken from the file's folder.
TEST_F(CommandFiles, WindowsNamesAreKeptAsWritten) {
#ifndef _WIN32
  // GTEST_SKIP returns from the test, so what follows is compiled everywhere but runs on Windows
  // only.
  GTEST_SKIP() << "backslashes separate folders on Windows only";
#endif
  std::string file = write("proj/win.f", "C:\\lib\\a.v \\abs\\d.v rtl\\b.v \"C:\\My Files\\c.v\"\n"
                                         "+incdir+inc\\sub -ID:\\inc\n");
  MORVA_ATTR_COMMAND_LINE line = parse({"-f", file});
  ASSERT_EQ(line.error, "");
  std::string proj = at("proj");
  // Only rtl\b.v gets the folder of the command file; a drive or a leading separator already fixes
  // where the others are.
  std::vector<std::string> files = {"C:\\lib\\a.v", "\\abs\\d.v", proj + "\\rtl\\b.v",
                                    "C:\\My Files\\c.v"};
  EXPECT_EQ(file_inputs(line.options), files);
  std::vector<std::string> dirs = {proj + "\\inc\\sub", "D:\\inc"};
  EXPECT_EQ(line.options.preprocess.include_dirs, dirs);
}

TEST_F(CommandFiles, QuotesAndBackslashesKeepStringMacroValues) {
  std::string file =
      write("defs.f", "+define+TEXT=\\\"-name\\ X\\\" \"-DNOTE=\\\"two words\\\"\"\n");
  MORVA_ATTR_COMMAND_LINE line = parse({"-f", file, "a.v"});
  ASSERT_EQ(line.error, "");
  ASSERT_EQ(line.options.preprocess.defines.size(), 2u);
  EXPECT_EQ(line.options.preprocess.defines[0].second, "\"-name X\"");
  EXPECT_EQ(line.options.preprocess.defines[1].second, "\"two words\"");
}

TEST_F(CommandFiles, ACycleAndTooDeepNestingAreRefused) {
  std::string loop = write("a.f", "-f b.f\n");
  write("b.f", "-f a.f\n");
  EXPECT_NE(parse({"-f", loop}).error.find("command file includes itself"), std::string::npos)
      << parse({"-f", loop}).error;
  // The chain runs past the limit, and its last file names one that is not written. The depth must
  // therefore be refused before the end is reached, or the error would be about a missing file.
  // The expected message spells out 16, so it has to change together with the constant.
  for (int i = 0; i <= MORVA_ATTR_MAX_COMMAND_FILE_DEPTH + 1; ++i)
    write("deep" + std::to_string(i) + ".f", "-f deep" + std::to_string(i + 1) + ".f\n");
  EXPECT_NE(parse({"-f", at("deep0.f")}).error.find("command files nested deeper than 16"),
            std::string::npos);
}

// Headers are read where they are included, not on their own.
TEST_F(CommandFiles, FolderStandsForItsSourcesInAStableOrder) {
  // Among the files are two headers and a text file to be passed over, extensions in capitals, and
  // sources in subfolders at different depths.
  write("rtl/b.v", "");
  write("rtl/a.vhd", "");
  write("rtl/inc/defs.svh", "");
  write("rtl/inc/more.VH", "");
  write("rtl/notes.txt", "");
  write("rtl/z/deep/y.VL", "");
  write("rtl/aB.v", "");
  write("rtl/a/x.v", "");
  MORVA_ATTR_COMMAND_LINE line = parse({at("rtl")});
  ASSERT_EQ(line.error, "");
  // '/' before letters, whatever separator the system writes.
  std::vector<std::string> want = {at("rtl/a.vhd"), at("rtl/a/x.v"), at("rtl/aB.v"), at("rtl/b.v"),
                                   at("rtl/z/deep/y.VL")};
  // Paths compare character by character with '/' as separator: after "rtl/a", '.' sorts before
  // '/', and '/' before 'B', which gives a.vhd, a/x.v, aB.v. A backslash would sort after 'B' and
  // change the order between systems.
  EXPECT_EQ(file_inputs(line.options), want);
  // A folder on the command line and a direct call must give the same list.
  EXPECT_EQ(morva_attr_sources_in_folder(at("rtl")), want);
}

TEST_F(CommandFiles, FolderWithoutSourcesIsAFault) {
  // The folder exists and is not empty, so the fault is about finding no source in it.
  write("docs/readme.txt", "");
  EXPECT_EQ(parse({at("docs")}).error, at("docs") + ": no Verilog or VHDL sources in this folder");
}

TEST_F(CommandFiles, LinkLoopEndsTheSearch) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links on Windows need a privilege most users lack, and the C++ "
                  "library of mingw-w64 does not make them";
#endif
  write("rtl/a.v", "");
  // The link points back at its own parent, so following it would find rtl/loop/a.v,
  // rtl/loop/loop/a.v and so on. The one source must be listed once.
  fs::create_directory_symlink(m_dir / "rtl", m_dir / "rtl" / "loop");
  std::vector<std::string> want = {at("rtl/a.v")};
  EXPECT_EQ(morva_attr_sources_in_folder(at("rtl")), want);
}

} // namespace
