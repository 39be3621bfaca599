//------------------------------------------------------------------------------
// options_test.cpp
// The command line: inputs in order, option values in both spellings, usage faults.
//------------------------------------------------------------------------------
#include "morva_attr_options.h"

#include <gtest/gtest.h>

namespace {

// The arguments come without the program name: the first element is already an input or an option.
MORVA_ATTR_COMMAND_LINE parse(const std::vector<std::string>& args) {
  return morva_attr_parse_command_line(args);
}

TEST(CommandLine, InputsKeepTheirOrder) {
  // Seven words make five inputs, as each -e takes the word after it. Files, texts and standard
  // input share one list, so their relative order survives.
  MORVA_ATTR_COMMAND_LINE line = parse({"a.v", "-e", "-name X on", "-", "b.vhd", "-e", "Y = 1"});
  ASSERT_EQ(line.error, "");
  const std::vector<MORVA_ATTR_INPUT>& inputs = line.options.inputs;
  // An ASSERT, because the lines below index the list and would read past its end if it were
  // shorter.
  ASSERT_EQ(inputs.size(), 5u);
  EXPECT_EQ(inputs[0].kind, MORVA_ATTR_INPUT::KIND::FILE);
  EXPECT_EQ(inputs[0].value, "a.v");
  EXPECT_EQ(inputs[1].kind, MORVA_ATTR_INPUT::KIND::TEXT);
  EXPECT_EQ(inputs[1].value, "-name X on"); // a text starting with "-" is still the text
  EXPECT_EQ(inputs[2].kind, MORVA_ATTR_INPUT::KIND::STDIN);
  EXPECT_EQ(inputs[3].value, "b.vhd");
  EXPECT_EQ(inputs[4].value, "Y = 1");
}

TEST(CommandLine, OptionValuesInBothSpellings) {
  // A value may be the next word or follow "=" in the same word. For --cfg the value holds a "="
  // of its own, so "--cfg=morva_debug_pragma=off" is split at the first one, then into name and
  // state.
  MORVA_ATTR_COMMAND_LINE line =
      parse({"--instance", "u1", "--settings=s.json", "--cfg", "morva_enable_hex_pragmas=on",
             "--cfg=morva_debug_pragma=off", "--json", "-e", "X = 1"});
  ASSERT_EQ(line.error, "");
  EXPECT_EQ(line.options.instance, "u1");
  EXPECT_EQ(line.options.settings, "s.json");
  // Switches are kept in the order written, with "on" as true and "off" as false.
  ASSERT_EQ(line.options.switches.size(), 2u);
  EXPECT_EQ(line.options.switches[0],
            std::make_pair(std::string("morva_enable_hex_pragmas"), true));
  EXPECT_EQ(line.options.switches[1], std::make_pair(std::string("morva_debug_pragma"), false));
  EXPECT_TRUE(line.options.json);
}

TEST(CommandLine, DoubleDashEndsOptions) {
  // The first "--" is not an input itself. After it "--json" is a file name and sets no flag, and
  // "-" is a file called "-" instead of standard input.
  MORVA_ATTR_COMMAND_LINE line = parse({"--", "--json", "-"});
  ASSERT_EQ(line.error, "");
  ASSERT_EQ(line.options.inputs.size(), 2u);
  EXPECT_EQ(line.options.inputs[0].value, "--json");
  EXPECT_EQ(line.options.inputs[1].kind, MORVA_ATTR_INPUT::KIND::FILE);
  EXPECT_FALSE(line.options.json);
}

TEST(CommandLine, HelpAndVersionNeedNoInput) {
  EXPECT_TRUE(parse({"--help"}).options.help);
  EXPECT_TRUE(parse({"-h"}).options.help);
  EXPECT_TRUE(parse({"--version"}).options.version);
  // The "no input" fault must not be raised here, though the same empty list of inputs is a fault
  // with --json alone.
  EXPECT_EQ(parse({"--version"}).error, "");
}

// Each row: a bad command line and a piece of its fault.
struct USAGE_CASE {
  std::vector<std::string> args;
  // A piece is enough, so rows need not repeat the full wording of a fault.
  const char* fault;
};

class CommandLineFault : public ::testing::TestWithParam<USAGE_CASE> {};

TEST_P(CommandLineFault, IsReported) {
  MORVA_ATTR_COMMAND_LINE line = parse(GetParam().args);
  // A line accepted by mistake leaves the error empty, where no piece is found, so the test fails
  // then too.
  EXPECT_NE(line.error.find(GetParam().fault), std::string::npos) << "got: " << line.error;
}

// The --max-size rows cover separate limits. 99999999999999999999 is more than 64 bits hold;
// 999999999999999G fits as a number, but times 2^30 it does not; 2G is 2147483648, one above the
// largest size allowed. "--jsonx" shows that an option must match whole, and "=on" that a switch
// needs a name.
USAGE_CASE usage_cases[] = {
    {{}, "no input"},
    {{"--json"}, "no input"},
    {{"-e"}, "-e needs a value"},
    {{"a.v", "--settings"}, "--settings needs a value"},
    {{"--frobnicate", "a.v"}, "unknown option --frobnicate"},
    {{"--jsonx", "a.v"}, "unknown option --jsonx"},
    {{"--cfg", "name", "a.v"}, "NAME=on or NAME=off"},
    {{"--cfg", "name=yes", "a.v"}, "NAME=on or NAME=off"},
    {{"--cfg", "=on", "a.v"}, "NAME=on or NAME=off"},
    {{"--instance", "", "-e", "X"}, "non-empty instance name"},
    {{"--instance", "u1", "a.v"}, "--instance applies to -e texts"},
    {{"-", "-"}, "only once"},
    {{"--json", "--quiet", "a.v"}, "cannot be used together"},
    {{"--format", "sarif", "-q", "a.v"}, "--format sarif and --quiet cannot be used together"},
    {{"--cfg", "x=on=off", "a.v"}, "--cfg takes NAME=on or NAME=off, not \"x=on=off\""},
    {{"--format", "xml", "a.v"}, "--format takes text, json or sarif, not \"xml\""},
    {{"--format"}, "--format needs a value"},
    {{"--color=sometimes", "a.v"}, "--color takes auto, always or never"},
    {{"--max-size", "0", "a.v"}, "--max-size takes a positive number"},
    {{"--max-size", "12X", "a.v"}, "--max-size takes a positive number"},
    {{"--max-size", "-5", "a.v"}, "--max-size takes a positive number"},
    {{"--max-size", "99999999999999999999", "a.v"}, "--max-size takes a positive number"},
    {{"--max-size", "999999999999999G", "a.v"}, "--max-size takes a positive number"},
    {{"--max-size", "2G", "a.v"}, "--max-size can be at most 2147483647 bytes"},
};

// Gives the TEST_P above its rows; without it no row would run. Tests are numbered by position, so
// a row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Rows, CommandLineFault, ::testing::ValuesIn(usage_cases));

TEST(CommandLine, OutputOptions) {
  // A later --format replaces an earlier one. A bare --color means ALWAYS and does not take the
  // next word, so "a.v" stays an input; its other values need the "=" form.
  struct {
    std::vector<std::string> args;
    MORVA_ATTR_FORMAT format;
    MORVA_ATTR_COLOR color;
    bool carets;
  } cases[] = {
      {{"a.v"}, MORVA_ATTR_FORMAT::TEXT, MORVA_ATTR_COLOR::AUTO, true},
      {{"--json", "a.v"}, MORVA_ATTR_FORMAT::JSON, MORVA_ATTR_COLOR::AUTO, true},
      {{"--format=sarif", "a.v"}, MORVA_ATTR_FORMAT::SARIF, MORVA_ATTR_COLOR::AUTO, true},
      {{"--format", "json", "--format", "text", "a.v"},
       MORVA_ATTR_FORMAT::TEXT,
       MORVA_ATTR_COLOR::AUTO,
       true},
      {{"--color", "a.v"}, MORVA_ATTR_FORMAT::TEXT, MORVA_ATTR_COLOR::ALWAYS, true},
      {{"--color=never", "a.v"}, MORVA_ATTR_FORMAT::TEXT, MORVA_ATTR_COLOR::NEVER, true},
      {{"--color=auto", "--no-caret", "a.v"},
       MORVA_ATTR_FORMAT::TEXT,
       MORVA_ATTR_COLOR::AUTO,
       false},
  };
  for (const auto& row : cases) {
    MORVA_ATTR_COMMAND_LINE line = parse(row.args);
    ASSERT_EQ(line.error, "");
    EXPECT_EQ(line.options.format, row.format);
    // The json flag has to agree with the format, whether JSON was chosen by --json or another
    // format by --format.
    EXPECT_EQ(line.options.json, row.format == MORVA_ATTR_FORMAT::JSON);
    EXPECT_EQ(line.options.color, row.color);
    EXPECT_EQ(line.options.carets, row.carets);
  }
}

TEST(CommandLine, SizesAndSettingsListing) {
  // The default limit, 2^30 bytes, is the 1073741824 that the reader's own size fault names.
  EXPECT_EQ(parse({"a.v"}).options.max_size, std::uint64_t(1) << 30);
  EXPECT_EQ(parse({"--max-size", "4096", "a.v"}).options.max_size, 4096u);
  // The suffix counts in units of 1024 and may be lower case: 2k is 2 * 1024 = 2048.
  EXPECT_EQ(parse({"--max-size=2k", "a.v"}).options.max_size, 2048u);
  // The largest size accepted, one byte below the 2G refused among the faults above.
  EXPECT_EQ(parse({"--max-size=2147483647", "a.v"}).options.max_size, 2147483647u);
  EXPECT_EQ(parse({"--list-settings"}).options.list_settings, "");
  // The value is optional here: a plain next word is taken as the setting, in the case it was
  // written in.
  EXPECT_EQ(parse({"--list-settings", "RAM_STYLE"}).options.list_settings, "RAM_STYLE");
  EXPECT_EQ(parse({"--list-settings=ram_style"}).options.list_settings, "ram_style");
  // The next word is an option, so it is not taken as the setting's name and --settings still gets
  // its own value. No input is needed either.
  MORVA_ATTR_COMMAND_LINE line = parse({"--list-settings", "--settings", "s.json"});
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(line.options.list_settings, "");
  EXPECT_EQ(line.options.settings, "s.json");
}

TEST(CommandLine, SwitchTheLibraryDoesNotReadIsSetWithAWarning) {
  // An unknown name is no usage fault: the switch is stored like the other and only a warning is
  // added. The list compared below has one entry, so the known switch must add none.
  MORVA_ATTR_COMMAND_LINE line =
      parse({"--cfg", "no_such_switch=on", "--cfg", "morva_debug_pragma=off", "a.v"});
  ASSERT_EQ(line.error, "");
  ASSERT_EQ(line.options.switches.size(), 2u);
  EXPECT_EQ(line.options.switches[0].first, "no_such_switch");
  EXPECT_EQ(line.options.warnings,
            std::vector<std::string>{"--cfg no_such_switch: the synthesis library reads no "
                                     "switch of that name"});
}

TEST(CommandLine, UsageNamesEveryOption) {
  std::string usage = morva_attr_usage();
  // The usage text is searched for each piece, so an option added to the parser should get a row
  // here. The last entry is a heading, not an option.
  for (const char* option :
       {"-e TEXT", "--instance", "--settings", "--cfg", "--json", "--quiet", "--help", "--version",
        "--format", "--color", "--no-caret", "--list-settings", "--max-size", "Exit status"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

} // namespace
