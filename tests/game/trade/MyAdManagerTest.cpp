#include "game/trade/MyAdManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/HeadlessWorld.h"
#include "game/trade/TradeTesting.h"
#include "game/trade/RewardVideoButton.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "sdk/core/DummyRemoteConfigManager.h"
#include "sdk/core/IAdManager.h"
#include "sdk/core/KilnCore.h"

namespace dw {
namespace {

/// An advert manager whose readiness the test sets; it records what was shown and holds the
/// callback of the video on screen until the test finishes it.
class ScriptedAds : public Component, public kiln::IAdManager {
public:
  void Initialize() override {}
  bool IsInitalized() const override { return true; }
  bool IsRewardedAvailable() override { return rewardedReady; }
  bool IsInterstitialAvailable() override { return interstitialReady; }
  bool NoAdsEnabled() override { return false; }
  void ShowInterstitial(const std::string& placement, kiln::InterstitialVideoResult) override {
    interstitials.push_back(time().time());
    interstitialPlacements.push_back(placement);
  }
  void ShowRewardedVideo(const std::string& placement, kiln::RewardedVideoResult callback) override {
    rewardedPlacements.push_back(placement);
    playing = std::move(callback);
  }
  /// The video on screen ends.
  void finish(bool earned) {
    auto callback = std::move(playing);
    playing = nullptr;
    if (callback) callback(earned);
  }

  bool rewardedReady = true;
  bool interstitialReady = true;
  std::vector<double> interstitials;
  std::vector<std::string> interstitialPlacements;
  std::vector<std::string> rewardedPlacements;
  kiln::RewardedVideoResult playing;
  static void reflect(TypeBuilder&) {}
};

/// Remote values the test sets; absent keys give the caller's default.
class ScriptedRemote : public Component, public kiln::DummyRemoteConfigManager {
public:
  float GetFloat(const std::string& key, float defaultValue) override {
    return key == "InterstitialInterval" && interval > 0 ? interval : defaultValue;
  }
  float interval = 0;  // 0: not configured
  static void reflect(TypeBuilder&) {}
};

DW_REGISTER_COMPONENT_AS(ScriptedAds, "MyAdManagerTestAds");
DW_REGISTER_COMPONENT_AS(ScriptedRemote, "MyAdManagerTestRemote");

constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"component": "Canvas"}, {"component": "RectTransform"}],
   "children": [
     {"name": "ADPanel", "components": [{"component": "RectTransform", "anchoredPosition": {"x": 0, "y": 520}}],
      "children": [{"name": "Content", "components": [{"component": "RectTransform"}], "children": [
        {"name": "Title", "components": [{"component": "RectTransform"}, {"component": "Text", "text": "Watch"}]},
        {"name": "Amount", "components": [{"component": "RectTransform"}, {"component": "Text", "text": ""}]},
        {"name": "Icon", "components": [{"component": "RectTransform"}],
         "children": [{"name": "Picture", "components": [{"component": "RectTransform"}, {"component": "Image"}]}]}]}]},
     {"name": "WatchButton",
      "components": [{"component": "RectTransform"}, {"component": "Image", "color": {"r": 0.8, "g": 0.6, "b": 0.4, "a": 0.5}},
                     {"component": "Button"}, {"component": "RewardVideoButton"}],
      "children": [{"name": "Label", "components": [{"component": "RectTransform"},
                    {"component": "Text", "text": "Watch", "color": {"r": 1, "g": 1, "b": 1, "a": 1}}]}]}]},
  {"name": "Adverts", "components": [{"component": "MyAdManager"}]}
]})";

class MyAdManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    world.frameSeconds = 0.1;
    testing::startCore<ScriptedAds, ScriptedRemote>(world);
    ASSERT_TRUE(world.loadScene(kScene));
    ads = world.engine().findObjectOfType<ScriptedAds>();
    remote = world.engine().findObjectOfType<ScriptedRemote>();
    rules = world.engine().findObjectOfType<MyAdManager>();
    ASSERT_TRUE(ads && remote && rules);
    ASSERT_EQ(&kiln::KilnCore::AdManager(), static_cast<kiln::IAdManager*>(ads));
  }
  RectTransform& panel() { return *world.engine().find("ADPanel")->getComponent<RectTransform>(); }
  Button& button() { return *world.engine().find("WatchButton")->getComponent<Button>(); }

  HeadlessWorld world;
  ScriptedAds* ads = nullptr;
  ScriptedRemote* remote = nullptr;
  MyAdManager* rules = nullptr;
};

struct PacingCase {
  const char* name;
  float remoteInterval;  // 0: the default 90 s
  double firstReadyAt;   // when an interstitial becomes available
  std::vector<double> expected;
};

class InterstitialPacing : public MyAdManagerTest, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(InterstitialPacing, ComesJustAfterTheIntervalThenRetriesEveryFiveSeconds) {
  const PacingCase& c = GetParam();
  remote->interval = c.remoteInterval;
  ads->interstitialReady = false;
  world.runFor(c.firstReadyAt);
  ads->interstitialReady = true;
  world.runFor(c.expected.back() + 1 - c.firstReadyAt);
  ASSERT_EQ(ads->interstitials.size(), c.expected.size());
  for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(ads->interstitials[i], c.expected[i], 0.25) << i;  // two 0.1 s frames: the timer sums floats
}

INSTANTIATE_TEST_SUITE_P(
    Intervals, InterstitialPacing,
    ::testing::Values(PacingCase{"DefaultReady", 0, 0, {90, 180}},
                      // Not ready at 90: tries at 95, 100 (ready), then a full interval later.
                      PacingCase{"DefaultLate", 0, 97, {100, 190}},
                      PacingCase{"RemoteThirty", 30, 0, {30, 60, 90}}),
    [](const auto& info) { return info.param.name; });

TEST_F(MyAdManagerTest, TheTimerStandsWhileTimeIsStoppedAndAWatchedVideoRestartsIt) {
  world.runFor(40);
  world.engine().time().timeScale = 0;
  world.runFor(200);  // real time only
  EXPECT_TRUE(ads->interstitials.empty());
  world.engine().time().timeScale = 1;
  world.runFor(40);  // 80 s of play
  MyAdManager::showRewarded("Test", [](bool) {});
  ads->finish(false);  // closed early still postpones the interstitial
  world.runFor(89);
  EXPECT_TRUE(ads->interstitials.empty());
  world.runFor(2);
  EXPECT_EQ(ads->interstitials.size(), 1u);
}

TEST_F(MyAdManagerTest, TheRewardedSlotAnswersItsHandlerOnceEvenWhenTheHandlerHidesThePanel) {
  std::vector<bool> answers;
  MyAdManager::ShowAdPanel({}, 5, [&](bool earned) {
    answers.push_back(earned);
    MyAdManager::HideADPopup();  // what a chest's handler may do: clears the slot it was called from
  });
  MyAdManager::showRewarded("ADPanel");
  ASSERT_EQ(ads->rewardedPlacements, std::vector<std::string>{"ADPanel"});
  EXPECT_TRUE(rules->hasRewardedResultAction()) << "the handler waits for the video";
  ads->finish(true);
  ads->finish(true);  // a second close of the same video answers nothing
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_FALSE(rules->hasRewardedResultAction());

  // A handler that asks for the next video keeps its new handler in the slot.
  std::vector<int> second;
  MyAdManager::showRewarded("OrderSkipAd", [&](bool) {
    second.push_back(1);
    MyAdManager::showRewarded("OrderSkipAd", [&](bool) { second.push_back(2); });
  });
  ads->finish(true);
  ads->finish(true);
  EXPECT_EQ(second, (std::vector<int>{1, 2}));
}

