/*
 * Exercises the mediation sandbox directly, with no advert manager in between. The fixture starts
 * a world with short delays and reads back from the journal why each call was refused, while a
 * separate test checks how the sandbox configuration treats bad values. Calls need a key, then
 * initialisation, then a loaded advert, and the first test breaks that order on purpose.
 */
#include <gtest/gtest.h>

#include "platform/store/Store.h"
#include "platform/vendors/SandboxAppLovinMax.h"
#include "sdk/KilnTestWorld.h"

namespace {

// The mediation sandbox on its own, without the SDK's modules.
class MediationSandbox : public testing::Test {
protected:
  MediationSandbox()
      : run(*store, "2026-12-23T10:00:00Z", R"({"mediation": {"initDelay": 0.1,
      "rewarded": {"loadDelay": 0.2}}})") {}

  dw::SandboxAppLovinMax& max() {
    return static_cast<dw::SandboxAppLovinMax&>(
        run.world.engine().service<dw::VendorServices>().appLovinMax());
  }
  // Gives one string per call, in call order; an accepted call yields an empty string.
  std::vector<std::string> refusals(const std::string& operation) {
    std::vector<std::string> out;
    for (auto& e : run.journal().entries("AppLovinMAX", operation)) out.push_back(e.rejected);
    return out;
  }

  // Declared before the run, which is built from it: members are constructed in this order and
  // destroyed in reverse, so the store outlives its user.
  std::unique_ptr<dw::Store> store = dw::makeMemoryStore();
  kilntest::KilnRun run;
};

TEST_F(MediationSandbox, RefusesWhatTheServiceWouldAndJournalsWhy) {
  std::vector<std::string> displayFailures;
  const auto listening = max().rewarded.onAdDisplayFailed.addListener(
      [&](std::string, dw::MaxErrorInfo error, const dw::MaxAdInfo*) {
        displayFailures.push_back(error.message);
      });
  max().loadRewardedAd("dwsbx-rwd-0001");
  max().initializeSdk();  // no key yet
  max().setSdkKey("dwsbx-key");
  max().initializeSdk();
  // Lets the 0.1 s initialisation delay pass, so the next load is refused for its empty id and not
  // for a missing initialisation.
  run.world.stepFrames(10);
  max().loadRewardedAd("");
  // An early show is reported twice: as a refusal in the journal and, with different wording,
  // through the display-failed event.
  max().showRewardedAd("dwsbx-rwd-0001", std::nullopt);
  run.world.stepFrames(2);
  max().showBanner("dwsbx-ban-0001");

  EXPECT_EQ(refusals("loadRewardedAd"),
            (std::vector<std::string>{"SDK not initialised", "empty ad unit id"}));
  EXPECT_EQ(refusals("initializeSdk"), (std::vector<std::string>{"no SDK key set", ""}));
  EXPECT_EQ(refusals("showRewardedAd"), std::vector<std::string>{"advert not ready"});
  EXPECT_EQ(refusals("showBanner"), std::vector<std::string>{"banner not created"});
  EXPECT_EQ(displayFailures, std::vector<std::string>{"Ad not ready"});
  // Ad unit ids and the key must not appear in full in the arguments of any journal entry.
  for (auto& e : run.journal().entries("AppLovinMAX")) {
    EXPECT_EQ(e.args.dump().find("dwsbx-rwd-0001"), std::string::npos) << e.operation;
    EXPECT_EQ(e.args.dump().find("dwsbx-key"), std::string::npos) << e.operation;
  }
}

TEST(MediationSandboxConfig, BadSequencesAreLoggedAndKeepTheirDefaults) {
  dw::ScopedLogCapture capture;
  const dw::SandboxConfig config =
      dw::SandboxConfig::parse(dw::Json::parse(R"({"mediation": {"interstitial": {"fills": ["fill", "maybe"]},
                          "rewarded": {"outcomes": ["Skipped"], "revenue": -1},
                          "banner": {"fills": ["fail", "fill"]}}})"),
                               "test");
  // The unknown word "maybe" leaves the usual single fill, and the negative revenue gives way to
  // 0.01. The valid banner list is kept as written, so a bad section does not affect its
  // neighbours.
  EXPECT_EQ(config.mediation.interstitial.fills, std::vector<bool>{true});
  EXPECT_EQ(config.mediation.rewarded.outcomes,
            std::vector<dw::SandboxAdOutcome>{dw::SandboxAdOutcome::Watched});
  EXPECT_EQ(config.mediation.rewarded.revenue, 0.01);
  EXPECT_EQ(config.mediation.banner.fills, (std::vector<bool>{false, true}));
  // Each message names the full path of the setting, which lets a test author find the bad value.
  EXPECT_TRUE(capture->contains("mediation.interstitial.fills"));
  EXPECT_TRUE(capture->contains("mediation.rewarded.outcomes"));
  EXPECT_TRUE(capture->contains("mediation.rewarded.revenue"));
}

}  // namespace
