//------------------------------------------------------------------------------
// checker_test.cpp
// The checker drives the elaboration context: results per attribute, instance names as
// targets, and an internal error of the library that ends only its own check.
//------------------------------------------------------------------------------
#include "morva_attr_checker.h"
#include "morva_attr_project.h"

#include "morva_test_support.h"

#include "msg/msg_location.h"

#include <gtest/gtest.h>

namespace {

// The fixed place, design.v 4:9, is what the tests expect back in messages; instance stays empty
// unless a test names one.
MORVA_ATTR_SITE site(const std::string& text, MORVA_ATTR_KIND kind = MORVA_ATTR_KIND::ENTITY,
                     const std::string& instance = "") {
  MORVA_ATTR_SITE site;
  site.file = "design.v";
  site.line = 4;
  site.column = 9;
  site.kind = kind;
  site.entity = "top";
  site.instance = instance;
  site.text = text;
  return site;
}

class MorvaAttrChecker : public MORVA_TEST {};

TEST_F(MorvaAttrChecker, EachResultHoldsOnlyItsOwnAssignmentsAndMessages) {
  MORVA_ATTR_CHECKER checker;
  MORVA_ATTR_RESULT first = checker.check(site("-name KEEP_HIERARCHY on; -name NO_SUCH 1"));
  MORVA_ATTR_RESULT second = checker.check(site("MAX_FANOUT = 3"));

  // An unknown setting name posts a message but does not make the text fail.
  EXPECT_TRUE(first.accepted);
  ASSERT_EQ(first.assignments.size(), 1u);
  EXPECT_EQ(first.assignments[0].name, "KEEP_HIERARCHY");
  EXPECT_EQ(first.assignments[0].code, 1003);
  ASSERT_EQ(first.messages.size(), 1u);
  EXPECT_EQ(first.messages[0].id, 271000u);
  EXPECT_EQ(first.messages[0].file, "design.v");
  // The place is the site's own, 4:9, although the faulty statement is the second one in the text.
  EXPECT_EQ(first.messages[0].line, 4);
  EXPECT_EQ(first.messages[0].column, 9);

  ASSERT_EQ(second.assignments.size(), 1u);
  EXPECT_EQ(second.assignments[0].name, "MAX_FANOUT");
  EXPECT_TRUE(second.messages.empty());
}

TEST_F(MorvaAttrChecker, InstanceAttributeTargetsTheInstance) {
  MORVA_ATTR_CHECKER checker;
  MORVA_ATTR_RESULT result =
      checker.check(site("-name DONT_TOUCH on", MORVA_ATTR_KIND::INSTANCE, "u_core"));
  EXPECT_TRUE(result.accepted);
  ASSERT_EQ(result.assignments.size(), 1u);
  EXPECT_EQ(result.assignments[0].target, "u_core");
  EXPECT_FALSE(result.assignments[0].source);
}

// The checker replaces the names its contexts intern once they hold NAMES_BOUND bytes;
// the checks after each replacement answer as those before it, for names and texts seen
// before and for new ones (here the names of three times the bound, each label checked
// with a legal text and an illegal one).
TEST_F(MorvaAttrChecker, ResultsStayTheSameAcrossReplacedNames) {
  MORVA_ATTR_CHECKER checker;
  const std::string padding(200, 'n');
  const std::size_t count = 3 * MORVA_ATTR_PROJECT::NAMES_BOUND / padding.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string name = padding + std::to_string(i % (count / 2));
    MORVA_ATTR_RESULT good =
        checker.check(site("-name DONT_TOUCH on", MORVA_ATTR_KIND::INSTANCE, name));
    ASSERT_TRUE(good.accepted) << i;
    ASSERT_EQ(good.assignments.size(), 1u) << i;
    ASSERT_EQ(good.assignments[0].target, name) << i;
    ASSERT_EQ(good.assignments[0].value, "on") << i;
    MORVA_ATTR_RESULT bad =
        checker.check(site("-name MAX_FANOUT lots", MORVA_ATTR_KIND::INSTANCE, name));
    ASSERT_TRUE(bad.assignments.empty()) << i;
    ASSERT_EQ(bad.messages.size(), 1u) << i;
    ASSERT_EQ(bad.messages[0].id, 271002u) << i;
    ASSERT_NE(bad.messages[0].text.find("\"lots\""), std::string::npos) << i;
  }
}

