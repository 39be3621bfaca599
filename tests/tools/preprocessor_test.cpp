//------------------------------------------------------------------------------
// preprocessor_test.cpp
// The Verilog reader on preprocessed code: guarded attributes, directives between an
// attribute and its module, attributes and module types from macros, includes, and the
// faults of directives.
//------------------------------------------------------------------------------
#include "morva_attr_preprocessor.h"
#include "reader_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Runs the whole reader on a text in memory. Notes and sites carry the name "top.v", which the
// fault tests below compare; without options no macro is defined beforehand.
MORVA_ATTR_SCAN read(const std::string& source, const MORVA_ATTR_PREPROCESS_OPTIONS& options = {}) {
  return morva_attr_read_verilog("top.v", source, options);
}

// Defines one macro as the command line would. Leaving out the value is not the same as an empty
// one: such a macro expands to 1, as a later test checks.
MORVA_ATTR_PREPROCESS_OPTIONS defining(const std::string& name,
                                       std::optional<std::string> value = std::nullopt) {
  MORVA_ATTR_PREPROCESS_OPTIONS options;
  options.defines.emplace_back(name, value);
  return options;
}

// Runs only the preprocessing step. The text is copied into a string while the unnamed result
// still exists, so the caller holds nothing that belongs to it.
std::string preprocessed(const std::string& source,
                         const MORVA_ATTR_PREPROCESS_OPTIONS& options = {}) {
  return std::string(morva_attr_preprocess("top.v", source, options).text());
}

// True when some note's text holds `part`.
bool noted(const MORVA_ATTR_SCAN& scan, const std::string& part) {
  for (const MORVA_ATTR_NOTE& note : scan.notes)
    if (note.text.find(part) != std::string::npos)
      return true;
  return false;
}

// Lists the notes one per line as file:line:column: text. The tests print it when a check fails,
// since an unexpected note usually tells why a site is absent.
std::string all_notes(const MORVA_ATTR_SCAN& scan) {
  std::string text;
  for (const MORVA_ATTR_NOTE& note : scan.notes)
    text += note.file + ":" + std::to_string(note.line) + ":" + std::to_string(note.column) + ": " +
            note.text + "\n";
  return text;
}

//------------------------------------------------------------------------------
// Conditional compilation
//------------------------------------------------------------------------------

const char* const GUARDED = "`ifdef SYNTHESIS\n"
                            "(* tovari_attribute = \"-name MAX_FANOUT 8\" *)\n"
                            "`endif\n"
                            "module counter (input clk);\n"
                            "endmodule\n";

TEST(VerilogPreprocessor, GuardedAttributeIsFoundOnlyWhenDefined) {
  MORVA_ATTR_SCAN with = read(GUARDED, defining("SYNTHESIS"));
  ASSERT_EQ(with.sites.size(), 1u) << all_notes(with);
  EXPECT_EQ(with.sites[0].entity, "counter");
  // The place is sought in GUARDED itself, with its `ifdef line, since sites are reported in the
  // source as written and not in the preprocessed text.
  expect_at(with.sites[0], GUARDED, "-name MAX_FANOUT");
  EXPECT_TRUE(with.notes.empty()) << all_notes(with);

  // With SYNTHESIS undefined the attribute vanishes quietly: a skipped branch yields neither a
  // site nor a note.
  MORVA_ATTR_SCAN without = read(GUARDED);
  EXPECT_TRUE(without.sites.empty());
  EXPECT_TRUE(without.notes.empty()) << all_notes(without);
}

TEST(VerilogPreprocessor, DisabledBranchesAreNotRead) {
  // One branch is live for each set of macros: none gives the `ifndef part, SIM with FAST the
  // `elsif part, SIM alone the `else part. The `ifdef NEVER inside has its `endif on the same
  // line, and that one must close only the inner conditional, or the outer `endif would be left
  // over.
  std::string source = "module top;\n"
                       "`ifndef SIM\n"
                       "  (* tovari_attribute = \"A = 1\" *) sub u_a ();\n"
                       "`elsif FAST\n"
                       "  (* tovari_attribute = \"-name ILLEGAL\" *) sub u_b ();\n"
                       "`else\n"
                       "  (* tovari_attribute = \"C = 3\" *) sub u_c ();\n"
                       "  `ifdef NEVER (* tovari_attribute = \"D\" *) sub u_d (); `endif\n"
                       "`endif\n"
                       "endmodule\n";
  struct {
    std::vector<std::string> defines;
    std::string instance;
  } rows[] = {{{}, "u_a"}, {{"SIM", "FAST"}, "u_b"}, {{"SIM"}, "u_c"}};
  for (const auto& row : rows) {
    MORVA_ATTR_PREPROCESS_OPTIONS options;
    for (const std::string& name : row.defines)
      options.defines.emplace_back(name, std::nullopt);
    MORVA_ATTR_SCAN scan = read(source, options);
    // Exactly one site proves both halves: the live branch was read and the two others were not.
    ASSERT_EQ(scan.sites.size(), 1u) << row.instance << "\n" << all_notes(scan);
    EXPECT_EQ(scan.sites[0].instance, row.instance);
    EXPECT_EQ(scan.sites[0].module_type, "sub");
    EXPECT_TRUE(scan.notes.empty()) << all_notes(scan);
  }
}

