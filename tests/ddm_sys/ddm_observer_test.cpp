// Observer registries: order by priority, the reserved priority, nested disable requests.
#include "ddm_observer.h"

#include "ddm/ddm_report.h"
#include "morva_test_support.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// One `enabled` call: which observer, which state.
using CALL = std::pair<int, bool>;

/// Records its `enabled` calls, tagged with its own number.
template <class T>
class RECORDING_OBSERVER : public DDM_OBSERVER_BASE<T> {
public:
  // The calls vector belongs to the test and must outlive the observer. Tests declare it first, so
  // it is destroyed last.
  RECORDING_OBSERVER(uint32_t priority, int tag, std::vector<CALL>* calls)
      : DDM_OBSERVER_BASE<T>(priority), m_tag(tag), m_calls(calls) {}
  void enabled(bool on) override { m_calls->push_back({m_tag, on}); }

private:
  // The tag is independent of the priority and identifies the observer in the shared list of
  // calls.
  int m_tag;
  std::vector<CALL>* m_calls;
};

/// Overrides nothing.
template <class T>
class PLAIN_OBSERVER : public DDM_OBSERVER_BASE<T> {
public:
  using DDM_OBSERVER_BASE<T>::DDM_OBSERVER_BASE;
};

template <class T>
std::vector<const DDM_OBSERVER_BASE<T>*> registry() {
  // Copies the registry's current range into a vector, so a test can compare pointers in walking
  // order.
  return {DDM_OBSERVER_BASE<T>::begin(), DDM_OBSERVER_BASE<T>::end()};
}

/// Every test starts and must end with empty, enabled registries.
class DDM_OBSERVER_TEST : public MORVA_TEST {
protected:
  // The base set-up runs first. The registries are static per type, so anything left over from an
  // earlier test is caught here before it can distort this one.
  void SetUp() override {
    MORVA_TEST::SetUp();
    expect_idle();
  }
  // Observers local to the test body are gone by now, so the registries must be empty again. The
  // handler is reset because it too is global and would otherwise leak into the next test.
  void TearDown() override {
    expect_idle();
    DDM_REPORT::set_assert_handler(nullptr);
    MORVA_TEST::TearDown();
  }
  static void expect_idle() {
    EXPECT_THAT(registry<DDM_NET>(), IsEmpty());
    EXPECT_THAT(registry<DDM_MODULE>(), IsEmpty());
    EXPECT_TRUE(DDM_OBSERVER_BASE<DDM_NET>::is_enabled());
    EXPECT_TRUE(DDM_OBSERVER_BASE<DDM_MODULE>::is_enabled());
  }
};

//------------------------------------------------------------------------------
// Registry order
//------------------------------------------------------------------------------

TEST_F(DDM_OBSERVER_TEST, WalksHighestPriorityFirstAndTiesInRegistrationOrder) {
  PLAIN_OBSERVER<DDM_NET> first_five(5);
  PLAIN_OBSERVER<DDM_NET> ten(10);
  PLAIN_OBSERVER<DDM_NET> second_five(5);
  PLAIN_OBSERVER<DDM_NET> zero(0);
  // The highest priority an observer can register with, one below the reserved value that the
  // report prints as -1. Registered last and expected first, it shows that order follows priority
  // and not time of registration.
  PLAIN_OBSERVER<DDM_NET> top(0xFFFFFFFEu);
  EXPECT_THAT(registry<DDM_NET>(), ElementsAre(&top, &ten, &first_five, &second_five, &zero));
}

TEST_F(DDM_OBSERVER_TEST, RegistriesOfDifferentTypesAreSeparate) {
  PLAIN_OBSERVER<DDM_NET> net(3);
  PLAIN_OBSERVER<DDM_MODULE> module(3);
  EXPECT_THAT(registry<DDM_NET>(), ElementsAre(&net));
  EXPECT_THAT(registry<DDM_MODULE>(), ElementsAre(&module));
}

// Equal priorities must not be confused on removal. Erasing by priority alone would also drop a
// and c, so the entry has to be matched by the observer itself.
TEST_F(DDM_OBSERVER_TEST, DestroyingOneOfEqualPriorityRemovesExactlyThatOne) {
  PLAIN_OBSERVER<DDM_NET> a(7);
  auto b = std::make_unique<PLAIN_OBSERVER<DDM_NET>>(7);
  PLAIN_OBSERVER<DDM_NET> c(7);
  PLAIN_OBSERVER<DDM_NET> high(9);
  b.reset();
  EXPECT_THAT(registry<DDM_NET>(), ElementsAre(&high, &a, &c));
  // A newcomer goes behind its remaining equals and does not fill the gap that b left.
  PLAIN_OBSERVER<DDM_NET> d(7);
  EXPECT_THAT(registry<DDM_NET>(), ElementsAre(&high, &a, &c, &d));
}

//------------------------------------------------------------------------------
// Reserved priority
//------------------------------------------------------------------------------

struct ASSERT_REPORT {
  // Strings are copied out of the handler's arguments, so a report can be examined after the call
  // that made it has ended.
  std::string condition;
  std::string source;
  std::string message;
};
std::vector<ASSERT_REPORT> g_reports;

// Unlike the default behaviour, this handler returns, so the constructor under test carries on
// after the report.
void record_and_return(const char* condition, const char* source, int, const std::string& message) {
  g_reports.push_back({condition, source, message});
}

