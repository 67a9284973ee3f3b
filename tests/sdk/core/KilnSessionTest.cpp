/*
 * Tests how a launch counts sessions, login days and play time, and how reachability changes are
 * logged and raised. Each KilnRun stands for one launch: it takes a store and a UTC start time,
 * loadCore brings up the core, and the checks then read the captured log and the store. Handing
 * one store to successive runs makes them launches of the same installation. Pauses, focus gains
 * and quits are sent through the engine's notify calls, with the clock shifted or the world run in
 * between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "sdk/KilnTestWorld.h"
#include "platform/store/Store.h"
#include "platform/system/Reachability.h"
#include "sdk/core/KilnCore.h"

namespace {

using kilntest::KilnRun;

// With no analytics module every event shows as the fallback's warning line.
struct Launch {
  const char* utc;
  const char* newSession;  // expected fallback line of "NewSession"
  // Whole UTC calendar days since the first login, which is day 0.
  int loginDay;
  const char* retention;  // the retention event expected, or null
};

// Plays the launches in order against one store. Each run ends with its pass of the loop, so the
// session count, first login and reported flags reach the next launch through the store. The list
// must therefore run forward in time and open with the launch that sets day 0.
void runLaunches(const std::vector<Launch>& launches) {
  auto store = dw::makeMemoryStore();
  for (const Launch& l : launches) {
    SCOPED_TRACE(l.utc);
    KilnRun run(*store, l.utc);
    ASSERT_TRUE(run.loadCore("Test/EmptyFolder"));
    run.world.stepFrames(1);
    EXPECT_TRUE(run.log().contains(l.newSession));
    EXPECT_TRUE(run.log().contains("[Kiln][Core] Login at d" + std::to_string(l.loginDay)));
    // Counting by the bare prefix makes an event for the wrong day fail as well as a repeated one.
    EXPECT_EQ(run.log().count("[Analytics Event]: retention_"), l.retention ? 1u : 0u);
    if (l.retention) {
      EXPECT_TRUE(run.log().contains(std::string("[Analytics Event]: ") + l.retention));
      EXPECT_TRUE(run.log().contains("[Kiln][Core] Reporting d" + std::to_string(l.loginDay) + " retention"));
      EXPECT_EQ(store->getInt("kiln-retention-d" + std::to_string(l.loginDay) + "-reported"), 1);
    }
    EXPECT_FALSE(run.log().contains("FirstSession"));  // the fallback remote manager is never initialised
  }
}

// Login days follow the UTC date, not spans of 24 hours: the third launch comes 70 seconds after
// the first and is already day 1. Second launches on day 0 and day 1 expect no event, and day 2 is
// logged as a login without being a reporting day.
TEST(KilnSessions, RetentionIsReportedOnDaysZeroOneThreeSevenOnceEach) {
  runLaunches({
      {"2026-12-23T23:59:00Z", "[Analytics Event]: NewSession:1:0", 0, "retention_0"},
      {"2026-12-23T23:59:30Z", "[Analytics Event]: NewSession:2:0", 0, nullptr},  // same UTC day
      {"2026-12-24T00:00:10Z", "[Analytics Event]: NewSession:3:0", 1, "retention_1"},  // across midnight
      {"2026-12-24T20:00:00Z", "[Analytics Event]: NewSession:4:0", 1, nullptr},
      {"2026-12-25T08:00:00Z", "[Analytics Event]: NewSession:5:0", 2, nullptr},
      {"2026-12-26T08:00:00Z", "[Analytics Event]: NewSession:6:0", 3, "retention_3"},
      {"2026-12-30T08:00:00Z", "[Analytics Event]: NewSession:7:0", 7, "retention_7"},
  });
}

// The launches fall on days 6 and 8, so day 7 passes without one. Day 8 must not make up for it,
// which shows that the day has to match exactly.
TEST(KilnSessions, ASkippedDaySevenIsNeverReported) {
  runLaunches({
      {"2026-12-01T09:00:00Z", "[Analytics Event]: NewSession:1:0", 0, "retention_0"},
      {"2026-12-07T09:00:00Z", "[Analytics Event]: NewSession:2:0", 6, nullptr},
      {"2026-12-09T09:00:00Z", "[Analytics Event]: NewSession:3:0", 8, nullptr},
  });
}

TEST(KilnSessions, FirstLoginIsStoredOnceInTheUtcTickEncoding) {
  auto store = dw::makeMemoryStore();
  { KilnRun run(*store, "2026-12-23T10:00:00Z"); ASSERT_TRUE(run.loadCore("Test/EmptyFolder")); }
  // 2026-12-23T10:00:00Z in 100 ns ticks since 0001-01-01, with bit 62 marking a UTC time.
  const int64_t expected = 639336168000000000LL | (int64_t(1) << 62);
  // The store holds the number as decimal text, here 5251022186427387904, the ticks plus 2^62.
  EXPECT_EQ(store->getString("kiln-first-login"), std::to_string(expected));
  { KilnRun run(*store, "2026-12-25T10:00:00Z"); ASSERT_TRUE(run.loadCore("Test/EmptyFolder")); }
  // A launch two days later must leave the value alone; rewriting it would restart the day count
  // at 0.
  EXPECT_EQ(store->getString("kiln-first-login"), std::to_string(expected));
}

// The seeded count of 4 makes this a returning player, yet text that is not a number is treated
// like a first login today, so retention_0 is sent.
TEST(KilnSessions, UnreadableFirstLoginCountsAsDayZero) {
  auto store = dw::makeMemoryStore();
  store->setInt("kiln-sdk-session-count", 4);
  store->setString("kiln-first-login", "yesterday");
  KilnRun run(*store, "2026-12-23T10:00:00Z");
  ASSERT_TRUE(run.loadCore("Test/EmptyFolder"));
  EXPECT_TRUE(run.log().contains("[Kiln][Core] Can not parse the first login date: yesterday"));
  EXPECT_TRUE(run.log().contains("[Analytics Event]: retention_0"));
}

// Each case seeds one bad value in a new store. Text "0" parses, unlike "yesterday", but is
// refused as a date, and 4611686018427387903 is 2^62 - 1, more ticks than the year 9999 reaches. A
// count of -5 restarts at session 1, while 2147483647 stays put because adding one would overflow
// an int.
TEST(KilnSessions, StoredValuesOutOfRangeFallBackWithAWarningNamingTheKey) {
  const struct {
    const char* what;
    std::function<void(dw::Store&)> store;
    // Part of the expected log line; null means that no warning is checked for.
    const char* warning;
    const char* newSession;  // the fallback line of "NewSession": count and play time
    const char* loginLine;
  } cases[] = {
      {"a first login of 0 ticks", [](dw::Store& s) { s.setString("kiln-first-login", "0"); },
       "Stored \"kiln-first-login\" is 0", "NewSession:1:0", "Login at d0"},
      {"a first login beyond the clock", [](dw::Store& s) { s.setString("kiln-first-login", "4611686018427387903"); },
       "Stored \"kiln-first-login\" is 4611686018427387903", "NewSession:1:0", "Login at d0"},
      {"a session count at the int limit", [](dw::Store& s) { s.setInt("kiln-sdk-session-count", 2147483647); },
       nullptr, "NewSession:2147483647:0", "Login at d0"},
      {"a negative session count", [](dw::Store& s) { s.setInt("kiln-sdk-session-count", -5); },
       "Stored \"kiln-sdk-session-count\" is -5", "NewSession:1:0", "Login at d0"},
      {"a NaN play time", [](dw::Store& s) { s.setFloat("kiln-sdk-session-time", std::nanf("")); },
       "Stored \"kiln-sdk-session-time\" is", "NewSession:1:0", "Login at d0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto store = dw::makeMemoryStore();
    c.store(*store);
    KilnRun run(*store, "2026-12-23T10:00:00Z");
    ASSERT_TRUE(run.loadCore("Test/EmptyFolder"));
    run.world.stepFrames(1);
    if (c.warning) {
      EXPECT_TRUE(run.log().contains(c.warning));
    }
    EXPECT_TRUE(run.log().contains(std::string("[Analytics Event]: ") + c.newSession));
    EXPECT_TRUE(run.log().contains(std::string("[Kiln][Core] ") + c.loginLine));
    // Guards what was written back: a wrapped or still negative count would fail here.
    EXPECT_GE(store->getInt("kiln-sdk-session-count"), 1);
    // Quitting closes the session span. A NaN left in the total would survive the addition, so the
    // value is read only afterwards.
    run.world.engine().notifyQuit();
    EXPECT_TRUE(std::isfinite(store->getFloat("kiln-sdk-session-time")));
  }
}

// The saved 100 s plus a 90 s span gives 190 at the pause. The 600 s in the background are
// dropped, and the 10 s after resuming give 200. The event fields are session number, span and
// total, so the quit reports 10, not 100.
TEST(KilnSessions, PauseAndQuitFoldTheSessionSpanIntoTheSavedTotal) {
  auto store = dw::makeMemoryStore();
  store->setInt("kiln-sdk-session-count", 2);
  store->setFloat("kiln-sdk-session-time", 100);
  KilnRun run(*store, "2026-12-23T10:00:00Z");
  ASSERT_TRUE(run.loadCore("Test/EmptyFolder"));
  EXPECT_TRUE(run.log().contains("[Analytics Event]: NewSession:3:100"));
  auto& clock = run.world.engine().service<dw::SystemClock>();
  clock.shift(std::chrono::seconds(90));
  run.world.engine().notifyPause(true);
  EXPECT_TRUE(run.log().contains("[Analytics Event]: SessionTime:3:90:190"));
  EXPECT_FLOAT_EQ(store->getFloat("kiln-sdk-session-time"), 190);

  clock.shift(std::chrono::seconds(600));  // time in the background does not count
  run.world.engine().notifyPause(false);
  clock.shift(std::chrono::seconds(10));
  // The running span counts before it is saved: 190 stored plus 10 since the resume.
  EXPECT_FLOAT_EQ(kiln::KilnCore::Instance()->TotalPlayTime(), 200);
  run.world.engine().notifyQuit();
  EXPECT_TRUE(run.log().contains("[Analytics Event]: SessionTimeQuit:3:10:200"));
}

TEST(KilnConnectivity, ReachabilityChangesAreLoggedAndRaised) {
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z",
              R"({"reachability": [{"at": 0, "state": "ReachableViaCarrierDataNetwork"},
                                   {"at": 4, "state": "NotReachable"},
                                   {"at": 7.5, "state": "ReachableViaLocalAreaNetwork"}]})");
  ASSERT_TRUE(run.loadCore("Test/EmptyFolder"));
  std::vector<dw::ReachabilityState> raised;
  // Added after loadCore, which has already logged the first change, so that one is missing from
  // the raised states.
  const auto listening = kiln::KilnCore::Instance()->NetworkReachabilityChanged.addListener(
      [&](dw::ReachabilityState s) { raised.push_back(s); });
  auto& log = run.log();
  const int changed = log.indexOf(
      "[INTERNET] Network reachability changed from ReachableViaLocalAreaNetwork to ReachableViaCarrierDataNetwork");
  ASSERT_GE(changed, 0);
  EXPECT_GT(log.indexOf("[INTERNET] Network reachability: ReachableViaCarrierDataNetwork"), changed);

  // The connection is lost at 4 s, but with checks 3 s apart nothing is logged before 6 s. The two
  // runs stop just short of that check and just past it.
  run.world.runFor(5.9);  // the check at 6 s real time sees the loss
  EXPECT_FALSE(log.contains("to NotReachable"));
  run.world.runFor(0.2);
  EXPECT_TRUE(log.contains("[INTERNET] Network reachability changed from ReachableViaCarrierDataNetwork to NotReachable"));

  run.world.runFor(1.5);  // back at 7.5 s; the focus gain notices before the next check at 9 s
  run.world.engine().notifyFocus(true);
  EXPECT_TRUE(log.contains("[INTERNET] Network reachability changed from NotReachable to ReachableViaLocalAreaNetwork"));
  // Comparing the whole list also proves that checks without a change raise nothing.
  EXPECT_EQ(raised, (std::vector<dw::ReachabilityState>{dw::ReachabilityState::NotReachable,
                                                         dw::ReachabilityState::ReachableViaLocalAreaNetwork}));
  EXPECT_EQ(kiln::KilnCore::Instance()->Reachability(), dw::ReachabilityState::ReachableViaLocalAreaNetwork);
}

}  // namespace