TEST(VerilogPreprocessor, ConditionExpressions) {
  // "->" is implication and "<->" equivalence. With C undefined, (C -> A) holds because its left
  // side is false, (A -> C) fails, and (A <-> C) fails because the sides differ.
  struct {
    const char* condition;
    bool enabled; // with A and B defined, C not
  } rows[] = {
      {"(A)", true},       {"(C)", false},       {"(A && B)", true},         {"(A && C)", false},
      {"(C || B)", true},  {"(!C)", true},       {"(!(A && B))", false},     {"(C -> A)", true},
      {"(A -> C)", false}, {"(A <-> C)", false}, {"( (A||C) && !C )", true},
  };
  MORVA_ATTR_PREPROCESS_OPTIONS options = defining("A");
  options.defines.emplace_back("B", std::nullopt);
  for (const auto& row : rows) {
    // The word "yes" is in the output just when the condition holds, so each row is judged by the
    // text that comes through.
    std::string source = std::string("`ifdef ") + row.condition + "\nyes\n`endif\n";
    MORVA_ATTR_PREPROCESSED result = morva_attr_preprocess("top.v", source, options);
    EXPECT_EQ(result.text().find("yes") != std::string::npos, row.enabled) << row.condition;
    EXPECT_TRUE(result.notes.empty()) << row.condition;
  }
  // One condition lacks an operand, the other its closing bracket. Each gives a single note, and
  // the `endif still pairs with its directive, or there would be more than two.
  MORVA_ATTR_SCAN bad = read("`ifdef (A &&)\n`endif\n`ifdef (A\n`endif\n");
  EXPECT_EQ(bad.notes.size(), 2u) << all_notes(bad);
  EXPECT_TRUE(noted(bad, "bad condition after `ifdef"));
  // The chain of '!' is well formed and still noted, so nesting in a condition is limited. Without
  // a limit, a reader that calls itself for each level could run out of stack on such input.
  MORVA_ATTR_SCAN deep = read("`ifdef (" + std::string(100000, '!') + "A)\n`endif\n" + "`ifdef " +
                              std::string(100000, '(') + "\n`endif\n");
  EXPECT_EQ(deep.notes.size(), 2u) << all_notes(deep);
  // After a broken condition neither branch is kept: "this" stands in both, and must not appear,
  // so `else does not turn true because `ifndef could not be decided.
  EXPECT_EQ(preprocessed("`ifndef (A ||) text\nnot this\n`else\nnor this\n`endif\n").find("this"),
            std::string::npos);
}

TEST(VerilogPreprocessor, DirectivesBetweenAttributeAndModuleAreSkipped) {
  // The attribute waits across all these lines for the module that follows. Two directives may
  // share a line, and "protect begin" opens no region to skip, unlike "begin_protected" in the
  // next test.
  std::string source = "(* tovari_attribute = \"KEEP_HIERARCHY = on\" *)\n"
                       "`default_nettype none\n"
                       "`timescale 1ns / 1ps\n"
                       "`resetall `celldefine\n"
                       "`pragma protect begin\n"
                       "module m; endmodule\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u) << all_notes(scan);
  EXPECT_EQ(scan.sites[0].entity, "m");
  EXPECT_TRUE(scan.notes.empty()) << all_notes(scan);
}