TEST_F(DDM_OBSERVER_TEST, InternalObserverIsNeverRegistered) {
  // The default constructor gives the reserved priority without a report. Passing the same value
  // explicitly is what gets reported.
  PLAIN_OBSERVER<DDM_NET> internal;
  EXPECT_EQ(internal.get_priority(), DDM_OBSERVER_BASE<DDM_NET>::INTERNAL);
  EXPECT_THAT(registry<DDM_NET>(), IsEmpty());
}

TEST_F(DDM_OBSERVER_TEST, ReservedPriorityIsReportedAndLeavesTheObserverOut) {
  // The list is global, so entries from an earlier use have to be removed before the count of 1
  // means anything.
  g_reports.clear();
  DDM_REPORT::set_assert_handler(&record_and_return);
  {
    PLAIN_OBSERVER<DDM_NET> registered(1);
    PLAIN_OBSERVER<DDM_NET> reserved(DDM_OBSERVER_BASE<DDM_NET>::INTERNAL);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].condition, "priority != INTERNAL");
    EXPECT_EQ(g_reports[0].source, "ddm_observer");
    EXPECT_EQ(g_reports[0].message, "Priority -1 is reserved for internal DB observer");
    EXPECT_THAT(registry<DDM_NET>(), ElementsAre(&registered));
  }
  // Destroying the observer that was left out must be quiet: it was not in the registry, and its
  // removal may not raise a second report.
  EXPECT_EQ(g_reports.size(), 1u);
}

TEST_F(DDM_OBSERVER_TEST, DefaultReportPostsTheMessageAndDoesNotReturn) {
  MSG_CAPTURE capture;
  // Turns the internal error into an exception, so the test can see that the report does not
  // return to the constructor.
  MSG_INTERNAL_ERROR::throw_on_report();
  try {
    PLAIN_OBSERVER<DDM_NET> reserved(DDM_OBSERVER_BASE<DDM_NET>::INTERNAL);
    ADD_FAILURE() << "the report returned";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "priority != INTERNAL");
    EXPECT_EQ(e.group, "DDM");
    EXPECT_EQ(e.source, "ddm_observer");
  }
  // The text goes out as a user message in addition to the internal error, with the source name in
  // the place of the file.
  ASSERT_EQ(capture.user_messages().size(), 1u);
  EXPECT_EQ(capture.user_messages()[0].text, "Priority -1 is reserved for internal DB observer");
  EXPECT_EQ(capture.user_messages()[0].file, "ddm_observer");
}

//------------------------------------------------------------------------------
// Notification switch
//------------------------------------------------------------------------------

TEST_F(DDM_OBSERVER_TEST, NestedDisableNeedsAsManyEnables) {
  using BASE = DDM_OBSERVER_BASE<DDM_MODULE>;
  std::vector<CALL> calls;
  RECORDING_OBSERVER<DDM_MODULE> low(1, 1, &calls);
  // Sits between the two recorders and inherits the default enabled, which shows that an observer
  // need not override it and does not interrupt the walk.
  PLAIN_OBSERVER<DDM_MODULE> plain(5);
  RECORDING_OBSERVER<DDM_MODULE> high(9, 9, &calls);

  // The first disable takes the count of requests from 0 to 1 and notifies, highest priority
  // first. The second takes it to 2 and is silent, hence one call per recorder.
  BASE::set_enabled(false);
  BASE::set_enabled(false);
  EXPECT_FALSE(BASE::is_enabled());
  EXPECT_THAT(calls, ElementsAre(CALL{9, false}, CALL{1, false}));

  calls.clear();
  // Goes from 2 to 1, so notifications stay off and nobody is told. The next enable reaches 0 and
  // switches them on.
  BASE::set_enabled(true);
  EXPECT_FALSE(BASE::is_enabled());
  EXPECT_THAT(calls, IsEmpty());
  BASE::set_enabled(true);
  EXPECT_TRUE(BASE::is_enabled());
  EXPECT_THAT(calls, ElementsAre(CALL{9, true}, CALL{1, true}));
}

TEST_F(DDM_OBSERVER_TEST, EnableWhileOnChangesNothingAndBanksNoCredit) {
  using BASE = DDM_OBSERVER_BASE<DDM_MODULE>;
  std::vector<CALL> calls;
  RECORDING_OBSERVER<DDM_MODULE> observer(1, 1, &calls);

  // The count is already 0 and must stop there. If it went to -2, the single disable further down
  // would not switch anything off.
  BASE::set_enabled(true);
  BASE::set_enabled(true);
  EXPECT_TRUE(BASE::is_enabled());
  EXPECT_THAT(calls, IsEmpty());

  // The surplus enables are not counted: one disable still switches off.
  BASE::set_enabled(false);
  EXPECT_FALSE(BASE::is_enabled());
  BASE::set_enabled(true);
  EXPECT_THAT(calls, ElementsAre(CALL{1, false}, CALL{1, true}));
}

TEST_F(DDM_OBSERVER_TEST, SwitchOfOneTypeLeavesOthersAlone) {
  std::vector<CALL> calls;
  RECORDING_OBSERVER<DDM_NET> net(1, 1, &calls);
  DDM_OBSERVER_BASE<DDM_MODULE>::set_enabled(false);
  EXPECT_TRUE(DDM_OBSERVER_BASE<DDM_NET>::is_enabled());
  EXPECT_THAT(calls, IsEmpty());
  // Undoes the disable. The switch is static, so leaving it off would fail the check in TearDown.
  DDM_OBSERVER_BASE<DDM_MODULE>::set_enabled(true);
}

} // namespace
