/*
 * Drives the analytics manager through a simulated start-up and checks what reaches Firebase,
 * Facebook, GameAnalytics and Adjust. The tests that run a world write a small module graph, load
 * it into a KilnRun with scripted vendor delays, advance simulated time, and then read the journal
 * of vendor calls and the log. When an event is logged matters: before a provider is ready it is
 * cached or dropped, afterwards it goes straight out. The last test calls the GameAnalytics
 * translation directly and needs no world.
 */
#include "sdk/analytics/AnalyticsManager.h"

#include <gtest/gtest.h>

#include "sdk/KilnTestWorld.h"
#include "platform/store/Store.h"
#include "platform/vendors/VendorServices.h"
#include "sdk/analytics/GAAnalyticsProvider.h"

namespace {

using kilntest::KilnRun;
using kilntest::received;

// The analytics manager alone with the shipped providers, and the two start-up modules the Firebase
// and Facebook providers wait for.
void writeAnalyticsGraph() {
  // These resources must exist before loadCore("Test/Analytics") reads the folder, so the tests
  // using this graph call the helper first.
  kilntest::writeResource("Test/Analytics/AnalyticsManager",
                          R"({"name": "AnalyticsManager", "components": [{"component": "AnalyticsManager"}]})");
  kilntest::writeResource("Test/Analytics/FirebaseInitializer",
                          R"({"name": "FirebaseInitializer", "components": [{"component": "FirebaseInitializer"}]})");
  kilntest::writeResource("Test/Analytics/FacebookInitializer",
                          R"({"name": "FacebookInitializer", "components": [{"component": "FacebookInitializer"}]})");
}

// Firebase answers at 1 s and Facebook at 2 s, which leaves a stretch where one provider already
// sends while the other still caches.
constexpr const char* kSlowVendors =
    R"({"firebase": {"dependencyDelay": 1.0}, "facebook": {"initDelay": 2.0}})";

// The clock stops at 0.5 s, 1.1 s and 2.1 s: before both vendors are up, with Firebase alone up,
// and with both up.
TEST(AnalyticsFanOut, EventsLoggedBeforeReadinessReachTheVendorAfterTheReadyLineInOrder) {
  writeAnalyticsGraph();
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z", kSlowVendors);
  ASSERT_TRUE(run.loadCore("Test/Analytics"));
  auto& analytics = kiln::KilnCore::AnalyticsManager();
  analytics.LogEvent("early_one");
  analytics.LogEvent("early_two");
  run.world.runFor(0.5);
  EXPECT_TRUE(received(run.journal(), "FirebaseAnalytics", "logEvent").empty());

  run.world.runFor(0.6);  // the dependency check answered at 1 s
  const int ready = run.log().indexOf("Firebase Analytics ready. Cached Events: 4");  // with NewSession, retention_0
  // A missing line gives -1, which any real index would beat in the comparison below, so the test
  // stops here if the ready line is absent.
  ASSERT_GE(ready, 0);
  analytics.LogEvent("later");
  // One list proves three things: the cache was replayed in logging order, nothing was sent twice,
  // and the direct event came last.
  EXPECT_EQ(received(run.journal(), "FirebaseAnalytics", "logEvent"),
            (std::vector<std::string>{"NewSession", "retention_0", "early_one", "early_two", "later"}));
  EXPECT_GT(run.log().indexOf("Sending later to the provider FirebaseAnalyticsProvider"), ready);

  // Facebook is still caching; its replay comes after its own ready line, before later events.
  EXPECT_TRUE(received(run.journal(), "Facebook", "logAppEvent").empty());
  // The clock reaches 2.1 s, just past Facebook's 2 s delay. Its cache holds five events, one more
  // than Firebase's, because "later" was logged while Facebook was still starting.
  run.world.runFor(1.0);
  EXPECT_TRUE(run.log().contains("Facebook Analytics ready. Cached Events: 5"));
  analytics.LogEvent("latest");
  EXPECT_EQ(received(run.journal(), "Facebook", "logAppEvent"),
            (std::vector<std::string>{"NewSession", "retention_0", "early_one", "early_two", "later", "latest"}));
  // No cache: GameAnalytics was handed every event as it came (its service, not started in this graph,
  // refuses them).
  EXPECT_EQ(run.journal().entries("GameAnalytics", "newDesignEvent").size(), 6u);
}

// Logs one event from update() in the first frame the Facebook service reads as initialised.
class ReadyFrameLogger : public dw::Component {
public:
  // Polls the vendor service rather than the provider, so the event can arrive in a frame where
  // the provider still has its cache to replay.
  void update() override {
    if (_done || !engine().service<dw::VendorServices>().facebook().isInitialized()) return;
    // Set before logging, so later frames return at the guard above and the event is logged once.
    _done = true;
    kiln::KilnCore::AnalyticsManager().LogEvent("ready_frame");
  }
  static void reflect(dw::TypeBuilder&) {}

private:
  bool _done = false;
};
// The initialiser runs before the tests start, which lets scene JSON name the component by this
// string. The bool itself is not read.
const bool kReadyFrameLogger = dw::TypeRegistry::add<ReadyFrameLogger>("ReadyFrameLogger");

TEST(AnalyticsFanOut, EventOfTheFrameFacebookTurnsReadyComesAfterTheCachedOnes) {
  writeAnalyticsGraph();
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z", R"({"facebook": {"initDelay": 0.5}})");
  ASSERT_TRUE(run.loadCore("Test/Analytics"));
  ASSERT_TRUE(run.world.loadScene(R"({"objects": [{"name": "L", "components": [{"component": "ReadyFrameLogger"}]}]})",
                                  "ready-frame.json"));
  run.world.runFor(1.5);
  // A ready_frame event sent ahead of the replay would stand first here. The exact list also rules
  // out a lost or doubled event.
  EXPECT_EQ(received(run.journal(), "Facebook", "logAppEvent"),
            (std::vector<std::string>{"NewSession", "retention_0", "ready_frame"}));
}

TEST(AnalyticsFanOut, FacebookThatFailsToStartDropsItsEventsWithAWarning) {
  writeAnalyticsGraph();
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z", R"({"facebook": {"initDelay": 0.5, "initSucceeds": false}})");
  ASSERT_TRUE(run.loadCore("Test/Analytics"));
  auto& analytics = kiln::KilnCore::AnalyticsManager();
  analytics.LogEvent("early");
  run.world.runFor(1);
  // The three are NewSession, retention_0 and "early", still cached when the start fails at 0.5 s.
  EXPECT_TRUE(run.log().contains("Facebook Analytics failed to start; its events are dropped. Cached Events: 3"));
  analytics.LogEvent("later");
  // Another second gives a late replay or a direct send of "later" time to show up before the
  // journal is checked.
  run.world.runFor(1);
  EXPECT_FALSE(run.log().contains("Facebook Analytics ready."));
  EXPECT_TRUE(run.journal().entries("Facebook", "logAppEvent").empty());
  // The other providers are not held back.
  EXPECT_EQ(received(run.journal(), "FirebaseAnalytics", "logEvent"),
            (std::vector<std::string>{"NewSession", "retention_0", "early", "later"}));
}

TEST(AnalyticsFanOut, FirebaseUserPropertiesFollowEnvironmentDeviceAndNetwork) {
  writeAnalyticsGraph();
  auto store = dw::makeMemoryStore();
  // Reachability is a timeline in seconds: local network from the start, no network from 2 s on.
  // Running for 3.5 s leaves 1.5 s for the change to be reported.
  KilnRun run(*store, "2026-12-23T10:00:00Z",
              R"({"device": {"uniqueIdentifier": "device-42"},
                  "reachability": [{"at": 0, "state": "ReachableViaLocalAreaNetwork"}, {"at": 2, "state": "NotReachable"}]})");
  ASSERT_TRUE(run.loadCore("Test/Analytics"));  // the shipped configuration is Sandbox
  run.world.runFor(3.5);
  auto props = run.journal().entries("FirebaseAnalytics", "setUserProperty");
  // Guards the reads of the first and last entry, and makes sure they are two different entries.
  ASSERT_GE(props.size(), 2u);
  EXPECT_EQ(props[0].args, (dw::Json{{"name", "test_user"}, {"value", "true"}}));
  EXPECT_EQ(props.back().args, (dw::Json{{"name", "network_status"}, {"value", "NotReachable"}}));
  EXPECT_EQ(received(run.journal(), "FirebaseAnalytics", "setUserId", "id"), (std::vector<std::string>{"device-42"}));
}

