/*
 * Checks when the attribution module starts, what it passes to the Adjust service, and how session
 * results and ad revenue are reported. The first test runs the shipped modules and holds them at
 * the consent popup; the others use an AdsRun, step past start-up and then read the journal and
 * log. The module is registered under the key AppsFlyerWrapper although the service it drives is
 * Adjust, so the finalized checks use that key.
 */
#include "sdk/attribution/AdjustInitializer.h"

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "sdk/ads/AdsTestRun.h"
#include "sdk/consent/ConsentInitializer.h"

namespace {

using adstest::AdsRun;
using adstest::vendors;

TEST(Attribution, StartsOnlyOnceTheConsentModuleHasFinished) {
  auto store = dw::makeMemoryStore();
  // The shipped modules and app configuration: the first session asks the pre-permission question.
  kilntest::KilnRun run(*store, "2026-12-23T10:00:00Z", vendors());
  ASSERT_TRUE(run.loadCore());
  // Long enough for the popup to open. It then stays unanswered, so the modules behind consent
  // must still be waiting.
  run.world.stepFrames(200);
  // The accessor returns a more general type; the cast relies on the shipped graph using
  // ConsentInitializer as its consent module.
  auto* consent = static_cast<kiln::ConsentInitializer*>(kiln::KilnCore::ConsentManager());
  ASSERT_NE(consent->Popup(), nullptr);
  // Nothing may reach Adjust before the user has answered, not even the start call, and the ad
  // module is held back as well.
  EXPECT_TRUE(run.journal().entries("Adjust", "start").empty());
  EXPECT_FALSE(run.core().IsModuleFinalized(kiln::KilnModuleKey::AppsFlyerWrapper));
  EXPECT_FALSE(run.core().IsModuleFinalized(kiln::KilnModuleKey::AdManager));

  ASSERT_TRUE(consent->Popup()->_noButton->click());
  // These frames cover the popup closing, then consent, attribution and ads finishing one after
  // another.
  run.world.stepFrames(60);
  ASSERT_TRUE(run.core().IsModuleFinalized(kiln::KilnModuleKey::ConsentInitializer));
  EXPECT_EQ(consent->ATTStatus(), kiln::ATTResponseStatus::Incompatible);
  ASSERT_EQ(run.journal().entries("Adjust", "start").size(), 1u);
  EXPECT_TRUE(run.log().contains("[Adjust] Consent: False"));
  const auto consentCalls = run.journal().entries("Adjust", "trackMeasurementConsent");
  // Declining must still be reported, once, with consent false; it does not keep Adjust from
  // starting.
  ASSERT_EQ(consentCalls.size(), 1u);
  EXPECT_EQ(consentCalls[0].args["consent"], false);
  // An empty rejected text means the service accepted the call.
  EXPECT_TRUE(consentCalls[0].rejected.empty());
  EXPECT_TRUE(run.core().IsModuleFinalized(kiln::KilnModuleKey::AppsFlyerWrapper));
  EXPECT_TRUE(run.core().IsModuleFinalized(kiln::KilnModuleKey::AdManager));
}

// One start-up variant. The fields feed the app configuration and the scripted service, and the
// test derives its expected log lines from them.
struct StartCase {
  const char* environment;
  bool bypassSecret;
  bool sessionSucceeds;
};

class AttributionStart : public testing::TestWithParam<StartCase> {};

TEST_P(AttributionStart, FollowsTheEnvironmentSecretAndReportsTheSession) {
  const StartCase c = GetParam();
  // The asset name depends on the same flag as its content, so the two cases that share the "Off"
  // asset write identical text.
  const std::string asset = std::string("Test/Attribution/Bypass") + (c.bypassSecret ? "On" : "Off");
  kilntest::writeResource(asset, R"({"_appToken": "dwtest0app00", "_secretId": 7, "_info1": 11, "_info2": 12,
      "_info3": 13, "_info4": 14, "_logLevel": "Warn", "_bypassAppSecret": )" +
                                     std::string(c.bypassSecret ? "true" : "false") + "}");
  auto store = dw::makeMemoryStore();
  // The result leaves out adgroup, ad id and creative, which the attribution log below must print
  // as empty fields.
  AdsRun run(*store,
             R"({"attribution": {"startDelay": 0.2, "sessionSucceeds": )" +
                 std::string(c.sessionSucceeds ? "true" : "false") +
                 R"(, "result": {"trackerName": "Organic", "network": "Organic", "campaign": "Winter"}}})",
             c.environment, asset);
  run.world.stepFrames(30);

