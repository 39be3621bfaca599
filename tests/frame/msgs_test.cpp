// The message catalogue: ids, texts, registrar, suppressed warning, debug channel.
#include "morva_system_export.h"
#include "morva_test_support.h"

#include <functional>
#include <memory>

namespace {

class MsgsTest : public MORVA_TEST {};

struct ENTRY {
  // A factory instead of a finished message: each message is created inside the loop that checks
  // it. The wrapper also converts the error and warning pointers to the common base pointer.
  std::function<MSG_POST*()> make;
  MSG_ID id;
  MSG_POST_TYPE type;
  const char* text;
  const char* symbol;
};

TEST_F(MsgsTest, FactoriesGiveIdsAndTextsWithArguments) {
  // The rows run from 271000 to 271013 without a gap, the same fourteen ids that the registrar
  // test below counts. Where a message takes two arguments they differ, so swapped arguments show
  // in the text: INVALID_ATTR_VALUE("V", "N") must print V as the value and N as the attribute.
  const ENTRY entries[] = {
      {[] { return MSG_MORVA::E::INVALID_ATTR_NAME("FOO"); }, 271000, MSG_POST_TYPE_ERROR,
       "Can't process assignment. Attribute name \"FOO\" is illegal -- use a legal attribute "
       "for assignment in TOVARI_ATTRIBUTE assignment.",
       "EMORVA_INVALID_ATTR_NAME"},
      {[] { return MSG_MORVA::W::OBSOLETE_ATTR_NAME("OLD"); }, 271001, MSG_POST_TYPE_WARNING,
       "Ignored obsolete assignment \"OLD\" in tovari_attribute", "WMORVA_OBSOLETE_ATTR_NAME"},
      {[] { return MSG_MORVA::E::INVALID_ATTR_VALUE("V", "N"); }, 271002, MSG_POST_TYPE_ERROR,
       "Can't process assignment. Attribute value \"V\" for attribute \"N\" is illegal -- use "
       "a legal attribute value for assignment in TOVARI_ATTRIBUTE assignment.",
       "EMORVA_INVALID_ATTR_VALUE"},
      {[] { return MSG_MORVA::E::INVALID_ATTR_SECTION("S", "N"); }, 271003, MSG_POST_TYPE_ERROR,
       "Can't process assignment. Attribute section \"S\" for attribute \"N\" is illegal -- "
       "use a legal attribute section for assignment in TOVARI_ATTRIBUTE assignment.",
       "EMORVA_INVALID_ATTR_SECTION"},
      {[] { return MSG_MORVA::E::PARSING_ERROR("-to", 17); }, 271004, MSG_POST_TYPE_ERROR,
       "Can't process assignment. Attribute format is illegal -- parsing error -to (line 17). "
       "Use legal format for TOVARI_ATTRIBUTE assignment.",
       "EMORVA_PARSING_ERROR"},
      {[] { return MSG_MORVA::E::FULLY_SPECIFIED("a", "b"); }, 271005, MSG_POST_TYPE_ERROR,
       "Can't create assignment -- source \"a\" and destination \"b\" already specified for "
       "point-to-point assignment",
       "EMORVA_FULLY_SPECIFIED"},
      {[] { return MSG_MORVA::E::INCOMPLETE_PT2PT(); }, 271006, MSG_POST_TYPE_ERROR,
       "Can't create assignment -- point-to-point assignment does not contain both source and "
       "destination values",
       "EMORVA_INCOMPLETE_PT2PT"},
      {[] { return MSG_MORVA::E::MULTI_ASGN_SOURCE("x"); }, 271007, MSG_POST_TYPE_ERROR,
       "Can't process assignment. Attribute format is illegal -- multiple source values \"x\" "
       "specified for assignment using '-from' option. Use legal format for TOVARI_ATTRIBUTE "
       "assignment.",
       "EMORVA_MULTI_ASGN_SOURCE"},
      {[] { return MSG_MORVA::E::MULTI_ASGN_TARGET("y"); }, 271008, MSG_POST_TYPE_ERROR,
       "Can't process assignment. Attribute format is illegal -- multiple destination values "
       "\"y\" specified for the assignment using '-to' option. Use legal format for "
       "TOVARI_ATTRIBUTE assignment.",
       "EMORVA_MULTI_ASGN_TARGET"},
      {[] { return MSG_MORVA::E::MULTI_ASGN_SECTION("z"); }, 271009, MSG_POST_TYPE_ERROR,
       "Can't process assignment. Attribute format is illegal -- multiple section identifier "
       "values \"z\" specified for the assignment using '-section_id' option. Use legal format "
       "for TOVARI_ATTRIBUTE assignment.",
       "EMORVA_MULTI_ASGN_SECTION"},
      {[] { return MSG_MORVA::E::BAD_ATTR_VALUE("#"); }, 271010, MSG_POST_TYPE_ERROR,
       "Unrecognizable value # -- put the value within quotation marks", "EMORVA_BAD_ATTR_VALUE"},
      {[] { return MSG_MORVA::E::INVALID_ENTITY_ASGN("DEVICE"); }, 271011, MSG_POST_TYPE_ERROR,
       "Can't make global setting DEVICE using TOVARI_ATTRIBUTE", "EMORVA_INVALID_ENTITY_ASGN"},
      {[] { return MSG_MORVA::E::BAD_TOVARI_ATTRIBUTE("-name a/b"); }, 271012, MSG_POST_TYPE_ERROR,
       "Can't process TOVARI_ATTRIBUTE \"-name a/b\" from design file",
       "EMORVA_BAD_TOVARI_ATTRIBUTE"},
      {[] { return MSG_MORVA::E::BAD_INST_TOVARI_ATTRIBUTE("x", "u1"); }, 271013,
       MSG_POST_TYPE_ERROR, "Can't process TOVARI_ATTRIBUTE \"x\" on u1 from design file",
       "EMORVA_BAD_INST_TOVARI_ATTRIBUTE"},
  };
  for (const ENTRY& e : entries) {
    // The caller owns what a factory returns. These messages are deleted through the base class
    // without being posted.
    std::unique_ptr<MSG_POST> msg(e.make());
    EXPECT_EQ(msg->get_id(), e.id);
    EXPECT_EQ(msg->get_type(), e.type) << e.id;
    EXPECT_EQ(msg->get_text(), e.text) << e.id;
    EXPECT_EQ(msg->get_symbol(), e.symbol) << e.id;
  }
}

TEST_F(MsgsTest, RegistrarKnowsFourteenIdsWithOneWarning) {
  int known = 0;
  for (MSG_ID id : msg_get_registered_ids()) {
    // Ids outside the library's own range are skipped, so messages registered by other code in the
    // process do not change the count.
    if (id < MSG_MORVA::FIRST_ID || id > MSG_MORVA::LAST_ID)
      continue;
    ++known;
    MSG_POST_TYPE type;
    // A fatal check, because type has no initial value and must not be read when the look-up
    // fails.
    ASSERT_TRUE(msg_get_registered_type(id, &type));
    EXPECT_EQ(type, id == 271001 ? MSG_POST_TYPE_WARNING : MSG_POST_TYPE_ERROR) << id;
  }
  // The count is exact: a new message in this range needs a new number here as well as a row in
  // the table above.
  EXPECT_EQ(known, 14);
}

TEST_F(MsgsTest, SuppressedObsoleteWarningShowsNothing) {
  MSG_CAPTURE capture;
  // Suppression is set before the factory runs, because the factory already takes it into account
  // when it chooses which class to create.
  MSG_INDEX::get_default_index().set_suppressed(271001, true);
  std::unique_ptr<MSG_W> msg(MSG_MORVA::W::OBSOLETE_ATTR_NAME("OLD"));
  // A suppressed warning is still an object, not a null pointer, so a caller can add a location
  // and post without testing for suppression first. The cast gives null for a null pointer too, so
  // this check covers both cases.
  EXPECT_NE(dynamic_cast<MSG_W_NULL*>(msg.get()), nullptr);
  MSG_TEXT_LOCATION_SCHEMA where("top.v", 3, 4);
  msg->add_location("top.v", &where, "", "OLD");
  msg->post();
  EXPECT_TRUE(capture.records().empty());
}

TEST_F(MsgsTest, PostedMessageCarriesItsLocation) {
  // The capture is set up before the post so that the record is there to inspect afterwards.
  MSG_CAPTURE capture;
  // The 5 is an argument for the message text only. The record's line must come from the location
  // below, which says 12, so mixing up the two would show.
  std::unique_ptr<MSG_E> msg(MSG_MORVA::E::PARSING_ERROR("x", 5));
  MSG_TEXT_LOCATION_SCHEMA where("top.v", 12, 9);
  // The file name is read back from the location object, so the name passed and the location
  // agree.
  msg->add_location(where.get_unmodified_source()->get_string(), &where, "", "x");
  msg->post();
  // Fatal, because the next line takes the first record and would read past the end of an empty
  // list.
  ASSERT_EQ(capture.records().size(), 1u);
  const MSG_RECORD& r = capture.records()[0];
  EXPECT_EQ(r.id, 271004u);
  EXPECT_EQ(r.symbol, "EMORVA_PARSING_ERROR");
  EXPECT_EQ(r.file, "top.v");
  EXPECT_EQ(r.line, 12);
  EXPECT_EQ(r.column, 9);
  EXPECT_EQ(r.related, "x");
}

TEST_F(MsgsTest, DebugChannelFormatsOnlyWhenItsLevelIsOn) {
  MSG_CAPTURE capture;
  // The test relies on this level being off for the library's group when it starts.
  EXPECT_FALSE(msg_vdebug_is_enabled(MSG_D_LEVEL_2));
  // Called without asking first whether the level is on: the function checks the level itself and
  // drops the text.
  msg_vdebug_impl(MSG_D_LEVEL_2, "%s %d", "off", 1);
  EXPECT_TRUE(capture.records().empty());

  // The level is a threshold: setting level 2 turns on level 2 and leaves level 3 off.
  msg_set_debug_level("MORVA", MSG_D_LEVEL_2);
  EXPECT_TRUE(msg_vdebug_is_enabled(MSG_D_LEVEL_2));
  EXPECT_FALSE(msg_vdebug_is_enabled(MSG_D_LEVEL_3));
  // Printf-style placeholders need matching argument types, hence a real std::size_t for %zu.
  msg_vdebug_impl(MSG_D_LEVEL_2, "total used %d, current %zu", 3, std::size_t{4});
  // The same function also accepts brace placeholders, filled in order by the arguments.
  msg_vdebug_impl(MSG_D_LEVEL_2, "Applying assignment {} on unfolded instance {}", "a", "b");
  // Level 3 is above the threshold, so only two of these three calls leave a text.
  msg_vdebug_impl(MSG_D_LEVEL_3, "%s", "too deep");
  ASSERT_EQ(capture.debug_texts().size(), 2u);
  EXPECT_EQ(capture.debug_texts()[0], "total used 3, current 4");
  EXPECT_EQ(capture.debug_texts()[1], "Applying assignment a on unfolded instance b");
  // Debug texts also appear among the general records, with the level they were sent at.
  EXPECT_EQ(capture.records()[0].level, MSG_D_LEVEL_2);
}

} // namespace