// One event with the form expected at each service, so a row shows side by side how the
// translations differ.
struct Translation {
  const char* name;
  kiln::KilnAnalyticsEvent event;
  dw::Json firebase;        // {"name", "parameters"} as the sandbox journals them
  dw::Json facebook;        // args of logAppEvent
  // Expected design event id: the event name, then parameter values without their keys, joined by
  // colons.
  const char* gameAnalytics;
};

// Take level-up with max-hp 40. Firebase gets level_up and max_hp, since hyphens become
// underscores in names and keys; Facebook keeps both spellings; GameAnalytics gets level-up:40.
// With no parameters, Firebase still receives an empty object, while Facebook's arguments have no
// parameters entry.
TEST(AnalyticsFanOut, EachProviderTranslatesToItsServicesForm) {
  const std::vector<Translation> cases = {
      {"hyphens",
       {"level-up", 0, kiln::makeParams({{"max-hp", 40}})},
       {{"name", "level_up"}, {"parameters", {{"max_hp", 40}}}},
       {{"name", "level-up"}, {"valueToSum", 0.0}, {"parameters", {{"max-hp", 40}}}},
       "level-up:40"},
      {"long and string with spaces",
       {"X", 0, kiln::makeParams({{"a", 5}, {"b", "two words"}})},
       {{"name", "X"}, {"parameters", {{"a", 5}, {"b", "two words"}}}},
       {{"name", "X"}, {"valueToSum", 0.0}, {"parameters", {{"a", 5}, {"b", "two words"}}}},
       "X:5:twowords"},
      {"user id left out of the design event",
       {"Y", 0, kiln::makeParams({{"user-id", "u 1"}, {"t", 1.5}})},
       {{"name", "Y"}, {"parameters", {{"user_id", "u 1"}, {"t", 1.5}}}},
       {{"name", "Y"}, {"valueToSum", 0.0}, {"parameters", {{"t", 1.5}, {"user-id", "u 1"}}}},
       "Y:1.5"},
      {"no parameters", {"Z", 0, nullptr}, {{"name", "Z"}, {"parameters", dw::Json::object()}},
       {{"name", "Z"}, {"valueToSum", 0.0}}, "Z"},
  };
  writeAnalyticsGraph();
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z");
  ASSERT_TRUE(run.loadCore("Test/Analytics"));
  // The providers must be past their caching phase, because the loop expects each event in the
  // journal right after LogEvent, with no frame in between.
  run.world.runFor(2);
  for (const Translation& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the start-up events and the previous row's calls, so the single entry expected per
    // service belongs to this row.
    run.journal().clear();
    kiln::KilnCore::AnalyticsManager().LogEvent(c.event);
    auto fir = run.journal().entries("FirebaseAnalytics", "logEvent");
    auto fb = run.journal().entries("Facebook", "logAppEvent");
    auto ga = run.journal().entries("GameAnalytics", "newDesignEvent");
    // The size checks are asserts because element 0 is read below.
    ASSERT_EQ(fir.size(), 1u);
    ASSERT_EQ(fb.size(), 1u);
    ASSERT_EQ(ga.size(), 1u);
    EXPECT_EQ(fir[0].args, c.firebase);
    EXPECT_EQ(fb[0].args, c.facebook);
    EXPECT_EQ(ga[0].args["eventId"], c.gameAnalytics);
  }
}

