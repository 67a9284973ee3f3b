/*
 * Checks when the pre-permission popup appears, how it stops game time, and what is remembered
 * between launches. Each launch is a fresh KilnRun on a store that may outlive it, so the show
 * count, show date and accepted flag in the store are what link one launch to the next. The tests
 * use a graph holding just the consent module and switch its behaviour through the app
 * configuration.
 */
#include "sdk/consent/ConsentInitializer.h"

#include <gtest/gtest.h>

#include "sdk/KilnTestWorld.h"
#include "platform/store/Store.h"

namespace {

using kilntest::KilnRun;

// Writes both the graph and the popup configuration but returns the graph's folder alone; callers
// name the configuration path themselves.
std::string writeConsentGraph() {
  kilntest::writeResource("Test/Consent/Graph/Consent", R"({"name": "Consent", "components": [
      {"component": "ConsentInitializer", "_prePopupPrefab": "Initializers/Consent/PrePermissionPopup"}]})");
  kilntest::writeResource("Test/Consent/PopupConfig", R"({"_showPrePermissionPopup": true, "_useConsentFlow": true})");
  return "Test/Consent/Graph";
}

// Needs a loaded core whose graph contains the consent module, because the manager pointer is
// dereferenced unchecked.
kiln::ConsentInitializer& consent() {
  return *static_cast<kiln::ConsentInitializer*>(kiln::KilnCore::ConsentManager());
}

// None leaves an opened popup unanswered.
enum class Answer { None, Decline, Accept };

// Plays one launch; returns whether the popup opened. The popup is answered with `answer`.
bool launch(dw::Store& store, const char* utc, Answer answer) {
  // The run ends with this function while the store belongs to the caller, which is what makes a
  // second call act as a relaunch.
  KilnRun run(store, utc);
  // Expectations are used here because a fatal assertion cannot return from a function with a bool
  // result.
  EXPECT_TRUE(run.loadCore(writeConsentGraph(), "Test/Consent/PopupConfig"));
  run.world.stepFrames(80);  // past the 1 s delay and the 0.25 s opening
  const bool opened = run.log().contains("[KILN][CONSENT] Opening pre-permission popup.");
  if (!opened) {
    EXPECT_EQ(consent().ATTStatus(), kiln::ATTResponseStatus::Incompatible);
    return false;
  }
  EXPECT_EQ(run.world.engine().time().timeScale, 0);
  // The status reads Authorized before any answer is given, so it cannot be taken as consent until
  // the module has finished.
  EXPECT_EQ(consent().ATTStatus(), kiln::ATTResponseStatus::Authorized);  // still pending
  kiln::PrePermissionPopup* popup = consent().Popup();
  EXPECT_NE(popup, nullptr);
  // The expectation above does not stop the function, so a null popup must leave here before its
  // buttons are used.
  if (!popup || answer == Answer::None) return true;
  (answer == Answer::Accept ? popup->_yesButton : popup->_noButton)->click();
  run.world.stepFrames(20);
  EXPECT_TRUE(run.log().contains(answer == Answer::Accept ? "[CONSENT] OPT-IN" : "[CONSENT] OPT-OUT"));
  EXPECT_EQ(run.world.engine().time().timeScale, 1);
  EXPECT_EQ(consent().ATTStatus(), kiln::ATTResponseStatus::Incompatible);
  EXPECT_TRUE(kiln::KilnCore::Instance()->IsModuleFinalized(kiln::KilnModuleKey::ConsentInitializer));
  // The module lets go of the popup once answered, so the local pointer must not be used after
  // this point.
  EXPECT_EQ(consent().Popup(), nullptr);
  return true;
}