TEST_F(MyAdManagerTest, ASecondRequestReplacesTheFirstHandlerUncalled) {
  int first = 0, second = 0;
  MyAdManager::showRewarded("A", [&](bool) { ++first; });
  MyAdManager::showRewarded("B", [&](bool) { ++second; });
  ads->finish(true);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(MyAdManagerTest, WithoutAVideoAnInterstitialIsShownInsteadAndNothingIsEarned) {
  ads->rewardedReady = false;
  std::vector<bool> answers;
  MyAdManager::ShowAdPanel({}, 3, [&](bool earned) { answers.push_back(earned); });
  world.runFor(1);
  MyAdManager::showRewarded("ADPanel");
  EXPECT_EQ(ads->interstitials.size(), 1u);
  EXPECT_TRUE(answers.empty()) << "the waiting handler is dropped";
  EXPECT_FALSE(rules->hasRewardedResultAction());
  EXPECT_FLOAT_EQ(rules->timePassedSinceLastAD(), 0);
  world.runFor(1);
  EXPECT_FLOAT_EQ(panel().anchoredPosition.y, MyAdManager::kPanelHiddenY);

  // Nothing at all: the handler hears false.
  ads->interstitialReady = false;
  MyAdManager::showRewarded("OrderSkipAd", [&](bool earned) { answers.push_back(earned); });
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(ads->interstitials.size(), 1u);
}

TEST_F(MyAdManagerTest, TheOfferPanelShowsTheAmountAndIconAndSlidesInAndOut) {
  const AssetRef<Sprite> icon{"Test/Gold", std::make_shared<Sprite>()};
  MyAdManager::ShowAdPanel(icon, 25, [](bool) {});
  world.runFor(1);
  EXPECT_FLOAT_EQ(panel().anchoredPosition.y, MyAdManager::kPanelShownY);
  EXPECT_EQ(world.engine().find("Canvas/ADPanel/Content/Amount")->getComponent<Text>()->text, "25");
  EXPECT_EQ(world.engine().find("Canvas/ADPanel/Content/Icon/Picture")->getComponent<Image>()->sprite, icon);
  MyAdManager::HideADPopup();
  EXPECT_FALSE(rules->hasRewardedResultAction());
  world.runFor(1);
  EXPECT_FLOAT_EQ(panel().anchoredPosition.y, MyAdManager::kPanelHiddenY);
}

TEST_F(MyAdManagerTest, AdvertButtonsStayGreyUntilAVideoIsReadyPollingInRealTime) {
  Image& image = *world.engine().find("WatchButton")->getComponent<Image>();
  Text& label = *world.engine().find("Canvas/WatchButton/Label")->getComponent<Text>();
  // Ready from the start, yet grey for the first frame.
  EXPECT_FALSE(button().interactable);
  EXPECT_FLOAT_EQ(image.color.r, 0.4f);
  EXPECT_FLOAT_EQ(image.color.a, 1.0f);
  world.stepFrames(1);
  EXPECT_TRUE(button().interactable);
  EXPECT_EQ(image.color, (Color{0.8f, 0.6f, 0.4f, 0.5f}));
  EXPECT_EQ(label.color, (Color{1, 1, 1, 1}));

  // No fill: a failed request greys every advert button, and they stay grey, time stopped or not.
  ads->rewardedReady = ads->interstitialReady = false;
  MyAdManager::showRewarded("Test", [](bool) {});
  world.engine().time().timeScale = 0;
  world.runFor(30);
  EXPECT_FALSE(button().interactable);
  EXPECT_FLOAT_EQ(label.color.g, 0.5f);
  ads->rewardedReady = true;
  world.runFor(1.2);  // polled once a real second, though time stands
  EXPECT_TRUE(button().interactable);
  EXPECT_EQ(label.color, (Color{1, 1, 1, 1}));
}

}  // namespace
}  // namespace dw
