//------------------------------------------------------------------------------
// verilog_reader_test.cpp
// Finding tovari_attribute texts in Verilog: what they are on, their decoded text and
// where it starts; what the reader must skip or only note.
//------------------------------------------------------------------------------
#include "reader_test_support.h"

#include <gtest/gtest.h>

namespace {

// Gives the source to the reader under the fixed name "top.v", which the first test expects back
// in site.file. The tests in this file all take their scan from here and look at its two lists:
// sites, the attributes attached to a module or an instance, and notes, the remarks on what was
// left out or replaced. Most check both, so that an attribute dropped without a word fails as well
// as one wrongly taken.
MORVA_ATTR_SCAN read(const std::string& source) {
  return morva_attr_read_verilog("top.v", source);
}

//------------------------------------------------------------------------------
// What an attribute is on
//------------------------------------------------------------------------------

TEST(VerilogReader, AttributeBeforeModuleIsAnEntityAttribute) {
  std::string source = "(* tovari_attribute = \"-name KEEP_HIERARCHY on\" *)\n"
                       "module counter(input clk);\nendmodule\n";
  MORVA_ATTR_SCAN scan = read(source);
  // ASSERT leaves the test on failure, where EXPECT would go on: sites[0] is read next and must
  // exist.
  ASSERT_EQ(scan.sites.size(), 1u);
  const MORVA_ATTR_SITE& site = scan.sites[0];
  EXPECT_EQ(site.kind, MORVA_ATTR_KIND::ENTITY);
  EXPECT_EQ(site.entity, "counter");
  EXPECT_EQ(site.instance, "");
  EXPECT_EQ(site.text, "-name KEEP_HIERARCHY on");
  EXPECT_EQ(site.file, "top.v");
  // The position belongs to the text inside the quotes, not to the attribute instance or its name.
  expect_at(site, source, "-name KEEP");
  EXPECT_TRUE(scan.notes.empty());
}

// The parameter header stands between the module's name and the semicolon and must not disturb the
// name. The second attribute shows that reading goes on after the first module's end.
TEST(VerilogReader, ModuleWithParameterHeaderAndMacromodule) {
  MORVA_ATTR_SCAN scan = read("(* tovari_attribute = \"A = 1\" *) module m1 #(parameter W = 8);\n"
                              "endmodule\n"
                              "(* tovari_attribute = \"B = 2\" *) macromodule m2; endmodule\n");
  ASSERT_EQ(scan.sites.size(), 2u);
  EXPECT_EQ(scan.sites[0].entity, "m1");
  EXPECT_EQ(scan.sites[1].entity, "m2");
  EXPECT_EQ(scan.sites[1].kind, MORVA_ATTR_KIND::ENTITY);
}

TEST(VerilogReader, AttributeBeforeInstantiationIsAnInstanceAttribute) {
  std::string source = "module top(input a, output b);\n"
                       "  (* tovari_attribute = \"-name DONT_TOUCH on\" *)\n"
                       "  sub u_sub (.a(a), .b(b));\n"
                       "endmodule\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u);
  const MORVA_ATTR_SITE& site = scan.sites[0];
  EXPECT_EQ(site.kind, MORVA_ATTR_KIND::INSTANCE);
  EXPECT_EQ(site.instance, "u_sub");
  // For an instance, entity is the module around it, here top, and not the instantiated module
  // sub. In an ENTITY site the same field holds the name of the module the attribute is on.
  EXPECT_EQ(site.entity, "top");
  expect_at(site, source, "-name DONT");
}

// Each row: an instantiation after the attribute, and the instance names it declares.
struct INSTANTIATION_CASE {
  const char* instantiation;
  std::vector<std::string> instances;
};

class VerilogInstantiation : public ::testing::TestWithParam<INSTANTIATION_CASE> {};

TEST_P(VerilogInstantiation, NamesEveryInstance) {
  // The leading std::string is needed because the row is a plain C string, and two of those cannot
  // be joined with +.
  std::string source = std::string("module top;\n(* tovari_attribute = \"X = 1\" *) ") +
                       GetParam().instantiation + "\nendmodule\n";
  MORVA_ATTR_SCAN scan = read(source);
  std::vector<std::string> names;
  // One attribute gives one site per declared instance: "sub a1 (x), a2 (y), a3 [1:0] (z);" has to
  // give three. Comparing the whole vector checks number and order together.
  for (const MORVA_ATTR_SITE& site : scan.sites) {
    EXPECT_EQ(site.kind, MORVA_ATTR_KIND::INSTANCE);
    names.push_back(site.instance);
  }
  EXPECT_EQ(names, GetParam().instances) << GetParam().instantiation;
}

INSTANTIATION_CASE instantiation_cases[] = {
    {"sub u1();", {"u1"}},
    {"sub u1 (.a(x[1]), .b({y, z}));", {"u1"}},
    {"sub #(.W(8), .D((2))) u2 (a, b);", {"u2"}},
    {"sub #5 u3 (a);", {"u3"}},
    {"sub u4 [3:0] (.a(a));", {"u4"}},
    {"sub a1 (x), a2 (y), a3 [1:0] (z);", {"a1", "a2", "a3"}},
    {"\\sub.type \\u$5 (a);", {"u$5"}},
    {"sub u6 (.*);", {"u6"}},
    {"sub u7 (.a((* keep *) b));", {"u7"}},
    {"sub u8 (.a((* keep, depth = (2) *) b[(* w *) 1]));", {"u8"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, VerilogInstantiation, ::testing::ValuesIn(instantiation_cases));

// Each row: what follows the attribute; none of these is a module or an instantiation.
class VerilogNotAttached : public ::testing::TestWithParam<const char*> {};

TEST_P(VerilogNotAttached, IsNotedNotChecked) {
  std::string source = std::string("module top;\n(* tovari_attribute = \"X = 1\" *) ") +
                       GetParam() + "\nendmodule\n";
  MORVA_ATTR_SCAN scan = read(source);
  EXPECT_TRUE(scan.sites.empty()) << GetParam();
  // Exactly one note is wanted: the attribute must be neither lost nor reported twice.
  ASSERT_EQ(scan.notes.size(), 1u) << GetParam();
  EXPECT_NE(scan.notes[0].text.find("neither on a module nor on a module instantiation"),
            std::string::npos);
  expect_note_at(scan.notes[0], source, "X = 1");
}

// Two rows come close to an instantiation. "my_type_t v;" has the two names but no port list, so
// the names alone must not decide. "and g1 (o, a, b);" has the full shape, so only the word "and"
// tells it from a module.
const char* not_attached_cases[] = {
    "wire w;",                     // a declaration
    "reg [3:0] r;",                //
    "and g1 (o, a, b);",           // a gate primitive, not a module
    "assign o = a;",               //
    "always @(posedge c) q <= d;", //
    "my_type_t v;",                // a typed declaration: no port list
    "sub u1",                      // an instantiation cut short by the end of the module
    "",                            // nothing but "endmodule"
};

INSTANTIATE_TEST_SUITE_P(Rows, VerilogNotAttached, ::testing::ValuesIn(not_attached_cases));

// The look-ahead for instance names stops at the next tovari_attribute: it is read on its
// own, and an unclosed port list before it does not hide it.
TEST(VerilogReader, UnclosedInstantiationStopsAtTheNextAttribute) {
  // The port list of u1 is never closed, so a search for its end would run over the second
  // attribute. That one stands behind "keep" in its list, so looking only at the first name after
  // "(*" would miss it. A = 1 then has no complete instantiation and becomes a note, while B = 2
  // is attached to u2.
  std::string source = "module top;\n"
                       "(* tovari_attribute = \"A = 1\" *) sub u1 (.a(x),\n"
                       "(* keep, tovari_attribute = \"B = 2\" *) sub u2 (.a(y));\n"
                       "endmodule\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u);
  EXPECT_EQ(scan.sites[0].instance, "u2");
  expect_at(scan.sites[0], source, "B = 2");
  ASSERT_EQ(scan.notes.size(), 1u);
  expect_note_at(scan.notes[0], source, "A = 1");
}

TEST(VerilogReader, AttributeAtEndOfFileIsNoted) {
  MORVA_ATTR_SCAN scan = read("(* tovari_attribute = \"X = 1\" *)");
  EXPECT_TRUE(scan.sites.empty());
  EXPECT_EQ(scan.notes.size(), 1u);
}

//------------------------------------------------------------------------------
// Attribute instances
//------------------------------------------------------------------------------

TEST(VerilogReader, OtherAttributesInTheSameListAreSkipped) {
  // The commas inside (2, 3) and the braces do not separate attributes, and the strings of the
  // other attributes must not be taken for the wanted value.
  std::string source =
      "(* keep, syn_hier = \"hard\", tovari_attribute = \"X = 1\", depth = (2, 3), "
      "mark = {\"a\", \"b\"} *) module m; endmodule\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u);
  EXPECT_EQ(scan.sites[0].text, "X = 1");
  expect_at(scan.sites[0], source, "X = 1");
  EXPECT_TRUE(scan.notes.empty());
}

// Separate attribute instances before one module add up: both texts count, in source order, and
// "(* other *)" between them does not break the chain. Within a single instance the rule differs,
// as the next test shows.
TEST(VerilogReader, EveryTovariAttributeOfConsecutiveInstancesCounts) {
  MORVA_ATTR_SCAN scan = read("(* tovari_attribute = \"A = 1\" *)\n"
                              "(* other *) (* tovari_attribute = \"B = 2\" *)\n"
                              "module m; endmodule\n");
  ASSERT_EQ(scan.sites.size(), 2u);
  EXPECT_EQ(scan.sites[0].text, "A = 1");
  EXPECT_EQ(scan.sites[1].text, "B = 2");
  for (const MORVA_ATTR_SITE& site : scan.sites)
    EXPECT_EQ(site.entity, "m");
  EXPECT_TRUE(scan.notes.empty());
}

// Verilog keeps the last value of an attribute named twice in one attribute instance.
TEST(VerilogReader, RepeatInOneAttributeInstanceKeepsTheLastAndIsNoted) {
  std::string source = "(* tovari_attribute = \"A = 1\", keep, tovari_attribute = \"B = 2\", "
                       "tovari_attribute = \"C = 3\" *)\nmodule m; endmodule\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u);
  EXPECT_EQ(scan.sites[0].text, "C = 3");
  expect_at(scan.sites[0], source, "C = 3");
  // Three values make two repeats, so two notes. Each stands at the name of the repeat, not at the
  // value it replaces.
  ASSERT_EQ(scan.notes.size(), 2u);
  EXPECT_NE(scan.notes[0].text.find("given again"), std::string::npos) << scan.notes[0].text;
  // find counts from 0 and columns from 1, hence the + 1. The offset can serve as a column because
  // the whole list is on the first line.
  EXPECT_EQ(scan.notes[0].column, static_cast<int>(source.find("tovari_attribute = \"B")) + 1);
  EXPECT_EQ(scan.notes[1].column, static_cast<int>(source.find("tovari_attribute = \"C")) + 1);
}

TEST(VerilogReader, RepeatWithoutStringValueLeavesNothingToCheck) {
  // The last value wins even when it is no string, so A = 1 must not come back in place of the 3.
  // A repeat and a value that is not a string each give one note elsewhere in these tests, which
  // makes two here.
  MORVA_ATTR_SCAN scan =
      read("(* tovari_attribute = \"A = 1\", tovari_attribute = 3 *) module m; endmodule\n");
  EXPECT_TRUE(scan.sites.empty());
  EXPECT_EQ(scan.notes.size(), 2u);
}

// Were "(*" in an event control taken for the start of an attribute instance, the search for "*)"
// would run on into later lines. From "@(* )" it would reach the end of the real attribute and
// swallow it, so finding u1 shows that this did not happen.
TEST(VerilogReader, EventControlStarIsNoAttributeInstance) {
  std::string source = "module m;\n"
                       "  always @(*) a = b;\n"
                       "  always @ (*) a = b;\n"
                       "  always @( * ) a = b;\n"
                       "  always @(* ) a = b;\n"
                       "  (* tovari_attribute = \"X = 1\" *) sub u1 ();\n"
                       "endmodule\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u);
  EXPECT_EQ(scan.sites[0].instance, "u1");
  EXPECT_TRUE(scan.notes.empty());
}

TEST(VerilogReader, EscapedAttributeNameCounts) {
  // In Verilog the backslash and the blank that ends an escaped identifier are not part of the
  // name, so this is the same attribute as the plain spelling.
  MORVA_ATTR_SCAN scan = read("(* \\tovari_attribute = \"X = 1\" *) module m; endmodule");
  ASSERT_EQ(scan.sites.size(), 1u);
}

TEST(VerilogReader, NameInOtherCaseIsNotedNotChecked) {
  // Verilog names are case sensitive, so this is a different attribute. It gives no site, but the
  // note tells the user of the likely slip.
  MORVA_ATTR_SCAN scan = read("(* TOVARI_ATTRIBUTE = \"X = 1\" *) module m; endmodule");
  EXPECT_TRUE(scan.sites.empty());
  ASSERT_EQ(scan.notes.size(), 1u);
  EXPECT_NE(scan.notes[0].text.find("case sensitive"), std::string::npos);
}

// Each row: an attribute whose value the library cannot be given.
class VerilogUncheckedValue : public ::testing::TestWithParam<const char*> {};

TEST_P(VerilogUncheckedValue, IsNoted) {
  std::string source = std::string("(* ") + GetParam() + " *) module m; endmodule\n";
  MORVA_ATTR_SCAN scan = read(source);
  EXPECT_TRUE(scan.sites.empty()) << GetParam();
  ASSERT_EQ(scan.notes.size(), 1u) << GetParam();
  // The note stands at the attribute's name and not at its value, since the first two rows have no
  // value at all.
  expect_note_at(scan.notes[0], source, "tovari_attribute");
}

// Values are not evaluated: a name, a concatenation and two strings side by side are all refused.
// In the last row the reader must not settle for "a" and ignore the rest.
const char* unchecked_value_cases[] = {
    "tovari_attribute",
    "tovari_attribute, keep",
    "tovari_attribute = 1",
    "tovari_attribute = NAME",
    "tovari_attribute = {\"a\", \"b\"}",
    "tovari_attribute = \"a\" \"b\"",
};

INSTANTIATE_TEST_SUITE_P(Rows, VerilogUncheckedValue, ::testing::ValuesIn(unchecked_value_cases));

//------------------------------------------------------------------------------
// Comments and strings
//------------------------------------------------------------------------------

TEST(VerilogReader, CommentsAndOtherStringsHideLookAlikes) {
  // The look-alikes stand in a line comment, a block comment over two lines, and a string with
  // escaped quotes. The real attribute has comments within it, and the "*)" at the end of its line
  // comment must not close the instance, or the value on the next line would be lost.
  std::string source = "// (* tovari_attribute = \"no1\" *) module a; endmodule\n"
                       "/* (* tovari_attribute = \"no2\" *)\n module b; */\n"
                       "module top;\n"
                       "  initial $display(\"(* tovari_attribute = \\\"no3\\\" *)\");\n"
                       "  (* /* c */ tovari_attribute // to the end *)\n"
                       "     = \"yes\" *) sub u1 ();\n"
                       "endmodule\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u);
  EXPECT_EQ(scan.sites[0].text, "yes");
  EXPECT_EQ(scan.sites[0].entity, "top");
  expect_at(scan.sites[0], source, "yes");
  EXPECT_TRUE(scan.notes.empty());
}

// Each row: a string literal as written in the source, and the text it stands for.
struct ESCAPE_CASE {
  const char* literal;
  std::string decoded;
};

class VerilogEscape : public ::testing::TestWithParam<ESCAPE_CASE> {};

TEST_P(VerilogEscape, IsDecoded) {
  std::string source =
      std::string("(* tovari_attribute = \"") + GetParam().literal + "\" *) module m; endmodule";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u) << GetParam().literal;
  EXPECT_EQ(scan.sites[0].text, GetParam().decoded) << GetParam().literal;
  EXPECT_TRUE(scan.notes.empty());
}

// Raw strings hand the backslashes to the reader untouched. Octal 101 is 65, the letter A, so
// "\1012" is A followed by a plain 2; hex 41 and 4a give A and J. The "joined" rows are ordinary
// strings so that they hold a real line end: a backslash before it removes both, and CR LF counts
// as one line end.
ESCAPE_CASE escape_cases[] = {
    {"plain", "plain"},
    {"", ""},
    {R"(a \"b c\" d)", "a \"b c\" d"},
    {R"(back\\slash)", "back\\slash"},
    {R"(tab\there)", "tab\there"},
    {R"(line\nfeed)", "line\nfeed"},
    {R"(\101\102C)", "ABC"},
    {R"(\1012)", "A2"}, // at most three octal digits
    {R"(\x41\x4a)", "AJ"},
    {R"(\xZ)", "xZ"},  // "\x" without a hex digit is the letter
    {R"(\q\*)", "q*"}, // any other character stands for itself
    {"joined \\\nline", "joined line"},
    {"joined \\\r\nline", "joined line"},
    {R"(\v\f\a)", "\v\f\a"},
};

INSTANTIATE_TEST_SUITE_P(Rows, VerilogEscape, ::testing::ValuesIn(escape_cases));

TEST(VerilogReader, NulCharacterInTextIsNotedNotChecked) {
  // The raw string matters: the reader gets a backslash and a 0 and makes the NUL itself while
  // decoding. The b ends the octal number after one digit.
  MORVA_ATTR_SCAN scan = read(R"((* tovari_attribute = "a\0b" *) module m; endmodule)");
  EXPECT_TRUE(scan.sites.empty());
  ASSERT_EQ(scan.notes.size(), 1u);
  EXPECT_NE(scan.notes[0].text.find("NUL"), std::string::npos);
}

//------------------------------------------------------------------------------
// Positions and broken sources
//------------------------------------------------------------------------------

TEST(VerilogReader, ColumnsCountBytesAndCrLfEndsLines) {
  std::string source = "module top;\r\n\t(* tovari_attribute =\r\n\t\t\"X = 1\" *) sub u1();\r\n"
                       "endmodule\r\n";
  MORVA_ATTR_SCAN scan = read(source);
  ASSERT_EQ(scan.sites.size(), 1u);
  EXPECT_EQ(scan.sites[0].line, 3);
  EXPECT_EQ(scan.sites[0].column, 4); // two tabs and the quote
}

TEST(VerilogReader, InstanceOutsideModuleHasNoEnclosingEntity) {
  // The endmodule ends the reach of module a, so the instance after it must not be filed under a.
  // It is still a site.
  MORVA_ATTR_SCAN scan = read("module a; endmodule\n(* tovari_attribute = \"X\" *) sub u1 ();");
  ASSERT_EQ(scan.sites.size(), 1u);
  EXPECT_EQ(scan.sites[0].entity, "");
}

// Each row: a broken source, and the start of the note it gets.
struct BROKEN_CASE {
  const char* source;
  // Compared as a whole with the text of the first note; further notes may follow it.
  const char* note;
  const char* where; // the text at which the note stands
};

class VerilogBroken : public ::testing::TestWithParam<BROKEN_CASE> {};

TEST_P(VerilogBroken, IsNotedAndNothingIsChecked) {
  MORVA_ATTR_SCAN scan = read(GetParam().source);
  EXPECT_TRUE(scan.sites.empty()) << GetParam().source;
  ASSERT_FALSE(scan.notes.empty()) << GetParam().source;
  EXPECT_EQ(scan.notes[0].text, GetParam().note);
  expect_note_at(scan.notes[0], GetParam().source, GetParam().where);
}

BROKEN_CASE broken_cases[] = {
    {"(* tovari_attribute = \"X = 1\nmodule m; endmodule", "unterminated string literal",
     "\"X = 1"},
    {"(* tovari_attribute = \"X = 1", "unterminated string literal", "\"X = 1"},
    {"(* tovari_attribute = \"X\\", "unterminated string literal", "\"X"},
    {"module m; /* (* tovari_attribute = \"X\" *) sub u();", "unterminated comment", "/*"},
    {"module m; (* tovari_attribute = \"X\" ", "unterminated attribute instance", "(*"},
};

INSTANTIATE_TEST_SUITE_P(Rows, VerilogBroken, ::testing::ValuesIn(broken_cases));

TEST(VerilogReader, BinaryNoiseNeitherCrashesNorInventsSites) {
  std::string noise;
  // The factor 7919 is odd, so each run of 256 steps gives every byte value once, and 4096 steps
  // make 16 such runs. The sequence starts 13, 252 and is the same on each run, so a failure can
  // be repeated.
  for (int i = 0; i < 4096; ++i)
    noise += static_cast<char>((i * 7919 + 13) % 256);
  // The input ends inside everything at once: two opened attribute instances, an opened string and
  // a backslash with nothing after it.
  noise += "(*(*\"\\";
  MORVA_ATTR_SCAN scan = read(noise);
  // The noise is not required to give no sites. Any that do come out must keep the rule of the NUL
  // test: no NUL in a text. Otherwise it is enough that read returns.
  for (const MORVA_ATTR_SITE& site : scan.sites)
    EXPECT_EQ(site.text.str().find('\0'), std::string::npos);
}

// An empty source is not a broken one: unlike the unterminated sources above, it leaves no note.
TEST(VerilogReader, EmptySourceFindsNothing) {
  MORVA_ATTR_SCAN scan = read("");
  EXPECT_TRUE(scan.sites.empty());
  EXPECT_TRUE(scan.notes.empty());
}

} // namespace
