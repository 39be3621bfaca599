// The message service stand-in's host-facing side.
#include "cfg/cfg.h"
#include "morva_test_support.h"
#include "msg/msg.h"

#include <memory>

namespace {

class MsgServiceTest : public MORVA_TEST {};

TEST_F(MsgServiceTest, FillArgsReadsArgumentsInPlaceholderOrder) {
  MSG_E msg(nullptr);
  // The number in a placeholder picks the argument, not its place in the text: %1!s! is "x" and
  // %2!d! is 7, although the second is used first. An argument may be used again. The part after
  // the last slash becomes the symbol.
  msg.fill_args("b=%2!d! a=%1!s! again %1!s!/ESYM", "x", 7);
  EXPECT_EQ(msg.get_text(), "b=7 a=x again x");
  EXPECT_EQ(msg.get_symbol(), "ESYM");
  MSG_E plain(nullptr);
  // A slash inside ordinary text does not start a symbol, so the path stays whole.
  plain.fill_args("path a/b c");
  EXPECT_EQ(plain.get_text(), "path a/b c");
  EXPECT_EQ(plain.get_symbol(), "");
}

TEST_F(MsgServiceTest, RecordsFormatLikeCompilerDiagnostics) {
  MSG_RECORD r;
  r.id = 271004;
  r.text = "bad";
  // A new record counts as an error, and without a file the location in front is left out.
  EXPECT_EQ(msg_format_record(r), "error: bad [271004]");
  r.type = MSG_POST_TYPE_WARNING;
  r.file = "a.v";
  r.line = 3;
  r.column = 7;
  EXPECT_EQ(msg_format_record(r), "a.v:3:7: warning: bad [271004]");
}

TEST_F(MsgServiceTest, SuppressionAndFilterStopPosting) {
  MSG_CAPTURE capture;
  MSG_INDEX::get_default_index().set_suppressed(5, true);
  MSG_E suppressed(nullptr);
  suppressed.set_id(5);
  suppressed.post();
  EXPECT_TRUE(capture.records().empty());

  // The filter decides by returning true to let a message through, so only id 6 is held back.
  msg_set_default_report_filter([](const MSG_BASE& m) { return m.get_id() != 6; });
  MSG_E filtered(nullptr);
  filtered.set_id(6);
  EXPECT_FALSE(filtered.get_report()->is_message_enabled(filtered));
  MSG_E kept(nullptr);
  kept.set_id(7);
  EXPECT_TRUE(kept.get_report()->is_message_enabled(kept));
  MSG_W_NULL quiet;
  quiet.post();
  EXPECT_TRUE(capture.records().empty());
}

TEST_F(MsgServiceTest, RemovedListenerHearsNothing) {
  int heard = 0;
  int handle = msg_add_listener([&](const MSG_RECORD&) { ++heard; });
  MSG_CAPTURE capture; // keeps standard error quiet once the first is gone
  MSG_E first(nullptr);
  first.post();
  msg_remove_listener(handle);
  MSG_E second(nullptr);
  second.post();
  EXPECT_EQ(heard, 1);
  // The capture hears both messages, so the missing call to the first listener comes from its
  // removal and not from a lost message.
  EXPECT_EQ(capture.records().size(), 2u);
}

TEST_F(MsgServiceTest, ScopedListenerHearsOnlyWhileItLives) {
  int heard = 0;
  MSG_CAPTURE capture; // keeps standard error quiet once the scoped one is gone
  {
    MSG_SCOPED_LISTENER listener([&](const MSG_RECORD&) { ++heard; });
    EXPECT_TRUE(listener.active());
    MSG_E(nullptr).post();
    // Moving hands the registration over. The next message is heard once, not twice, and the
    // source no longer counts as active.
    MSG_SCOPED_LISTENER moved(std::move(listener));
    EXPECT_FALSE(listener.active());
    MSG_E(nullptr).post();
  }
  MSG_E(nullptr).post();
  // One message was heard before the move and one after it. The third came after the block had
  // ended and reached only the capture.
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(capture.records().size(), 3u);
  MSG_SCOPED_LISTENER early([&](const MSG_RECORD&) { ++heard; });
  early.reset();
  early.reset(); // nothing left to remove
  MSG_E(nullptr).post();
  EXPECT_EQ(heard, 2);
}

TEST_F(MsgServiceTest, AListenerRemovedWhileATextIsDeliveredDoesNotGetIt) {
  // The second listener's objects go when the first one hears the text: it must not be
  // called with them any more.
  auto count = std::make_unique<int>(0);
  // The pointer is declared before the first listener so that its handler can refer to it, and
  // filled afterwards so that the second listener is registered later and comes after the first in
  // delivery.
  std::unique_ptr<MSG_SCOPED_LISTENER> second;
  MSG_SCOPED_LISTENER first([&](const MSG_RECORD&) {
    second.reset();
    count.reset();
  });
  // This handler dereferences the counter, which is null by the time its turn would come, so
  // calling it would be undefined behaviour.
  second = std::make_unique<MSG_SCOPED_LISTENER>([&count](const MSG_RECORD&) { ++*count; });
  MSG_E(nullptr).post();
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(count, nullptr);
}

TEST_F(MsgServiceTest, AListenerMayRemoveItselfWhileItRuns) {
  int heard = 0;
  MSG_CAPTURE capture;
  std::unique_ptr<MSG_SCOPED_LISTENER> self;
  self = std::make_unique<MSG_SCOPED_LISTENER>([&](const MSG_RECORD&) {
    // Counting comes before the reset, as nothing in the handler should be used once its own
    // listener is gone.
    ++heard;
    self.reset(); // destroys the listener object that is running
  });
  MSG_E(nullptr).post();
  MSG_E(nullptr).post();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(capture.records().size(), 2u);
}

TEST_F(MsgServiceTest, InternalErrorHandlerIsReplaceable) {
  // The handler is shared by the whole process, so the previous one is kept and put back at the
  // end. Throwing lets the test see what was reported.
  auto previous = MSG_INTERNAL_ERROR::throw_on_report();
  try {
    MSG_INTERNAL_ERROR::report("x != 0", "MORVA", "unit.cpp", 12);
    ADD_FAILURE() << "the report returned";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "x != 0");
    EXPECT_EQ(e.group, "MORVA");
    EXPECT_EQ(e.source, "unit.cpp");
    EXPECT_EQ(e.line, 12);
  }
  MSG_INTERNAL_ERROR::set_handler(previous);
}

TEST_F(MsgServiceTest, DefaultInternalErrorAborts) {
  // A death test runs the statement in a child process, so the abort does not end the test
  // program.
  EXPECT_DEATH(MSG_INTERNAL_ERROR::report("cond", "MORVA", "unit.cpp", 1), "");
}

TEST_F(MsgServiceTest, SwitchesAnswerTheirDefault) {
  EXPECT_FALSE(cfg_is_on("never_set"));
  EXPECT_TRUE(cfg_is_on("never_set", true));
  // A switch set to false beats a default of true. Clearing makes it unset again, which is not the
  // same as false: the caller's default counts once more.
  cfg_set_switch("never_set", false);
  EXPECT_FALSE(cfg_is_on("never_set", true));
  cfg_clear_switches();
  EXPECT_TRUE(cfg_is_on("never_set", true));
}

} // namespace