TEST_F(MorvaAttrChecker, FailedParseRegistersNothing) {
  MORVA_ATTR_CHECKER checker;
  // The first statement is good by itself, but the x after it breaks the parse, and then nothing
  // of the text is kept.
  MORVA_ATTR_RESULT result = checker.check(site("KEEP_HIERARCHY = on; x"));
  EXPECT_FALSE(result.accepted);
  EXPECT_TRUE(result.assignments.empty());
  ASSERT_EQ(result.messages.size(), 2u);
  EXPECT_EQ(result.messages[0].id, 271004u); // the syntax error
  EXPECT_EQ(result.messages[1].id, 271012u); // the attribute that failed
}

TEST_F(MorvaAttrChecker, InternalErrorEndsOnlyItsOwnCheck) {
  cfg_set_switch("morva_enable_hex_pragmas", true);
  MORVA_ATTR_CHECKER checker;
  // The digits after the prefix are read in pairs, and a lone 6 makes no pair. The library's
  // internal error comes back as one record with id 0 instead of leaving check().
  MORVA_ATTR_RESULT broken = checker.check(site("USER_NOTE = hextoasciiidentifier6"));
  EXPECT_FALSE(broken.accepted);
  EXPECT_TRUE(broken.assignments.empty());
  ASSERT_EQ(broken.messages.size(), 1u);
  EXPECT_EQ(broken.messages[0].type, MSG_POST_TYPE_ERROR);
  EXPECT_EQ(broken.messages[0].id, 0u);
  EXPECT_NE(broken.messages[0].text.find("internal error"), std::string::npos);

  // Uses the same checker, to show that it still works after the error. 0x48 is H and 0x49 is I,
  // hence the value HI.
  MORVA_ATTR_RESULT next = checker.check(site("USER_NOTE = hextoasciiidentifier4849"));
  EXPECT_TRUE(next.accepted);
  ASSERT_EQ(next.assignments.size(), 1u);
  EXPECT_EQ(next.assignments[0].value, "HI");
}

TEST_F(MorvaAttrChecker, CheckersFollowOneAnother) {
  // Each checker is destroyed at the end of its round, before the next is built, so state left
  // behind by one would meet the next.
  for (int i = 0; i < 3; ++i) {
    MORVA_ATTR_CHECKER checker;
    EXPECT_TRUE(checker.check(site("KEEP_HIERARCHY = on")).accepted);
  }
}

// An error with a place and a debug text, posted as the library posts them; what reaches
// standard error.
std::string posted_to_standard_error() {
  testing::internal::CaptureStderr();
  MSG_E error(nullptr);
  error.set_id(271000);
  error.fill_args("outside any check");
  MSG_TEXT_LOCATION_SCHEMA where("late.v", 7, 3);
  error.add_location(nullptr, &where, nullptr, nullptr);
  error.post();
  msg_local_vdebug_no_checking_impl("morva", "debug text %d", 5);
  return testing::internal::GetCapturedStderr();
}

TEST_F(MorvaAttrChecker, TextPostedBetweenChecksReachesStandardErrorAsWithoutAChecker) {
  std::string without_checker = posted_to_standard_error();
  ASSERT_EQ(without_checker,
            "late.v:7:3: error: outside any check [271000]\ndebug: debug text 5\n");
  MORVA_ATTR_CHECKER checker;
  MORVA_ATTR_RESULT before = checker.check(site("-name NO_SUCH 1"));
  EXPECT_EQ(posted_to_standard_error(), without_checker);
  MORVA_ATTR_RESULT after = checker.check(site("-name NO_SUCH 1"));
  ASSERT_EQ(before.messages.size(), 1u);
  ASSERT_EQ(after.messages.size(), 1u); // nothing posted between checks is kept
  EXPECT_EQ(after.messages[0].text, before.messages[0].text);
}

TEST_F(MorvaAttrChecker, MessagesOfACheckDoNotReachStandardError) {
  MORVA_ATTR_CHECKER checker;
  testing::internal::CaptureStderr();
  MORVA_ATTR_RESULT result = checker.check(site("-name NO_SUCH 1"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(result.messages.size(), 1u);
}

} // namespace
