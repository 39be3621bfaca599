//------------------------------------------------------------------------------
// scan_sink_test.cpp
// The readers hand their results over one at a time, in the order they are shown: the
// remarks merged among the attributes, label attributes completed before they go, and
// one text shared by all the sites it is on.
//------------------------------------------------------------------------------
#include "morva_attr_source_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what a reader hands over: "site LINE:COLUMN" (with the instance and module type
// when there are any) or "note LINE:COLUMN TEXT".
class RECORDING_SINK : public MORVA_ATTR_SCAN_SINK {
public:
  // The line is built before the site is moved into the list, as the moved-from site can no longer
  // be relied on. Sites go into both lists but notes into items alone, so the same index fits both
  // only as long as no note has come.
  void site(MORVA_ATTR_SITE&& site) override {
    std::string item = "site " + std::to_string(site.line) + ":" + std::to_string(site.column);
    if (!site.instance.empty())
      item += " " + site.instance;
    if (!site.module_type.empty())
      item += " of " + site.module_type;
    items.push_back(item);
    sites.push_back(std::move(site));
  }
  // Just the part of the text before the first semicolon is kept, so expected lines need not spell
  // out the rest. Without a semicolon find gives npos and substr keeps the whole text.
  void note(MORVA_ATTR_NOTE&& note) override {
    items.push_back("note " + std::to_string(note.line) + ":" + std::to_string(note.column) + " " +
                    note.text.substr(0, note.text.find(';')));
  }

  std::vector<std::string> items;
  std::vector<MORVA_ATTR_SITE> sites;
};

struct ORDER_CASE {
  // Becomes the end of the test's name, so it must be unique in its suite and made of letters,
  // digits and underscores.
  const char* name;
  MORVA_HDL_LANGUAGE language;
  const char* source;
  std::vector<std::string> expected;
};

class ScanSinkOrder : public testing::TestWithParam<ORDER_CASE> {};