TEST(AnalyticsFanOut, AdjustMapsIdsToTokensAndDropsUnknownIdsEvenDuringStartUp) {
  writeAnalyticsGraph();
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z");
  ASSERT_TRUE(run.loadCore("Test/Analytics"));
  // Logged straight after loading, before a frame has run: the id is looked up when the event
  // arrives, not when the cache is replayed.
  kiln::KilnCore::AnalyticsManager().LogEvent("not_mapped");
  EXPECT_TRUE(run.log().contains("[Adjust] Can not find event. Id: not_mapped"));
  run.world.runFor(2);
  // No attribution module in this graph: mapped events stay cached, unknown ones never are.
  EXPECT_FALSE(run.log().contains("Adjust is ready."));
  EXPECT_TRUE(run.journal().entries("Adjust").empty());
}

TEST(AnalyticsFanOut, AdjustReplaysMappedEventsOnceTheAttributionModuleFinished) {
  kilntest::writeResource("Test/AdjustReady/AnalyticsManager",
                          R"({"name": "AnalyticsManager", "components": [{"component": "AnalyticsManager"}]})");
  // A scripted module takes the attribution module's key, so the test decides when it finishes by
  // calling Finish().
  kilntest::writeResource("Test/AdjustReady/Attribution",
                          R"({"name": "Attribution", "components": [{"component": "ScriptedModule", "key": "AppsFlyerWrapper"}]})");
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z");
  ASSERT_TRUE(run.loadCore("Test/AdjustReady"));
  kiln::KilnCore::AnalyticsManager().LogEvent("retention_1");
  // Frames alone must not release the cache while the scripted module is unfinished.
  run.world.stepFrames(2);
  EXPECT_TRUE(run.journal().entries("Adjust").empty());
  kiln::KilnCore::Instance()->gameObject().getComponentInChildren<kilntest::ScriptedModule>()->Finish();
  // One frame is enough for the provider to notice the finished module and replay its cache.
  run.world.stepFrames(1);
  // The start-up event retention_0 is not among the two, as unmapped ids never enter this cache.
  const int ready = run.log().indexOf("Adjust is ready. Cached Events: 2");  // NewSession and retention_1
  ASSERT_GE(ready, 0);
  // Tokens are vendor secrets: masked in the log and the journal.
  EXPECT_GT(run.log().indexOf("[Adjust] Found event. Id: retention_1, token: k1***"), ready);
  EXPECT_FALSE(run.log().contains("k1nr01"));
  // Both tokens mask to the same text, so this shows that two events were sent, not which came
  // first.
  EXPECT_EQ(received(run.journal(), "Adjust", "trackEvent", "eventToken"), (std::vector<std::string>{"k1***", "k1***"}));
}

// "Big Tree Hunt" becomes BigTreeHunt. The values follow the order in which the parameters were
// given, name before n, not the alphabetical order of their keys.
TEST(AnalyticsFanOut, GameAnalyticsDesignStringRemovesSpacesFromEveryValue) {
  kiln::KilnAnalyticsEvent e{"Quest", 0, kiln::makeParams({{"name", "Big Tree Hunt"}, {"n", int64_t(12)}})};
  EXPECT_EQ(kiln::GAAnalyticsProvider::DesignEventId(e), "Quest:BigTreeHunt:12");
}

}  // namespace