TEST(VerilogPreprocessor, ProtectedRegionsArePassedOverWhole) {
  std::string source = "`pragma protect begin_protected\n"
                       "`pragma protect data_block\n"
                       "aGVsbG8/*gd29y\"bGQ=(* tovari_attribute = \"X\" *) m u();\n"
                       "`pragma protect end_protected\n"
                       "`protected\n/* \" `ifdef\n`endprotected\n"
                       "(* tovari_attribute = \"A = 1\" *) module m; endmodule\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u) << all_notes(scan);
  // Only the attribute after both regions counts; the "X" inside the data must not become a site.
  EXPECT_EQ(scan.sites[0].text, "A = 1");
  EXPECT_TRUE(scan.notes.empty()) << all_notes(scan);
  // Without an end the rest of the text is taken as protected, and a note tells so instead of
  // silence.
  MORVA_ATTR_SCAN open = read("`pragma protect begin_protected\n/* data\n");
  EXPECT_TRUE(noted(open, "protected region without its end")) << all_notes(open);
}

TEST(VerilogPreprocessor, DirectivesInCommentsAndStringsAreText) {
  // Taken as directives, the `ifdef would hide the module and the `endif would end it too early.
  // `Y is not defined either, so expanding it inside the string would raise a note.
  std::string source = "// `ifdef X\n/* `endif `define Y */\n"
                       "(* tovari_attribute = \"USER_NOTE = `Y\" *) module m; endmodule\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u) << all_notes(scan);
  EXPECT_EQ(scan.sites[0].text, "USER_NOTE = `Y");
  EXPECT_TRUE(scan.notes.empty()) << all_notes(scan);
}

//------------------------------------------------------------------------------
// Macros
//------------------------------------------------------------------------------

TEST(VerilogPreprocessor, AttributeFromMacroIsAttachedAtTheUse) {
  // The macro is defined ahead of "module before" but used inside "top". Attaching the attribute
  // where it is defined would give it to the wrong module.
  std::string source = "`define FANOUT8 (* tovari_attribute = \"-name MAX_FANOUT 8\" *)\n"
                       "module before; endmodule\n"
                       "module top;\n"
                       "  `FANOUT8 sub u1 (.a(a));\n"
                       "endmodule\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u) << all_notes(scan);
  const MORVA_ATTR_SITE& site = scan.sites[0];
  EXPECT_EQ(site.kind, MORVA_ATTR_KIND::INSTANCE);
  EXPECT_EQ(site.entity, "top");
  EXPECT_EQ(site.instance, "u1");
  EXPECT_EQ(site.module_type, "sub");
  // The text stands where the body spells it; the use is the remark.
  expect_at(site, source, "-name MAX_FANOUT 8");
  // One level of expansion leaves one remark. It points to the use, while the site's own place
  // stays in the macro's body.
  ASSERT_EQ(site.related.size(), 1u);
  EXPECT_EQ(site.related[0].text, "in expansion of macro `FANOUT8");
  // The definition spells the name without a backtick, so this search finds the use.
  std::pair<int, int> use = position_of(source, "`FANOUT8 sub");
  EXPECT_EQ(site.related[0].place.line, use.first);
  EXPECT_EQ(site.related[0].place.column, use.second);
}

TEST(VerilogPreprocessor, MacroModuleTypeIsRecognized) {
  // The attribute is written out and only the module type comes from a macro. The reader must see
  // the expanded "and_cell", or `CELL u1 would not look like an instance.
  std::string source = "`define CELL and_cell\n"
                       "module top;\n"
                       "  (* tovari_attribute = \"-name DONT_TOUCH on\" *) `CELL u1 (.a(a));\n"
                       "endmodule\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u) << all_notes(scan);
  EXPECT_EQ(scan.sites[0].instance, "u1");
  EXPECT_EQ(scan.sites[0].module_type, "and_cell");
  expect_at(scan.sites[0], source, "-name DONT_TOUCH");
  // No remark here, because the attribute's own text passed through no macro.
  EXPECT_TRUE(scan.sites[0].related.empty());
}