// The whole list is compared, so a missing, extra or misplaced item fails the test, not just a
// wrong position.
TEST_P(ScanSinkOrder, RemarksStandAmongTheAttributesInSourceOrder) {
  const ORDER_CASE& c = GetParam();
  RECORDING_SINK sink;
  std::string file = c.language == MORVA_HDL_LANGUAGE::VHDL ? "t.vhd" : "t.v";
  morva_attr_read_source(c.language, file, c.source, {}, sink);
  EXPECT_EQ(sink.items, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, ScanSinkOrder,
    testing::Values(
        // A remark of the preprocessor (all known before parsing) and of the parser, before,
        // between and after attributes.
        ORDER_CASE{"Verilog",
                   MORVA_HDL_LANGUAGE::VERILOG,
                   "`undefined_one\n"
                   "(* tovari_attribute = \"A = 1\" *)\n"
                   "module a; endmodule\n"
                   "(* tovari_attribute = 1 *) module b; endmodule\n"
                   "`undefined_two\n"
                   "module c;\n"
                   "(* tovari_attribute = \"B = 1\" *) sub u1 (.x(x)), u2 (.x(x));\n"
                   "endmodule\n"
                   "`undefined_three\n"
                   "(* tovari_attribute = \"C = 1\" *) wire w;\n",
                   {"note 1:1 macro `undefined_one is not defined", "site 2:24",
                    "note 4:4 tovari_attribute value is not a string literal",
                    "note 5:1 macro `undefined_two is not defined", "site 7:24 u1 of sub",
                    "site 7:24 u2 of sub", "note 9:1 macro `undefined_three is not defined",
                    "note 10:24 tovari_attribute is neither on a module nor on a module "
                    "instantiation"}},
        // Label attributes wait for the instance statements that name their types; the
        // remarks found meanwhile wait with them.
        ORDER_CASE{"Vhdl",
                   MORVA_HDL_LANGUAGE::VHDL,
                   "entity e is\n"
                   "  attribute tovari_attribute of e : entity is \"A = 1\";\n"
                   "end;\n"
                   "architecture a of e is\n"
                   "  attribute tovari_attribute of u1, u2 : label is \"B = 1\";\n"
                   "  attribute tovari_attribute of s : signal is \"C = 1\";\n"
                   "begin\n"
                   "  u1 : sub port map (x => x);\n"
                   "  u2 : entity work.other port map (x => x);\n"
                   "end;\n"
                   "entity f is end;\n"
                   "architecture b of f is\n"
                   "  attribute tovari_attribute of u3 : label is \"D = 1\";\n"
                   "begin\n"
                   "end;\n"
                   "x <= \"open\n",
                   {"site 2:48", "site 5:52 u1 of sub", "site 5:52 u2 of other",
                    "note 6:13 tovari_attribute on a signal is not checked", "site 13:48 u3",
                    "note 16:6 unterminated string literal"}}),
    [](const testing::TestParamInfo<ORDER_CASE>& info) { return std::string(info.param.name); });

// Has no language member, unlike ORDER_CASE, because these cases go straight to the VHDL reader.
struct LABEL_CASE {
  const char* name;
  const char* source;
  std::vector<std::string> expected; // "site LINE:COLUMN INSTANCE [of TYPE]"
};

class VhdlLabelTypes : public testing::TestWithParam<LABEL_CASE> {};

// A label attribute names the type of the last instance statement of its label that comes
// after it in its design unit.
TEST_P(VhdlLabelTypes, EachLabelGetsTheTypeInstantiatedAfterItsAttribute) {
  RECORDING_SINK sink;
  morva_attr_read_vhdl("t.vhd", GetParam().source, sink);
  EXPECT_EQ(sink.items, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, VhdlLabelTypes,
    testing::Values(LABEL_CASE{"StatementBeforeTheSecondAttributeCountsForTheFirstOnly",
                               "architecture a of e is\n"
                               "  attribute tovari_attribute of u1 : label is \"A = 1\";\n"
                               "begin\n"
                               "  u1 : sub port map (x => x);\n"
                               "  attribute tovari_attribute of u1 : label is \"B = 1\";\n"
                               "end;\n",
                               {"site 2:48 u1 of sub", "site 5:48 u1"}},
                    // "others" is noted before the sites, as it stands before their text.
                    LABEL_CASE{"LastStatementWinsAndLabelsIgnoreCase",
                               "architecture a of e is\n"
                               "  attribute tovari_attribute of U1, others : label is \"A = 1\";\n"
                               "begin\n"
                               "  u1 : first port map (x => x);\n"
                               "  U1 : component second port map (x => x);\n"
                               "end;\n",
                               {"note 2:37 tovari_attribute of others is not checked",
                                "site 2:56 U1 of second"}},
                    LABEL_CASE{"EachUnitHasItsOwnLabels",
                               "architecture a of e is\n"
                               "  attribute tovari_attribute of u1 : label is \"A = 1\";\n"
                               "begin\n"
                               "end;\n"
                               "architecture b of e is\n"
                               "  attribute tovari_attribute of u1 : label is \"B = 1\";\n"
                               "begin\n"
                               "  u1 : entity work.cell port map (x => x);\n"
                               "end;\n",
                               {"site 2:48 u1", "site 6:48 u1 of cell"}},
                    LABEL_CASE{"StatementBeforeTheFirstAttributeCountsForNone",
                               "architecture a of e is\n"
                               "begin\n"
                               "  u1 : early port map (x => x);\n"
                               "  attribute tovari_attribute of u1, u2 : label is \"A = 1\";\n"
                               "  u2 : late port map (x => x);\n"
                               "end;\n",
                               {"site 4:52 u1", "site 4:52 u2 of late"}},
                    // An extended identifier matches only itself, in its own case; a basic
                    // one matches in any case.
                    LABEL_CASE{
                        "ExtendedIdentifiersKeepTheirCase",
                        "architecture a of e is\n"
                        "  attribute tovari_attribute of \\U1\\, \\u1\\, u1 : label is \"A\";\n"
                        "begin\n"
                        "  \\u1\\ : small port map (x => x);\n"
                        "  \\U1\\ : large port map (x => x);\n"
                        "  U1 : basic port map (x => x);\n"
                        "end;\n",
                        {"site 2:60 \\U1\\ of large", "site 2:60 \\u1\\ of small",
                         "site 2:60 u1 of basic"}}),
    [](const testing::TestParamInfo<LABEL_CASE>& info) { return std::string(info.param.name); });

// The attributes of `count` labels l0, l1, ... (in lists of ten) and an instance statement
// of each label, of type t0, t1, ...: each label gets its own type, whether the reader holds
// them until the unit ends (a few) or looks ahead (thousands).
class VhdlManyLabels : public testing::TestWithParam<int> {};

TEST_P(VhdlManyLabels, EachLabelGetsItsOwnLastStatement) {
  int count = GetParam();
  std::string source = "architecture a of e is\n";
  for (int i = 0; i < count; i += 10) {
    source += "  attribute tovari_attribute of l" + std::to_string(i);
    for (int j = i + 1; j < i + 10; ++j)
      source += ", l" + std::to_string(j);
    source += " : label is \"A = 1\";\n";
  }
  source += "begin\n";
  for (int i = count - 1; i >= 0; --i)
    source += "  L" + std::to_string(i) + " : t" + std::to_string(i) + " port map (x => x);\n";
  source += "end;\n";
  RECORDING_SINK sink;
  morva_attr_read_vhdl("t.vhd", source, sink);
  ASSERT_EQ(sink.sites.size(), static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(sink.sites[i].instance, "l" + std::to_string(i));
    EXPECT_EQ(sink.sites[i].module_type, "t" + std::to_string(i));
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, VhdlManyLabels, testing::Values(100, 6000));

// After a label attribute the reader holds every result until the unit ends; past a few
// thousand it looks ahead instead. Either way the results keep their order, and a label
// gets the type of its last statement only when that one comes after the attribute.
class VhdlResultsAfterALabel : public testing::TestWithParam<int> {};

TEST_P(VhdlResultsAfterALabel, KeepTheirOrderAndTypes) {
  int count = GetParam();
  std::string source = "architecture a of e is\n"
                       "  attribute tovari_attribute of u1, u2 : label is \"A = 1\";\n";
  for (int i = 0; i < count; ++i)
    source += "  attribute tovari_attribute of s" + std::to_string(i) +
              " : signal is \"B\";\n"
              "  attribute tovari_attribute of e : entity is \"C = 1\";\n";
  source += "  u2 : between port map (x => x);\n"
            "  attribute tovari_attribute of u1, u2 : label is \"D = 1\";\n"
            "begin\n"
            "  u1 : first port map (x => x);\n"
            "  u1 : last port map (x => x);\n"
            "end;\n";
  RECORDING_SINK sink;
  morva_attr_read_vhdl("t.vhd", source, sink);
  ASSERT_EQ(sink.items.size(), 2u * count + 4);
  EXPECT_EQ(sink.items[0], "site 2:52 u1 of last");
  EXPECT_EQ(sink.items[1], "site 2:52 u2 of between");
  for (int i = 0; i < count; ++i) {
    std::string line = std::to_string(3 + 2 * i);
    EXPECT_EQ(sink.items[2 + 2 * i],
              "note " + line + ":13 tovari_attribute on a signal is not checked");
    EXPECT_EQ(sink.items[3 + 2 * i], "site " + std::to_string(4 + 2 * i) + ":48");
  }
  std::string line = std::to_string(4 + 2 * count);
  EXPECT_EQ(sink.items[2 + 2 * count], "site " + line + ":52 u1 of last");
  EXPECT_EQ(sink.items[3 + 2 * count], "site " + line + ":52 u2");
}

INSTANTIATE_TEST_SUITE_P(Readers, VhdlResultsAfterALabel, testing::Values(10, 3000));

// The remarks found in an entity list (here an extended identifier cut short by each line
// end) go before the list's sites, also when there are thousands of them after a label
// attribute.
TEST_P(VhdlResultsAfterALabel, RemarksInALongListGoBeforeItsSites) {
  int count = GetParam();
  std::string source = "architecture a of e is\n"
                       "  attribute tovari_attribute of u1 : label is \"A = 1\";\n"
                       "  attribute tovari_attribute of \\x0";
  for (int i = 1; i < count; ++i)
    source += "\n, \\x" + std::to_string(i);
  source += "\n : label is \"B = 1\";\nbegin\n  u1 : sub port map (x => x);\nend;\n";
  RECORDING_SINK sink;
  morva_attr_read_vhdl("t.vhd", source, sink);
  ASSERT_EQ(sink.items.size(), 2u * count + 1);
  EXPECT_EQ(sink.items[0], "site 2:48 u1 of sub");
  for (int i = 0; i < count; ++i) {
    std::string place = std::to_string(3 + i) + (i == 0 ? ":33" : ":3");
    EXPECT_EQ(sink.items[1 + i], "note " + place + " unterminated extended identifier");
    EXPECT_EQ(sink.items[1 + count + i],
              "site " + std::to_string(3 + count) + ":14 \\x" + std::to_string(i));
  }
}

// Past a few thousand label attributes in one unit the reader looks ahead for their types
// instead of holding them; the held ones before and the later ones get the same answers.
TEST(ScanSink, ManyLabelAttributesAreToldTheirTypesByLookingAhead) {
  // The list holds l0 to l4999. With h1 in front of it, label number k ends up at index k + 1, so
  // l7 is item 8 and l4999 is item 5000.
  std::string labels = "l0";
  for (int i = 1; i < 5000; ++i)
    labels += ", l" + std::to_string(i);
  std::string source = "architecture a of e is\n"
                       "  attribute tovari_attribute of h1 : label is \"A = 1\";\n"
                       "  attribute tovari_attribute of " +
                       labels +
                       " : label is \"B = 1\";\n"
                       "  attribute tovari_attribute of l7 : label is \"C = 1\";\n"
                       "begin\n"
                       "  h1 : sub port map (x => x);\n"
                       "  l4999 : cell port map (x => x);\n"
                       "  l7 : other port map (x => x);\n"
                       "end;\n"
                       "architecture b of e is\n"
                       "  attribute tovari_attribute of l7 : label is \"D = 1\";\n"
                       "begin\n"
                       "end;\n";
  RECORDING_SINK sink;
  morva_attr_read_vhdl("t.vhd", source, sink);
  // One site for h1, 5000 for the list, one for the second attribute on l7 and one in the other
  // architecture make 5003.
  ASSERT_EQ(sink.sites.size(), 5003u);
  EXPECT_EQ(sink.items[0], "site 2:48 h1 of sub");
  // The column depends on the length of the label list, so it is taken from the site itself; what
  // is checked is the line, the label and the type. No notes are expected here, so items and sites
  // share their indexes. Nothing instantiates l0, so no type follows it.
  EXPECT_EQ(sink.items[1], "site 3:" + std::to_string(sink.sites[1].column) + " l0");
  EXPECT_EQ(sink.items[8], "site 3:" + std::to_string(sink.sites[8].column) + " l7 of other");
  // The last label of the list still gets its type, from a statement that comes after all the
  // attributes of the unit.
  EXPECT_EQ(sink.items[5000],
            "site 3:" + std::to_string(sink.sites[5000].column) + " l4999 of cell");
  EXPECT_EQ(sink.items[5001], "site 4:48 l7 of other");
  // This l7 is in another architecture, so the statement that made the earlier ones "other" must
  // not count for it.
  EXPECT_EQ(sink.items[5002], "site 11:48 l7");
}

TEST(ScanSink, OneVhdlTextOnManyLabelsIsHeldOnce) {
  std::string labels = "l0";
  for (int i = 1; i < 100; ++i)
    labels += ", l" + std::to_string(i);
  // The value is joined from two literals on two lines, so the shared text also needs spans to
  // tell where each piece came from.
  std::string source = "architecture a of e is\n  attribute tovari_attribute of " + labels +
                       " : label is \"-name DONT_TOUCH \" &\n  \"on\";\nbegin\nend;\n";
  RECORDING_SINK sink;
  morva_attr_read_vhdl("t.vhd", source, sink);
  ASSERT_EQ(sink.sites.size(), 100u);
  for (const MORVA_ATTR_SITE& site : sink.sites) {
    // Addresses are compared, not contents: equal copies would pass a comparison of contents but
    // would not show that the text is held once.
    EXPECT_EQ(&site.text.str(), &sink.sites[0].text.str()) << site.instance;
    EXPECT_EQ(&site.text.spans(), &sink.sites[0].text.spans()) << site.instance;
  }
  EXPECT_EQ(sink.sites[99].instance, "l99");
  EXPECT_EQ(sink.sites[99].text, "-name DONT_TOUCH on");
  // The first literal is 17 characters long, counting its closing blank, so offset 17 is the first
  // character of the second one.
  EXPECT_EQ(sink.sites[99].place_of(17).line, 3); // "on" stands on the next line
}

TEST(ScanSink, OneVerilogTextOnManyInstancesIsHeldOnce) {
  // The attribute stands before one statement with three instances, which gives three sites.
  std::string source = "module top;\n(* tovari_attribute = \"-name KEEP on\" *)\n"
                       "sub u1 (.x(x)), u2 (.x(x)), u3 (.x(x));\nendmodule\n";
  RECORDING_SINK sink;
  morva_attr_read_verilog("t.v", source, {}, sink);
  ASSERT_EQ(sink.sites.size(), 3u);
  EXPECT_EQ(&sink.sites[1].text.str(), &sink.sites[0].text.str());
  EXPECT_EQ(&sink.sites[2].text.str(), &sink.sites[0].text.str());
  EXPECT_EQ(sink.sites[2].instance, "u3");
}

// Reads the same source through both forms of the Verilog reader. The sink gets the site and the
// note in one sequence, two items in all, while the returned scan keeps them in separate lists of
// one each.
TEST(ScanSink, CollectedScanHoldsWhatTheSinkIsGiven) {
  std::string source = "(* tovari_attribute = \"A = 1\" *) module a; endmodule\n"
                       "(* tovari_attribute = 1 *) module b; endmodule\n";
  RECORDING_SINK sink;
  morva_attr_read_verilog("t.v", source, {}, sink);
  MORVA_ATTR_SCAN scan = morva_attr_read_verilog("t.v", source);
  ASSERT_EQ(scan.sites.size(), 1u);
  ASSERT_EQ(scan.notes.size(), 1u);
  EXPECT_EQ(sink.items.size(), 2u);
  // The second module's attribute has a number for its value, so it yields a note and no site; the
  // one site is that of the first module.
  EXPECT_EQ(scan.sites[0].text, sink.sites[0].text.str());
}

TEST(SharedText, CopiesShareOneTextAndEmptyHasNoSpans) {
  // A default-made text must behave as an empty string and still give a usable, empty list of
  // spans.
  MORVA_ATTR_SHARED_TEXT empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty, "");
  EXPECT_TRUE(empty.spans().empty());
  MORVA_ATTR_SHARED_TEXT text("X = 1", {MORVA_ATTR_TEXT_SPAN{0, "", 4, 7}});
  MORVA_ATTR_SHARED_TEXT copy = text;
  // Copying must hand on the same string, not a duplicate; the tests with many labels and
  // instances above rest on this.
  EXPECT_EQ(&copy.str(), &text.str());
  EXPECT_EQ(copy.size(), 5u);
  EXPECT_STREQ(copy.c_str(), "X = 1");
  ASSERT_EQ(copy.spans().size(), 1u);
  EXPECT_EQ(copy.spans()[0].line, 4);
}

} // namespace