TEST(Consent, PopupOpensAfterOneRealSecondAndFreezesTheGameUntilAnswered) {
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z");
  ASSERT_TRUE(run.loadCore(writeConsentGraph(), "Test/Consent/PopupConfig"));
  EXPECT_TRUE(run.log().contains("[CONSENT] waiting 1 seconds for prepopup."));
  // Count and date are stored when the popup is scheduled, about a second before it opens, so a
  // launch that ends during the wait still counts as a showing.
  EXPECT_EQ(store->getInt("kiln-prepopup-show-count"), 1);
  EXPECT_EQ(store->getString("kiln-prepopup-show-date"), "2026-12-23T10:00:00");
  // Fifty frames stay short of the one second delay; the ten that follow pass it.
  run.world.stepFrames(50);
  EXPECT_FALSE(run.log().contains("Opening pre-permission popup"));
  run.world.stepFrames(10);
  ASSERT_TRUE(run.log().contains("[KILN][CONSENT] Opening pre-permission popup."));
  const double frozenAt = run.world.engine().time().time();
  run.world.stepFrames(100);
  // Exact equality is meant: with a time scale of 0, a hundred frames add nothing to game time.
  EXPECT_EQ(run.world.engine().time().time(), frozenAt);
  EXPECT_FALSE(consent().IsInitalized());
  consent().Popup()->_yesButton->click();
  run.world.stepFrames(20);
  EXPECT_EQ(store->getInt("kiln-prepopup-accepted"), 1);
  EXPECT_GT(run.world.engine().time().time(), frozenAt);
}

// The date check compares the day of the month: 23 January is refused after 23 December, while 24
// January passes. After that the count has reached 2 and refuses the 26th.
TEST(Consent, PopupShowsAtMostTwiceAndNeverTwiceOnOneDayOfTheMonth) {
  auto store = dw::makeMemoryStore();
  const struct {
    const char* utc;
    bool shown;
  } launches[] = {
      {"2026-12-23T10:00:00Z", true},   // first launch
      {"2026-12-23T18:00:00Z", false},  // same day
      {"2027-01-23T09:00:00Z", false},  // a later month, same day of the month
      {"2027-01-24T09:00:00Z", true},   // a later day: the second and last showing
      {"2027-01-26T09:00:00Z", false},  // never a third time
  };
  for (auto& l : launches) {
    SCOPED_TRACE(l.utc);
    // Declining keeps the accepted flag at 0, so the refusals in the table come from date and
    // count alone.
    EXPECT_EQ(launch(*store, l.utc, Answer::Decline), l.shown);
  }
  // Refused launches leave the count untouched: five launches, two showings.
  EXPECT_EQ(store->getInt("kiln-prepopup-show-count"), 2);
  EXPECT_EQ(store->getInt("kiln-prepopup-accepted"), 0);
}

TEST(Consent, AfterAnAcceptThePopupNeverShowsAgain) {
  auto store = dw::makeMemoryStore();
  EXPECT_TRUE(launch(*store, "2026-12-23T10:00:00Z", Answer::Accept));
  // Two days later with one showing used, neither date nor count stands in the way, so the stored
  // accept is what refuses it.
  EXPECT_FALSE(launch(*store, "2026-12-25T10:00:00Z", Answer::None));
}

TEST(Consent, CorruptedShowDateIsTreatedAsNoEarlierShowing) {
  auto store = dw::makeMemoryStore();
  store->setString("kiln-prepopup-show-date", "not a date");
  KilnRun run(*store, "2026-12-23T10:00:00Z");
  ASSERT_TRUE(run.loadCore(writeConsentGraph(), "Test/Consent/PopupConfig"));
  EXPECT_TRUE(run.log().contains("[KILN][CONSENT] Saved date for the pre permission popup is corrupted."));
  // A count of 1 shows that the popup was scheduled despite the unreadable date.
  EXPECT_EQ(store->getInt("kiln-prepopup-show-count"), 1);
}

TEST(Consent, WithoutTheConsentFlowTheModuleFinishesAtOnce) {
  // The popup flag stays on to show that switching off the consent flow overrides it.
  kilntest::writeResource("Test/Consent/NoFlowConfig", R"({"_showPrePermissionPopup": true, "_useConsentFlow": false})");
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z");
  ASSERT_TRUE(run.loadCore(writeConsentGraph(), "Test/Consent/NoFlowConfig"));
  EXPECT_TRUE(run.log().contains("[CONSENT] Bypass consent flow"));
  EXPECT_EQ(consent().ATTStatus(), kiln::ATTResponseStatus::Incompatible);
  // No frame has been stepped, so the module finished during loading.
  EXPECT_TRUE(consent().IsInitalized());
  // A bypassed launch uses up none of the popup's two showings.
  EXPECT_FALSE(store->hasKey("kiln-prepopup-show-count"));
}

}  // namespace