TEST(VerilogPreprocessor, ArgumentsDefaultsAndStringification) {
  // The marks `" make a string in which parameters are replaced; in ordinary quotes "setting" and
  // "value" would stay as words. `ATTR(MAX_FANOUT, 8) gives "-name MAX_FANOUT 8", and without a
  // second argument the default 16 is used.
  std::string source =
      "`define ATTR(setting, value = 16) (* tovari_attribute = `\"-name setting value`\" *)\n"
      "`define WRAP(t) `ATTR(t)\n"
      "module top;\n"
      "  `ATTR(MAX_FANOUT, 8) sub u1 ();\n"
      "  `ATTR(MAX_FANOUT) sub u2 ();\n"
      "  `WRAP(SLEW_RATE) sub u3 ();\n"
      "endmodule\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 3u) << all_notes(scan);
  EXPECT_EQ(scan.sites[0].text, "-name MAX_FANOUT 8");
  EXPECT_EQ(scan.sites[1].text, "-name MAX_FANOUT 16");
  EXPECT_EQ(scan.sites[2].text, "-name SLEW_RATE 16");
  EXPECT_EQ(scan.sites[2].instance, "u3");
  // Two levels, two remarks, innermost first: `ATTR stands in the body of `WRAP, and `WRAP in the
  // module.
  ASSERT_EQ(scan.sites[2].related.size(), 2u);
  EXPECT_EQ(scan.sites[2].related[0].text, "in expansion of macro `ATTR");
  EXPECT_EQ(scan.sites[2].related[1].text, "in expansion of macro `WRAP");
  EXPECT_TRUE(scan.notes.empty()) << all_notes(scan);
  // "MAX_FANOUT" of the first text stands in the use's argument; "8" too.
  const MORVA_ATTR_SITE& site = scan.sites[0];
  // "-name " takes indexes 0 to 5, so 6 is the M of the argument. Its place is in the use, since
  // that is where these characters were typed.
  MORVA_ATTR_PLACE setting = site.place_of(6);
  std::pair<int, int> argument = position_of(source, "MAX_FANOUT, 8");
  EXPECT_EQ(setting.line, argument.first);
  EXPECT_EQ(setting.column, argument.second);
  // 6 + 10 for MAX_FANOUT + 1 for the space makes 17, the "8". In the use it stands 12 columns
  // after the M: ten letters, a comma and a space.
  MORVA_ATTR_PLACE value = site.place_of(17);
  EXPECT_EQ(value.line, argument.first);
  EXPECT_EQ(value.column, argument.second + 12);
}

TEST(VerilogPreprocessor, PastingEscapedQuotesAndContinuations) {
  // The double backtick joins u_ and the argument, so `NAME(rx) gives u_rx. The marks `\`" put an
  // escaped quote into the string being built, and a backslash at a line's end carries the macro's
  // body on to the next line.
  std::string source = "`define NAME(p) u_``p\n"
                       "`define NOTE(t) `\"USER_NOTE = `\\`\"t`\\`\"`\"\n"
                       "`define TWO_LINES(n) \\\n"
                       "  (* tovari_attribute = \"-name DONT_TOUCH on\" *) \\\n"
                       "  sub `NAME(n) ();\n"
                       "module top;\n"
                       "  (* tovari_attribute = `NOTE(hi there) *) sub `NAME(rx) ();\n"
                       "  `TWO_LINES(tx)\n"
                       "endmodule\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 2u) << all_notes(scan);
  EXPECT_EQ(scan.sites[0].text, "USER_NOTE = \"hi there\"");
  EXPECT_EQ(scan.sites[0].instance, "u_rx");
  // The argument tx goes through `TWO_LINES into `NAME, so it has to be replaced in the outer body
  // before the inner macro is expanded.
  EXPECT_EQ(scan.sites[1].instance, "u_tx");
  // The text stands on the body's second line; continued lines still count as lines of their own.
  expect_at(scan.sites[1], source, "-name DONT_TOUCH on\" *) \\");
  EXPECT_TRUE(scan.notes.empty()) << all_notes(scan);
}

TEST(VerilogPreprocessor, CommandLineValuesAndUndef) {
  // TEXT is used once, then undefined, so the `ifdef after it is false. `undefineall removes LATE
  // in the same way, which leaves u1 as the single site.
  std::string source = "module top;\n"
                       "  (* tovari_attribute = `TEXT *) sub u1 ();\n"
                       "`undef TEXT\n"
                       "`ifdef TEXT (* tovari_attribute = \"X\" *) sub u2 (); `endif\n"
                       "`define LATE 1\n`undefineall\n"
                       "`ifdef LATE (* tovari_attribute = \"Y\" *) sub u3 (); `endif\n"
                       "endmodule\n";
  MORVA_ATTR_SCAN scan = read(source, defining("TEXT", "\"-name FAST_MODE on\""));
  ASSERT_EQ(scan.sites.size(), 1u) << all_notes(scan);
  EXPECT_EQ(scan.sites[0].text, "-name FAST_MODE on");
  EXPECT_EQ(scan.sites[0].file, "<command line>");
  // A macro from the command line has no source file, so its value is the text that columns count
  // in: the quote is column 1 and the setting starts at 2.
  EXPECT_EQ(scan.sites[0].column, 2);
  EXPECT_TRUE(scan.notes.empty()) << all_notes(scan);
  // A macro defined without a value stands for 1, as is usual for -D options.
  EXPECT_EQ(preprocessed("`X", defining("X")), "1");
}