  const auto starts = run.journal().entries("Adjust", "start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].args["environment"], c.environment);
  // The journal records whether a secret was passed, not the secret itself. With the bypass on,
  // this must be false.
  EXPECT_EQ(starts[0].args["appSecret"], !c.bypassSecret);
  // The configured token dwtest0app00 is journaled by its first two characters and a mask.
  EXPECT_EQ(starts[0].args["appToken"], "dw***");
  EXPECT_EQ(starts[0].args["logLevel"], "Warn");
  // The service is told the name of a scene object, and the last check of this test makes sure an
  // object of that name exists.
  EXPECT_EQ(starts[0].args["sceneObjectName"], "Adjust");
  EXPECT_EQ(run.log().contains("[Adjust] Using the app secret. SecretId: 7"), !c.bypassSecret);
  EXPECT_TRUE(run.log().contains("[Adjust] LogLevel: Warn"));
  // Comparing with the flag checks both directions: the expected session line is present and the
  // opposite one absent.
  EXPECT_EQ(run.log().contains("[Adjust] Session success. Session tracked"), c.sessionSucceeds);
  EXPECT_EQ(run.log().contains("[Adjust] Session failure. Message: Session failed"), !c.sessionSucceeds);
  EXPECT_TRUE(
      run.log().contains("[Adjust] Attribution changed.Tracker name: Organic\nNetwork name: Organic\n"
                         "Adgroup name: \nAdID name: \nCampaign name: Winter\nCreative name: \n"));
  // Holds for the failed session too, so modules that depend on attribution are not blocked by it.
  EXPECT_TRUE(run.core().IsModuleFinalized(kiln::KilnModuleKey::AppsFlyerWrapper));
  EXPECT_NE(run.world.engine().find("Adjust"), nullptr);
}

// Sandbox appears with and without the bypass, which shows that the secret follows its own flag
// rather than the environment.
INSTANTIATE_TEST_SUITE_P(Cases, AttributionStart,
                         testing::Values(StartCase{"Sandbox", true, true},
                                         StartCase{"Production", false, true},
                                         StartCase{"Sandbox", false, false}));

TEST(Attribution, PaidRewardedImpressionIsTrackedAsAdRevenue) {
  auto store = dw::makeMemoryStore();
  AdsRun run(*store, vendors(R"("rewarded": {"duration": 1, "revenue": 0.03, "network": "SandboxNet"})"));
  run.world.stepFrames(30);
  ASSERT_TRUE(run.core().IsModuleFinalized(kiln::KilnModuleKey::AppsFlyerWrapper));
  // The ad has to be loaded before it is shown, otherwise no impression would follow.
  ASSERT_TRUE(run.world.stepUntil([&] { return run.ads().IsRewardedAvailable(); }));
  std::vector<kiln::ImpressionData> impressions;
  const auto listening = kiln::KilnCore::AdManager().ImpressionSuccess.addListener(
      [&](const kiln::ImpressionData& i) { impressions.push_back(i); });
  kiln::KilnCore::AdManager().ShowRewardedVideo("Chest", nullptr);
  // Outlasts the scripted ad, which runs for 1 s.
  run.world.runFor(2);

  ASSERT_EQ(impressions.size(), 1u);
  EXPECT_EQ(impressions[0].source, kiln::AdRevenueSource::AppLovinMAX);
  // Listeners get the full ad unit id, while the journal and the log below show it masked as
  // dw***.
  EXPECT_EQ(impressions[0].adunit, "dwsbx-rwd-0001");
  const auto revenue = run.journal().entries("Adjust", "trackAdRevenue");
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_TRUE(revenue[0].rejected.empty());
  // Compares the whole argument object, so an extra or missing field fails too. The AppLovinMAX
  // source is sent under the name applovin_max_sdk.
  EXPECT_EQ(revenue[0].args, (dw::Json{{"source", "applovin_max_sdk"},
                                       {"revenue", 0.03},
                                       {"currency", "USD"},
                                       {"network", "SandboxNet"},
                                       {"adUnit", "dw***"},
                                       {"placement", "Chest"}}));
  EXPECT_TRUE(
      run.log().contains("[Adjust] Ad Impression Success.Source: AppLovinMAX\nRevenue: 0.03\n"
                         "Network: SandboxNet\nAdUnit: dw***\nPlacement: Chest\n"));
}

}  // namespace
