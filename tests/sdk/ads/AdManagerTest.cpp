/*
 * Checks how the advert manager drives the mediation service: loading and retrying, showing,
 * rewards, placements, the no-ads switch, banner refresh and the analytics that follow. Most tests
 * create a memory store and an AdsRun over it, which returns once the advert module has finished,
 * then step the world until an advert is available, show it and step on. Results are read from
 * listeners and callbacks, from the vendor journal and from the log. The sandbox JSON scripts
 * fills, outcomes and durations, so the expected counts and times are known in advance. The store
 * outlives the run, so it can carry state into another launch.
 */
#include "sdk/ads/AdManager.h"

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "sdk/ads/AdsTestRun.h"

namespace {

using adstest::AdsRun;
using adstest::vendors;

// Game seconds between each load failure of `format` and the load that follows it.
std::vector<double> retryGaps(AdsRun& run, const std::string& format, const std::string& loadOperation) {
  // One gap is recorded per failure that has already been followed by a load. A failure still
  // waiting for its retry adds nothing, so callers can poll the size of the result to count
  // completed retries.
  std::vector<double> failures, loads, gaps;
  for (auto& e : run.journal().entries("AppLovinMAX", "adLoadFailed"))
    if (e.args.value("format", "") == format) failures.push_back(e.t);
  // Failures of the different formats share one operation name and need the format filter above;
  // each format has a load operation of its own, so its times can be taken whole.
  loads = run.times(loadOperation);
  for (double failed : failures)
    for (double load : loads)
      if (load > failed) {
        // With loads at 0, 2.5 and 7 s and failures at 0.5 and 3 s, the gaps are 2 and 4. The
        // break stops later loads from being paired with the same failure.
        gaps.push_back(load - failed);
        break;
      }
  return gaps;
}

// Ties together the names one format goes by in different places: the section of the sandbox JSON,
// the format in the journal, the load call, and the ad_type in analytics. They differ in spelling,
// as in "interstitial" and "INTER".
struct BackOffCase {
  const char* sandboxKey;
  const char* format;
  const char* loadOperation;
  const char* analyticsType;
};

class AdBackOff : public testing::TestWithParam<BackOffCase> {};

// Seven failures in a row take the wait from 2 s up to 64 s and hold it there. The eighth load
// fills, and the ninth fails to show that the fill has reset the wait.
TEST_P(AdBackOff, DoublesFromTwoToSixtyFourSecondsOfGameTimeAndRestartsAfterAFill) {
  const BackOffCase c = GetParam();
  auto store = dw::makeMemoryStore();
  AdsRun run(*store, vendors(std::string("\"") + c.sandboxKey + R"(": {"loadDelay": 0.5, "duration": 1,
      "fills": ["fail", "fail", "fail", "fail", "fail", "fail", "fail", "fill", "fail"]})"));
  // Loads happen on frame boundaries, so a short frame keeps the measured gaps within the 0.05 s
  // tolerance used below.
  run.world.frameSeconds = 0.02;
  // A banner has to be asked for and switched on, while the other two formats start loading
  // without a call from the test. The 1 s refresh interval brings the banner's ninth load soon
  // after its fill.
  if (std::string(c.sandboxKey) == "banner") {
    run.ads().LoadBanner("", 1);
    run.ads().ToggleBanner(true);
  }
  // The seven waits add up to 190 s, the eight loads take 0.5 s each, and one second is spare: 195
  // s in all.
  run.world.runFor(2 + 4 + 8 + 16 + 32 + 64 + 64 + 8 * 0.5 + 1);
  ASSERT_TRUE(run.world.stepUntil([&] { return retryGaps(run, c.format, c.loadOperation).size() == 7; }));
  // Filled: the next failure comes after a show (or a banner refresh) and waits 2 s again.
  if (std::string(c.sandboxKey) == "interstitial") run.ads().ShowInterstitial("", nullptr);
  // The advert lasts 1 s, the load after it fails 0.5 s later and the retry comes 2 s after that,
  // so about 3.5 of the following 6 seconds are needed.
  if (std::string(c.sandboxKey) == "rewarded") run.ads().ShowRewardedVideo("", nullptr);
  run.world.runFor(6);

  const std::vector<double> gaps = retryGaps(run, c.format, c.loadOperation);
  const std::vector<double> expected = {2, 4, 8, 16, 32, 64, 64, 2};
  // More gaps than expected are accepted, because the 6 s may leave room for another failure and
  // retry; just the first eight are compared.
  ASSERT_GE(gaps.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(gaps[i], expected[i], 0.05) << "failure " << i + 1;

  const auto fails = run.firebase("ad_fail");
  // Seven failures before the fill and one after it must each have sent an ad_fail event.
  ASSERT_GE(fails.size(), 8u);
  EXPECT_EQ(fails[0].value("ad_type", ""), c.analyticsType);
  EXPECT_EQ(fails[0].value("reason", ""), "No Fill");
  EXPECT_TRUE(fails[0]["time"].is_number());
}

// The last argument names each case after its sandbox key. GoogleTest needs these names to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(PerFormat, AdBackOff,
                         testing::Values(BackOffCase{"interstitial", "INTER", "loadInterstitial",
                                                     "interstitial"},
                                         BackOffCase{"rewarded", "REWARDED", "loadRewardedAd", "rewarded"},
                                         BackOffCase{"banner", "BANNER", "loadBanner", "banner"}),
                         [](const auto& info) { return std::string(info.param.sandboxKey); });

TEST(AdBackOff, InterstitialFailuresAreLoggedWithAttemptAndDelay) {
  auto store = dw::makeMemoryStore();
  AdsRun run(*store, vendors(R"("interstitial": {"fills": ["fail", "fail", "fail", "fill"]})"));
  // The waits after three failures are 2, 4 and 8 s; the extra 3 s covers the four loads
  // themselves. The wait is 2 to the power of the attempt, so attempt 3 logs a delay of 8.
  run.world.runFor(2 + 4 + 8 + 3);
  EXPECT_TRUE(run.log().contains("[AppLovin] Interstitial failed. Attempt: 1, Delay: 2"));
  EXPECT_TRUE(run.log().contains("[AppLovin] Interstitial failed. Attempt: 3, Delay: 8"));
  EXPECT_TRUE(run.log().contains("[AppLovin] Interstitial loaded. dw***"));
  EXPECT_FALSE(run.log().contains("dwsbx-int-0001"));  // ad unit ids stay out of the log
  EXPECT_TRUE(run.ads().IsInterstitialAvailable());
}

// The first show earns a reward and the second does not, so a reward flag left over from the first
// would turn the second result into true. The third show is scripted as watched but is closed by
// hand.
TEST(AdRewarded, ClosedBeforeItsRewardReportsFalseEvenAfterAnEarlierReward) {
  auto store = dw::makeMemoryStore();
  AdsRun run(*store,
             vendors(R"("rewarded": {"duration": 2, "outcomes": ["Watched", "ClosedEarly", "Watched"]})"));
  std::vector<bool> results, closed;
  int rewards = 0;
  const auto closing = run.ads().RewardedVideoClosed.addListener([&](bool ok) { closed.push_back(ok); });
  const auto rewarding = run.ads().RewardedVideoRewarded.addListener([&](std::string) { ++rewards; });
  // Watched; closed early by the sandbox; closed early by the player's close button; watched.
  for (int show = 0; show < 4; ++show) {
    ASSERT_TRUE(run.world.stepUntil([&] { return run.ads().IsRewardedAvailable(); })) << "show " << show;
    run.ads().ShowRewardedVideo("Chest", [&](bool ok) { results.push_back(ok); });
    if (show == 2) {
      // Half a second into a 2 s advert the reward is not yet due, so the close button must
      // produce false despite the scripted outcome.
      run.world.runFor(0.5);
      ASSERT_NE(run.max().screen(), nullptr);
      ASSERT_TRUE(run.max().screen()->closeButton()->click());
    }
    // Waiting for this show's callback keeps the shows apart: the next one starts after the result
    // is in, and results stay in show order.
    ASSERT_TRUE(run.world.stepUntil([&] { return results.size() == size_t(show + 1); })) << "show " << show;
  }
  EXPECT_EQ(results, (std::vector<bool>{true, false, false, true}));
  EXPECT_EQ(closed, results);
  EXPECT_EQ(rewards, 2);
  EXPECT_EQ(run.firebase("RewardedRewarded").size(), 2u);
}

// A display failure must still release the caller: the closed event and the rewarded callback each
// report false once, and a fresh advert is requested for both formats.
TEST(AdDisplayFailure, ClosesWithFalseAndLoadsTheNextAdvert) {
  auto store = dw::makeMemoryStore();
  AdsRun run(*store, vendors(R"("interstitial": {"outcomes": ["DisplayFailed"]},
                                 "rewarded": {"outcomes": ["DisplayFailed"]})"));
  ASSERT_TRUE(
      run.world.stepUntil([&] { return run.ads().IsInterstitialAvailable() && run.ads().IsRewardedAvailable(); }));
  std::vector<bool> interstitialClosed, rewardedClosed, rewardedResults;
  const auto interstitialClosing =
      run.ads().InterstitialClosed.addListener([&](bool ok) { interstitialClosed.push_back(ok); });
  const auto rewardedClosing =
      run.ads().RewardedVideoClosed.addListener([&](bool ok) { rewardedClosed.push_back(ok); });
  run.ads().ShowInterstitial("Level", nullptr);
  run.ads().ShowRewardedVideo("Chest", [&](bool ok) { rewardedResults.push_back(ok); });
  run.world.runFor(1);
  EXPECT_EQ(interstitialClosed, std::vector<bool>{false});
  EXPECT_EQ(rewardedClosed, std::vector<bool>{false});
  EXPECT_EQ(rewardedResults, std::vector<bool>{false});
  // One load comes from the start of the module and the second from the failed show.
  EXPECT_EQ(run.times("loadInterstitial").size(), 2u);
  EXPECT_EQ(run.times("loadRewardedAd").size(), 2u);
  EXPECT_EQ(run.max().screen(), nullptr);
  // Nothing was shown, so nothing closed.
  EXPECT_TRUE(run.firebase("InterstitialClose").empty());
  EXPECT_TRUE(run.firebase("RewardedClose").empty());
}

// An empty placement is passed to the service as JSON null, whereas analytics receives the empty
// text itself.
struct PlacementCase {
  const char* placement;
  dw::Json passedToService;
};

class AdPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(AdPlacement, IsPassedToTheServiceOrLeftOutAndAlwaysLogged) {
  auto store = dw::makeMemoryStore();
  AdsRun run(*store, vendors());
  ASSERT_TRUE(run.world.stepUntil([&] { return run.ads().IsRewardedAvailable(); }));
  run.ads().ShowRewardedVideo(GetParam().placement, nullptr);
  // The service call is in the journal as soon as the show returns, so it is checked before any
  // frame is stepped; the analytics event is read two frames later.
  const auto shows = run.journal().entries("AppLovinMAX", "showRewardedAd");
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0].args["placement"], GetParam().passedToService);
  run.world.stepFrames(2);
  const auto attempts = run.firebase("RewardedAttempt");
  ASSERT_EQ(attempts.size(), 1u);
  // The "?" default tells a missing placement from an empty one, which would otherwise both read
  // as "".
  EXPECT_EQ(attempts[0].value("placement", "?"), GetParam().placement);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdPlacement,
                         testing::Values(PlacementCase{"", dw::Json(nullptr)},
                                         PlacementCase{"Shop", dw::Json("Shop")}));

// Runs the same steps with the switch off and on, so that each count is compared with its normal
// value. Rewarded videos must behave alike in both passes.
TEST(AdNoAds, SuppressesInterstitialsAndTheBannerButNotRewardedVideos) {
  for (bool noAds : {false, true}) {
    SCOPED_TRACE(noAds ? "switch on" : "switch off");
    auto store = dw::makeMemoryStore();
    AdsRun run(*store, vendors(R"("interstitial": {"duration": 1})"));
    ASSERT_TRUE(run.world.stepUntil(
        [&] { return run.ads().IsInterstitialAvailable() && run.ads().IsRewardedAvailable(); }));
    run.ads().LoadBanner("", 30);
    run.ads().ToggleBanner(true);
    run.world.stepFrames(2);
    if (noAds) run.ads().ToggleNoAds(true);
    EXPECT_EQ(run.ads().NoAdsEnabled(), noAds);
    // With the switch untouched the key is absent from the store, not stored as 0.
    EXPECT_EQ(store->hasKey("kiln-no-ads"), noAds);
    EXPECT_EQ(store->getInt("kiln-no-ads", 0), noAds ? 1 : 0);
    EXPECT_EQ(run.journal().entries("AppLovinMAX", "destroyBanner").size(), noAds ? 1u : 0u);
    EXPECT_EQ(run.ads().IsInterstitialAvailable(), !noAds);

    std::vector<bool> closed;
    bool callbackCalled = false;
    const auto closing = run.ads().InterstitialClosed.addListener([&](bool ok) { closed.push_back(ok); });
    run.ads().ShowInterstitial("Level", [&](bool) { callbackCalled = true; });
    EXPECT_EQ(closed, noAds ? std::vector<bool>{true} : std::vector<bool>{});  // at once when suppressed
    run.ads().ToggleBanner(true);
    // Lets the 1 s interstitial finish before the rewarded video is shown.
    run.world.runFor(2);
    run.ads().ShowRewardedVideo("Chest", nullptr);
    run.world.runFor(6);

    // Both passes end with a single true: from the real close when the advert ran, or from the
    // immediate report when it was suppressed. Code waiting on this event therefore continues
    // either way.
    EXPECT_EQ(closed, std::vector<bool>{true});
    EXPECT_FALSE(callbackCalled);  // the manager reports interstitials through its event only
    EXPECT_EQ(run.times("showInterstitial").size(), noAds ? 0u : 1u);
    EXPECT_EQ(run.firebase("InterstitialAttempt").size(), noAds ? 0u : 1u);
    EXPECT_EQ(run.times("showRewardedAd").size(), 1u);
    EXPECT_EQ(run.firebase("RewardedAttempt").size(), 1u);
    EXPECT_EQ(run.times("createBanner").size(), 1u);  // the second toggle finds the banner, or is suppressed
  }
}

// Switching no-ads on is saved, but switching it off again lasts for the current launch. The saved
// value wins at the next start, so the second run has no interstitial.
TEST(AdNoAds, SwitchedOffForOneSessionComesBackAtTheNextStart) {
  auto store = dw::makeMemoryStore();
  {
    // The inner scope ends the first launch before the second is built over the same store.
    AdsRun first(*store, vendors());
    EXPECT_FALSE(first.ads().NoAdsEnabled());
    first.ads().ToggleNoAds(true);
    first.ads().ToggleNoAds(false);
    EXPECT_FALSE(first.ads().NoAdsEnabled());
  }
  AdsRun second(*store, vendors());
  EXPECT_TRUE(second.ads().NoAdsEnabled());
  EXPECT_FALSE(second.ads().IsInterstitialAvailable());
}

TEST(AdBanner, ReloadsEveryIntervalOfRealTimeWhileTheGameIsPaused) {
  auto store = dw::makeMemoryStore();
  AdsRun run(*store, vendors(R"("banner": {"loadDelay": 0.5})"));
  run.world.frameSeconds = 0.05;
  run.ads().LoadBanner("", 30);
  run.ads().ToggleBanner(true);
  // A time scale of 0 stops game time while real time runs on, so a refresh timed on the game
  // clock would not fire at all.
  run.world.engine().time().timeScale = 0;
  const double start = run.world.engine().time().unscaledTime();
  const double gameStart = run.world.engine().time().time();
  // Created and loaded by 0.5 s; each reload 30 s after the previous banner arrived.
  struct Checkpoint {
    double realSeconds;
    size_t loads;
  };
  // Banners arrive at 0.5, 31, 61.5 and 92 s and reloads start at 30.5, 61 and 91.5 s. The checks
  // at 30 and 60.5 s would fail if the interval ran from the request instead of the arrival.
  for (Checkpoint c : {Checkpoint{1, 1}, Checkpoint{30, 1}, Checkpoint{31, 2}, Checkpoint{60.5, 2},
                       Checkpoint{61.5, 3}, Checkpoint{92.5, 4}}) {
    // The predicate stays false, so the world steps until the limit runs out. The limit is the
    // real time left to the checkpoint, which stops frame rounding from adding up.
    run.world.stepUntil([] { return false; }, start + c.realSeconds - run.world.engine().time().unscaledTime());
    EXPECT_EQ(run.times("loadBanner").size(), c.loads) << "at " << c.realSeconds << " s";
  }
  EXPECT_TRUE(run.max().bannerShown("dwsbx-ban-0001"));
  EXPECT_EQ(run.times("showBanner").size(), 1u + 4u);  // the toggle, then each arrival
  EXPECT_EQ(run.times("stopBannerAutoRefresh").size(), 1u);
  EXPECT_EQ(run.world.engine().time().time(), gameStart);
}

TEST(AdBanner, HidingWithoutMediationRefreshDestroysItAndStopsTheRefresh) {
  auto store = dw::makeMemoryStore();
  AdsRun run(*store, vendors());
  std::vector<bool> visibility;
  const auto showing =
      run.ads().BannerVisibilityChanged.addListener([&](bool shown) { visibility.push_back(shown); });
  run.ads().LoadBanner("", 5);
  run.ads().ToggleBanner(true);
  run.world.runFor(1);
  EXPECT_TRUE(run.max().bannerShown("dwsbx-ban-0001"));
  run.ads().ToggleBanner(false);
  // Twelve seconds span two of the 5 s intervals, so a refresh still running after the hide would
  // show up as a second load.
  run.world.runFor(12);
  EXPECT_EQ(visibility, (std::vector<bool>{true, false}));
  EXPECT_EQ(run.times("destroyBanner").size(), 1u);
  EXPECT_EQ(run.times("loadBanner").size(), 1u);
  EXPECT_FALSE(run.max().bannerShown("dwsbx-ban-0001"));
}

// Follows one rewarded video through the core's interface, from first load to the load of its
// successor, and checks the order of service calls as well as the analytics.
TEST(AdLifeCycle, RewardedVideoThroughTheCoreLoadsShowsRewardsClosesAndReloads) {
  auto store = dw::makeMemoryStore();
  AdsRun run(*store, vendors(R"("rewarded": {"duration": 3, "revenue": 0.02, "network": "SandboxNet"})"));
  kiln::IAdManager& ads = kiln::KilnCore::AdManager();
  ASSERT_TRUE(run.world.stepUntil([&] { return ads.IsRewardedAvailable(); }));
  bool result = false;
  ads.ShowRewardedVideo("Chest", [&](bool ok) { result = ok; });
  run.world.runFor(1);
  ASSERT_NE(run.max().screen(), nullptr);  // a modal screen with a countdown while it plays
  // One second of a 3 s advert has passed, which leaves 2 on the countdown.
  EXPECT_EQ(run.max().screen()->countdownText(), "2");
  run.world.runFor(3);
  EXPECT_EQ(run.max().screen(), nullptr);
  EXPECT_TRUE(result);

  std::vector<std::string> cycle;
  // The reward entry is matched by its operation name too, so it is kept whether or not its
  // arguments carry a format. Entries of other formats are left out.
  for (auto& e : run.journal().accepted("AppLovinMAX"))
    if (e.args.value("format", "") == "REWARDED" || e.operation == "adReceivedReward")
      cycle.push_back(e.operation);
  EXPECT_EQ(cycle, (std::vector<std::string>{"loadRewardedAd", "adLoaded", "showRewardedAd", "adDisplayed",
                                             "adRevenuePaid", "adReceivedReward", "adHidden",
                                             "loadRewardedAd", "adLoaded"}));

  const auto impressions = run.firebase("ad_impression");
  ASSERT_EQ(impressions.size(), 1u);
  // The whole object is compared, so an added, renamed or dropped parameter fails here.
  EXPECT_EQ(impressions[0], (dw::Json{{"ad_platform", "AppLovin"},
                                      {"ad_source", "SandboxNet"},
                                      {"ad_unit_name", "dwsbx-rwd-0001"},
                                      {"ad_format", "REWARDED"},
                                      {"currency", "USD"},
                                      {"value", 0.02}}));
  const auto revenue = run.firebase("ad_revenue");
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_EQ(revenue[0].value("placement", ""), "Chest");
  EXPECT_EQ(revenue[0].value("network", ""), "SandboxNet");
  EXPECT_EQ(revenue[0].value("revenue", 0.0), 0.02);
  // The id is the clock's Unix seconds as text. It can be compared exactly because the run pins
  // the clock.
  EXPECT_EQ(revenue[0].value("ad_impression_id", ""), "1798020000");  // 2026-12-23T10:00:00Z
  for (const char* id : {"RewardedAttempt", "RewardedOpen", "RewardedRewarded", "RewardedClose"})
    EXPECT_EQ(run.firebase(id).size(), 1u) << id;
}

TEST(AdClick, IsReportedWithTheAdvertsRevenueDetails) {
  auto store = dw::makeMemoryStore();
  AdsRun run(*store, vendors(R"("interstitial": {"duration": 2})"));
  int clicks = 0;
  const auto clicking = run.ads().InterstitialClicked.addListener([&] { ++clicks; });
  ASSERT_TRUE(run.world.stepUntil([&] { return run.ads().IsInterstitialAvailable(); }));
  EXPECT_FALSE(run.max().click("dwsbx-int-0001"));  // nothing on screen yet
  run.ads().ShowInterstitial("Level", nullptr);
  // Two frames bring the advert up and are far shorter than its 2 s duration, so the click lands
  // while it is on screen.
  run.world.stepFrames(2);
  EXPECT_TRUE(run.max().click("dwsbx-int-0001"));
  run.world.stepFrames(2);
  EXPECT_EQ(clicks, 1);
  // Every provider receives it; Firebase itself refuses the name, which it reserves.
  EXPECT_TRUE(run.log().contains("Sending ad_click to the provider FirebaseAnalyticsProvider"));
  // Reads all entries and not just the accepted ones, because the refused event would be missing
  // from the accepted list.
  const auto sent = run.journal().entries("FirebaseAnalytics", "logEvent");
  const auto it = std::find_if(sent.begin(), sent.end(), [](const dw::JournalEntry& e) {
    return e.args.value("name", "") == "ad_click";
  });
  ASSERT_NE(it, sent.end());
  EXPECT_EQ(it->rejected, "event dropped, error code 13");
  EXPECT_EQ(it->args["parameters"].value("ad_type", ""), "INTER");
  EXPECT_EQ(it->args["parameters"].value("placement", ""), "Level");
  EXPECT_EQ(it->args["parameters"].value("currency", ""), "USD");
}

// Builds its own small module folder and uses KilnRun directly, since AdsRun would write its full
// graph and expect the advert module to finish.
TEST(AdConfiguration, AMissingOneIsLoggedOnceWhenTheManagerStarts) {
  const std::string folder = "Test/Ads/MissingConfiguration";
  kilntest::writeResource(folder + "/ConsentInitializer",
                          R"({"name": "ConsentInitializer", "components": [{"component": "ConsentInitializer"}]})");
  kilntest::writeResource(folder + "/AdManager", R"({"name": "AdManager", "components": [
      {"component": "AdManager", "_providerFolder": "Test/Ads/MissingConfigurationProviders"}]})");
  // The provider exists but its configuration path names a resource that was not written, which is
  // what triggers the message.
  kilntest::writeResource("Test/Ads/MissingConfigurationProviders/ALAdProvider", R"({"name": "ALAdProvider",
      "components": [{"component": "ALAdProvider", "_configurationPath": "Test/Ads/NoSuchAdConfiguration"}]})");
  kilntest::writeResource("Test/Ads/MissingConfigurationApp", R"({"_environment": "Sandbox", "_useConsentFlow": false})");
  auto store = dw::makeMemoryStore();
  kilntest::KilnRun run(*store, "2026-12-23T10:00:00Z", vendors());
  ASSERT_TRUE(run.loadCore(folder, "Test/Ads/MissingConfigurationApp"));
  const char* missing = "[KILN][ADS] No ad configuration is found in the project.";
  run.world.runFor(3);
  // Counted after 3 s of running, so a repeat during the later start-up steps would be noticed.
  EXPECT_EQ(run.log().count(missing), 1u);
  // Logged as the manager finds its provider, before consent and the provider's own start.
  const int missingAt = run.log().indexOf(missing);
  EXPECT_LT(missingAt, run.log().indexOf("[CONSENT] Bypass consent flow"));
  EXPECT_LT(missingAt, run.log().indexOf("[KILN] Starting initialization for AdManager"));
}

}  // namespace