TEST(VerilogPreprocessor, LineDirectiveRenumbers) {
  std::string source = "`line 40 \"gen/top.v\" 0\n"
                       "(* tovari_attribute = \"A = 1\" *) module m; endmodule\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u) << all_notes(scan);
  EXPECT_EQ(scan.sites[0].file, "gen/top.v");
  EXPECT_EQ(scan.sites[0].line, 40);
  // Columns are untouched by `line: "(* " takes 3, the attribute's name 16, " = " 3 and the quote
  // 1, so the text starts at 24.
  EXPECT_EQ(scan.sites[0].column, 24);
  EXPECT_EQ(preprocessed("`__LINE__ `__FILE__"), "1 \"top.v\"");
}

// Each decoded character stands where the source spells it: an escape at its backslash,
// the characters after it further on, a line continuation's next line on that line.
TEST(VerilogPreprocessor, PlacesOfTextCharactersFollowTheSource) {
  // The attribute decodes to twelve characters: two escaped quotes, then an A in hexadecimal and
  // an A in octal, and a B that stands on the next source line.
  std::string source = "module top;\n"
                       "  (* tovari_attribute = \"-to \\\"q\\\" \\x41\\101 \\\n"
                       "B\" *) sub u1 ();\n"
                       "endmodule\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u);
  const MORVA_ATTR_SITE& site = scan.sites[0];
  ASSERT_EQ(site.text, "-to \"q\" AA B");
  std::size_t first = source.find("-to ");
  // Offsets of the source characters that spell each decoded one. An escaped quote takes 2, so q
  // is at 6 after the quote at 4. \x41 and \101 take 4 each, at 10 and 14, which puts the space at
  // 18.
  std::vector<std::size_t> spelled = {first,      first + 1,  first + 2,  first + 3,
                                      first + 4,  first + 6,  first + 7,  first + 9,
                                      first + 10, first + 14, first + 18, source.find("B\"")};
  // Both lists must have the same length, or the loop would compare characters with the wrong
  // offsets.
  ASSERT_EQ(spelled.size(), site.text.size());
  for (std::size_t i = 0; i < spelled.size(); ++i) {
    // The whole rest of the source is the piece searched for, so the search finds this very offset
    // and not an earlier equal character.
    std::pair<int, int> want = position_of(source, source.substr(spelled[i]));
    MORVA_ATTR_PLACE got = site.place_of(i);
    EXPECT_EQ(got.line, want.first) << "character " << i;
    EXPECT_EQ(got.column, want.second) << "character " << i;
  }
}

//------------------------------------------------------------------------------
// Faults: a note at the directive, reading goes on
//------------------------------------------------------------------------------

struct FAULT_CASE {
  const char* source;
  // A piece of the expected note, while line and column must match exactly; both count from 1.
  const char* note;
  int line;
  int column;
};

class VerilogPreprocessorFault : public ::testing::TestWithParam<FAULT_CASE> {};

// The first check makes sure that some note holds the piece, since the loop alone would pass with
// no match. Other notes may come along, but each one that matches must have the row's place.
TEST_P(VerilogPreprocessorFault, IsNotedAtItsPlace) {
  const FAULT_CASE& row = GetParam();
  MORVA_ATTR_SCAN scan = read(row.source);
  ASSERT_TRUE(noted(scan, row.note)) << all_notes(scan);
  for (const MORVA_ATTR_NOTE& note : scan.notes)
    if (note.text.find(row.note) != std::string::npos) {
      EXPECT_EQ(note.file, "top.v");
      EXPECT_EQ(note.line, row.line) << note.text;
      EXPECT_EQ(note.column, row.column) << note.text;
    }
}

const FAULT_CASE fault_cases[] = {
    {"module m;\n`ifdef A\nendmodule\n", "`ifdef without `endif", 2, 1},
    {"  `endif\n", "`endif without `ifdef", 1, 3},
    {"`else\n", "`else without `ifdef", 1, 1},
    {"`ifdef A `else `else `endif\n", "second `else", 1, 16},
    {"`ifdef\n`endif\n", "`ifdef needs a macro name", 1, 1},
    {"x = `NOPE;\n", "macro `NOPE is not defined", 1, 5},
    {"`define R `R\n`R\n", "macro `R uses itself", 1, 11},
    {"`define A `B\n`define B `A\n`A\n", "macro `A uses itself", 2, 11},
    {"`define F(a) a\n`F x\n", "macro `F needs arguments", 2, 1},
    {"`define F(a) a\n`F(x\n", "unterminated argument list of macro `F", 2, 1},
    {"`define F(a) a\n`F(x, y)\n", "macro `F takes 1 arguments, not 2", 2, 1},
    {"`define F(a, b) a\n`F(x)\n", "argument b has no value", 2, 1},
    {"`define\n", "`define needs a macro name", 1, 1},
    {"`define F(a b) a\n", "bad argument list in `define of `F", 1, 1},
    {"`include \"no_such_file.vh\"\n", "include file \"no_such_file.vh\" not found", 1, 1},
    {"`include no_quotes.vh\n", "`include needs a file name in quotes", 1, 1},
    {"`line x\n", "`line needs a line number", 1, 1},
    {"`line 0 \"a.v\" 0\nmodule m; endmodule\n", "`line needs a line number from 1", 1, 1},
};

// Each row runs as a test of its own, so a failing one does not hide those after it.
INSTANTIATE_TEST_SUITE_P(Rows, VerilogPreprocessorFault, ::testing::ValuesIn(fault_cases));

TEST(VerilogPreprocessor, ExpansionSizeIsBounded) {
  // Each macro doubles the one before: 2^40 copies if nothing stopped it.
  std::string source = "`define M0 xxxxxxxxxxxxxxxx\n";
  // M0 holds 16 characters and each later macro two copies of the one before, so M40 would come to
  // more than 16 * 2^40 = 2^44 characters from some forty short lines.
  for (int i = 1; i <= 40; ++i)
    source += "`define M" + std::to_string(i) + " `M" + std::to_string(i - 1) + " `M" +
              std::to_string(i - 1) + "\n";
  source += "`M40\n(* tovari_attribute = \"A = 1\" *) module m; endmodule\n";
  MORVA_ATTR_PREPROCESSED result = morva_attr_preprocess("top.v", source, {});
  // The factor of two leaves room for the expansion that passes the budget; the source's own size
  // is added because plain text comes through as well.
  EXPECT_LE(result.text().size(), 2 * MORVA_ATTR_MIN_EXPANSION_BUDGET + source.size());
  MORVA_ATTR_SCAN scan = read(source);
  // Reaching the limit is a note and not the end: the attribute after the expansion is still
  // found.
  EXPECT_TRUE(noted(scan, "macro expansions and repeated includes exceed")) << all_notes(scan);
  EXPECT_EQ(scan.sites.size(), 1u);
}

//------------------------------------------------------------------------------
// Includes
//------------------------------------------------------------------------------

// A folder of files for one test, removed at its end.
class VerilogInclude : public ::testing::Test {
protected:
  // The process id keeps parallel runs of these tests apart, and the test's name the tests within
  // one run. The folder is emptied first because a run that was cut short may have left files
  // under the same id.
  void SetUp() override {
    m_dir = std::filesystem::temp_directory_path() /
            ("morva_attr_include_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir / "inc");
    std::filesystem::create_directories(m_dir / "rtl");
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  // Writes `name` (given with '/') in the test's folder; its path as the system writes it.
  std::string write(const std::string& name, const std::string& text) {
    // make_preferred turns '/' into the system's separator. The tests compare reported file names
    // as plain text, so the spelling has to agree.
    std::filesystem::path path = m_dir / std::filesystem::path(name).make_preferred();
    // The stream is closed at the end of this statement, so the file is complete before an
    // `include reads it.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  std::filesystem::path m_dir;
};

TEST_F(VerilogInclude, IsFoundBesideTheFileThenInIncludeFolders) {
  // The attribute macro lies in the include folder and the cell macro beside the top file, so one
  // source needs both places to be searched.
  write("inc/attrs.vh", "`define FANOUT8 (* tovari_attribute = \"-name MAX_FANOUT 8\" *)\n");
  write("rtl/local.vh", "`define LOCAL_CELL sub\n");
  std::string top = "`include \"local.vh\"\n"
                    "`include \"attrs.vh\"\n"
                    "module top;\n"
                    "  `FANOUT8 `LOCAL_CELL u1 ();\n"
                    "endmodule\n";
  std::string path = write("rtl/top.v", top);
  MORVA_ATTR_PREPROCESS_OPTIONS options;
  options.include_dirs.push_back((m_dir / "inc").string());
  // The text is handed over, yet the path matters: it tells where files named by `include are
  // looked for first.
  MORVA_ATTR_SCAN scan = morva_attr_read_verilog(path, top, options);
  ASSERT_EQ(scan.sites.size(), 1u) << all_notes(scan);
  EXPECT_EQ(scan.sites[0].instance, "u1");
  EXPECT_EQ(scan.sites[0].module_type, "sub");
  EXPECT_EQ(scan.sites[0].file, (m_dir / "inc" / "attrs.vh").string());
  EXPECT_EQ(scan.sites[0].line, 1);
  // "`define FANOUT8 " takes 16 columns, "(* " 3, the attribute's name 16, " = " 3 and the quote
  // 1: 39 in all, so the text starts at 40.
  EXPECT_EQ(scan.sites[0].column, 40);
  ASSERT_EQ(scan.sites[0].related.size(), 1u);
  EXPECT_EQ(scan.sites[0].related[0].place.file, path);
  EXPECT_EQ(scan.sites[0].related[0].place.line, 4);

  // Without include folders local.vh is still found beside the file, but attrs.vh is not.
  MORVA_ATTR_SCAN without = morva_attr_read_verilog(path, top, {});
  EXPECT_TRUE(noted(without, "include file \"attrs.vh\" not found")) << all_notes(without);
}

// An include named from the root is read from there; on Windows also with a drive and
// backslashes, and a relative one with backslashes beside the including file.
TEST_F(VerilogInclude, RootedAndSystemSpelledNamesAreFound) {
  write("inc/a.vh", "`define CELL_A sub_a\n");
  std::filesystem::create_directories(m_dir / "rtl" / "sub");
  write("rtl/sub/b.vh", "`define CELL_B sub_b\n");
  std::string a = (m_dir / "inc" / "a.vh").string();
#ifdef _WIN32
  std::string b = "sub\\b.vh";
#else
  std::string b = "sub/b.vh";
#endif
  // The first name is complete from the root and the second relative to rtl. No include folder is
  // given, so neither can be found by way of one.
  std::string top = "`include \"" + a + "\"\n`include \"" + b +
                    "\"\nmodule top;\n"
                    "  (* tovari_attribute = \"-name X\" *) `CELL_A u1 ();\n"
                    "  (* tovari_attribute = \"-name Y\" *) `CELL_B u2 ();\n"
                    "endmodule\n";
  std::string path = write("rtl/top.v", top);
  MORVA_ATTR_SCAN scan = morva_attr_read_verilog(path, top, {});
  ASSERT_EQ(scan.sites.size(), 2u) << all_notes(scan);
  EXPECT_EQ(scan.sites[0].module_type, "sub_a");
  EXPECT_EQ(scan.sites[1].module_type, "sub_b");
  EXPECT_TRUE(scan.notes.empty()) << all_notes(scan);
}

TEST_F(VerilogInclude, AttributesInIncludedFilesAreFoundThere) {
  // Attribute and module both stand in the header, so the site's line and column count from the
  // header's start and not from the top file's.
  std::string header = "(* tovari_attribute = \"-name X\" *)\nmodule in_header; endmodule\n";
  write("rtl/part.svh", header);
  std::string top = "`include \"part.svh\"\n";
  std::string path = write("rtl/top.sv", top);
  MORVA_ATTR_SCAN scan = morva_attr_read_verilog(path, top, {});
  ASSERT_EQ(scan.sites.size(), 1u) << all_notes(scan);
  EXPECT_EQ(scan.sites[0].entity, "in_header");
  EXPECT_EQ(scan.sites[0].file, (m_dir / "rtl" / "part.svh").string());
  expect_at(scan.sites[0], header, "-name X");
}

TEST_F(VerilogInclude, SelfIncludeStopsAtTheDepthLimit) {
  // The file on disk and the text passed in are the same, so each level opens one more. No macro
  // guards it, and only the limit on depth ends the chain.
  std::string text = "`include \"self.vh\"\n";
  std::string path = write("rtl/self.vh", text);
  MORVA_ATTR_SCAN scan = morva_attr_read_verilog(path, text, {});
  EXPECT_TRUE(noted(scan, "includes nested deeper than 32 files")) << all_notes(scan);
}

TEST_F(VerilogInclude, UnterminatedConditionalInAHeaderIsClosedAtItsEnd) {
  // The header ends with its condition still open and false. Carried over into the top file, it
  // would hide the module there.
  write("rtl/open.vh", "`ifdef NEVER\n");
  std::string top =
      "`include \"open.vh\"\n(* tovari_attribute = \"A = 1\" *) module m; endmodule\n";
  std::string path = write("rtl/top.v", top);
  MORVA_ATTR_SCAN scan = morva_attr_read_verilog(path, top, {});
  EXPECT_EQ(scan.sites.size(), 1u);
  // One note, placed in the header where the `ifdef stands; a second one for the top file would
  // mean that the condition had leaked out.
  ASSERT_EQ(scan.notes.size(), 1u) << all_notes(scan);
  EXPECT_EQ(scan.notes[0].file, (m_dir / "rtl" / "open.vh").string());
  EXPECT_NE(scan.notes[0].text.find("`ifdef without `endif"), std::string::npos);
}

TEST_F(VerilogInclude, RepeatedIncludesAreBounded) {
  // The header is 1018 bytes and is included 20000 times: over 20 MB if all were inserted, from a
  // top file of 380000 bytes.
  write("rtl/part.vh", "wire [7:0] w; // " + std::string(1000, 'x') + "\n");
  std::string top;
  for (int i = 0; i < 20000; ++i)
    top += "`include \"part.vh\"\n";
  std::string path = write("rtl/top.v", top);
  MORVA_ATTR_PREPROCESSED result = morva_attr_preprocess(path, top, {});
  // The bound grows with the input, the top file and one copy of the header, for which 1100 leaves
  // a little room. It does not grow with the number of includes.
  EXPECT_LE(result.text().size(), 2 * MORVA_ATTR_EXPANSION_FACTOR * (top.size() + 1100));
  std::size_t bounded = 0;
  for (const MORVA_ATTR_PREPROCESS_NOTE& note : result.notes)
    bounded += note.text.find("repeated includes exceed") != std::string::npos ? 1 : 0;
  // The limit is reported once, not again for each of the many includes that come after it.
  EXPECT_EQ(bounded, 1u);
}

TEST_F(VerilogInclude, HugeFileIsNotRead) {
  std::string huge = (m_dir / "rtl" / "huge.vh").string();
  { std::ofstream(huge, std::ios::binary) << "x"; }
  // One byte over the limit is the smallest size to be refused.
  std::filesystem::resize_file(huge, MORVA_ATTR_MAX_INCLUDE_SIZE + 1); // sparse: no disk used
  std::string top = "`include \"huge.vh\"\n";
  std::string path = write("rtl/top.v", top);
  MORVA_ATTR_SCAN scan = morva_attr_read_verilog(path, top, {});
  EXPECT_TRUE(noted(scan, "bytes; it is not read")) << all_notes(scan);
}

// Random bytes rich in directive characters: every run ends, nothing is invented.
TEST(VerilogPreprocessor, NoiseEndsAndKeepsPlacesInTheText) {
  // Loop below picks single characters, not words, from this string, so directives turn up whole,
  // cut short or nested by chance.
  const char pieces[] = "`define `ifdef `endif `else `M( ) , \\\n \" (* *) `\" `` A B = ; \n";
  // A fixed start makes the noise the same in each run, so a failure can be repeated.
  std::uint32_t state = 12345;
  for (int round = 0; round < 200; ++round) {
    // M is defined ahead of the noise, so a chance `M starts a real expansion, with or without its
    // second argument.
    std::string source = "`define M(a, b=2) a b\n";
    for (int i = 0; i < 400; ++i) {
      // Unsigned arithmetic wraps at 2^32, which this generator relies on. The index comes from
      // the upper bits, as the low bits of such a sequence repeat after a short while.
      state = state * 1103515245u + 12345u;
      // The - 1 leaves out the literal's closing NUL, which would otherwise be picked now and
      // then.
      source += pieces[(state >> 16) % (sizeof pieces - 1)];
    }
    MORVA_ATTR_SCAN scan = read(source);
    // The byte 1 does not occur in the pieces, so appending it and finding it gives the number of
    // the last line, which no note or site may pass.
    int lines = position_of(source + "\x01", "\x01").first;
    for (const MORVA_ATTR_NOTE& note : scan.notes) {
      EXPECT_GE(note.line, 1);
      EXPECT_LE(note.line, lines) << note.text;
    }
    for (const MORVA_ATTR_SITE& site : scan.sites)
      EXPECT_LE(site.line, lines);
  }
}

} // namespace
