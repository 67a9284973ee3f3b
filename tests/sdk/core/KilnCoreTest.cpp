#include "sdk/core/KilnCore.h"

#include <gtest/gtest.h>

#include "sdk/KilnTestWorld.h"
#include "platform/store/Store.h"

namespace {

using kiln::KilnModuleKey;
using kilntest::KilnRun;
using kilntest::ScriptedModule;


// Builds the JSON for one scripted module. Key and deps are pasted in as they are, so deps must
// already be a JSON array such as ["AdManager"]. With finishInInit false the module stays pending
// until the test calls Finish().
void writeModule(const std::string& path, const char* key, const char* deps, bool finishInInit) {
  kilntest::writeResource(path, std::string(R"({"name": "M", "components": [{"component": "ScriptedModule", "key": ")") +
                                    key + R"(", "dependencies": )" + deps +
                                    R"(, "finishInInit": )" + (finishInInit ? "true" : "false") + "}]}");
}

// Searches the objects under the current core and gives the first match, or null. Callers
// dereference the result directly, so they must ask for a key their own graph has written.
ScriptedModule* module(KilnModuleKey key) {
  for (auto* m : kiln::KilnCore::Instance()->gameObject().getComponentsInChildren<ScriptedModule>())
    if (m->key == key) return m;
  return nullptr;
}

// Every line index of the fragments, asserting each exists and they come in this order.
void expectInOrder(const dw::CaptureLogSink& log, const std::vector<std::string>& fragments) {
  // The next search starts one line after the last match, so a fragment listed twice needs two
  // separate lines. A failed assert leaves this helper but not the test that called it.
  int from = 0;
  for (auto& f : fragments) {
    const int i = log.indexOf(f, from);
    ASSERT_GE(i, 0) << "missing or out of order: " << f;
    from = i + 1;
  }
}

TEST(KilnCoreGraph, ShippedModulesStartAndFinishInDependencyOrder) {
  auto store = dw::makeMemoryStore();
  // The delays make the modules finish at different moments, so the order in the log comes from
  // the dependencies and not from everything finishing at once.
  KilnRun run(*store, "2026-12-23T10:00:00Z",
              R"({"firebase": {"dependencyDelay": 0.2}, "facebook": {"initDelay": 0.4},
                  "remoteConfig": {"fetchLatency": 0.3}})");
  // Without the popup, consent finishes unanswered; otherwise the modules depending on it would
  // wait for a click.
  kilntest::writeResource("Test/NoPopupConfig", R"({"_environment": "Sandbox", "_showPrePermissionPopup": false})");
  ASSERT_TRUE(run.loadCore("Initializers", "Test/NoPopupConfig"));
  // Covers the longest chain of scripted delays: Firebase's 0.2 s followed by the 0.3 s remote
  // config fetch.
  run.world.runFor(3);
  const auto& log = run.log();
  for (const char* m : {"AnalyticsManager", "ConsentInitializer", "FacebookWrapper", "FirebaseWrapper",
                        "GameAnalyticsWrapper", "RemoteConfigManager"}) {
    const int started = log.indexOf(std::string("[KILN] Starting initialization for ") + m);
    const int finished = log.indexOf(std::string("[KILN] Finalized initialization for ") + m);
    // Guards the next comparison, which a start line missing at -1 would otherwise satisfy.
    EXPECT_GE(started, 0) << m;
    EXPECT_GT(finished, started) << m;
  }
  // Dependants start only after what they depend on has finished.
  EXPECT_GT(log.indexOf("[KILN] Starting initialization for GameAnalyticsWrapper"),
            log.indexOf("[KILN] Finalized initialization for ConsentInitializer"));
  EXPECT_GT(log.indexOf("[KILN] Starting initialization for RemoteConfigManager"),
            log.indexOf("[KILN] Finalized initialization for FirebaseWrapper"));
  // Counts eight modules, two more than the loop above names.
  EXPECT_EQ(log.count("[KILN] All modules are initialized. Module Count: 8"), 1u);
  EXPECT_GT(log.indexOf("[KILN] All modules are initialized."),
            log.indexOf("[KILN] Finalized initialization for RemoteConfigManager"));
  EXPECT_TRUE(log.contains("[CORE] Found initializer: Initializers/AnalyticsManager (kiln::AnalyticsManager, dw_sdk)"));
}

// An empty graph is not treated as a finished one: with no modules, the completion line must not
// appear.
TEST(KilnCoreGraph, NoTemplatesStartsNothingAndNeverCompletes) {
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z");
  ASSERT_TRUE(run.loadCore("Test/EmptyFolder"));
  run.world.runFor(1);
  EXPECT_FALSE(run.log().contains("[KILN] Starting initialization"));
  EXPECT_FALSE(run.log().contains("[KILN] Skipping module initialization"));
  EXPECT_FALSE(run.log().contains("[KILN] All modules are initialized"));
}

TEST(KilnCoreGraph, ModuleFinishingInsideItsInitStepRunsANestedPass) {
  // A, B and C finish inside their own init step, so the whole sequence plays out during loadCore
  // with no frame stepped.
  writeModule("Test/Nested/A", "AnalyticsManager", "[]", true);
  writeModule("Test/Nested/B", "FirebaseWrapper", "[\"AnalyticsManager\"]", true);
  writeModule("Test/Nested/C", "FacebookWrapper", "[]", true);
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z");
  ASSERT_TRUE(run.loadCore("Test/Nested"));
  // A finishes inside its init step: the nested pass starts B (its dependant) before the outer pass
  // reaches C; the outer pass then does not start B a second time.
  expectInOrder(run.log(), {"[KILN] Starting initialization for AnalyticsManager",
                            "[KILN] Finalized initialization for AnalyticsManager",
                            "[KILN] Starting initialization for FirebaseWrapper",
                            "[KILN] Finalized initialization for FirebaseWrapper",
                            "[KILN] Starting initialization for FacebookWrapper",
                            "[KILN] Finalized initialization for FacebookWrapper",
                            "[KILN] All modules are initialized. Module Count: 3"});
  // Both the nested and the outer pass come across B, and the completion line must likewise appear
  // once, not once per pass.
  EXPECT_EQ(run.log().count("[KILN] Starting initialization for FirebaseWrapper"), 1u);
  EXPECT_EQ(run.log().count("[KILN] All modules are initialized"), 1u);
}

TEST(KilnCoreGraph, WaitingModulesLogSkipLinesWithTheirCountsUntilConsentFinishes) {
  writeModule("Test/Skip/1Consent", "ConsentInitializer", "[]", false);
  writeModule("Test/Skip/2Ads", "AdManager", "[\"ConsentInitializer\"]", false);
  writeModule("Test/Skip/3GA", "GameAnalyticsWrapper", "[\"ConsentInitializer\"]", true);
  // Depends on two modules, one of which itself waits for consent, so its count can be watched
  // going from 2 to 1.
  writeModule("Test/Skip/4Both", "RemoteConfigManager", "[\"ConsentInitializer\", \"AdManager\"]", false);
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z");
  ASSERT_TRUE(run.loadCore("Test/Skip"));
  auto& log = run.log();
  // The number in a skip line is the count of dependencies still unfinished, not the count
  // declared.
  EXPECT_TRUE(log.contains("[KILN] Skipping module initialization AdManager. It has 1 more dependencies to be initialized."));
  EXPECT_TRUE(log.contains("[KILN] Skipping module initialization GameAnalyticsWrapper. It has 1 more dependencies to be initialized."));
  EXPECT_TRUE(log.contains("[KILN] Skipping module initialization RemoteConfigManager. It has 2 more dependencies to be initialized."));
  EXPECT_FALSE(log.contains("[KILN] Starting initialization for AdManager"));

  const int before = log.indexOf("[KILN] Finalized initialization for ConsentInitializer");
  EXPECT_EQ(before, -1);
  // Finish() runs the next pass before it returns, so the log can be read without stepping a
  // frame.
  module(KilnModuleKey::ConsentInitializer)->Finish();
  // Where the new pass begins in the log. Searching from here keeps the earlier skip line, with
  // its count of 2, out of the next check.
  const int done = log.indexOf("[KILN] Finalized initialization for ConsentInitializer");
  expectInOrder(log, {"[KILN] Finalized initialization for ConsentInitializer",
                      "[KILN] Starting initialization for AdManager",
                      "[KILN] Starting initialization for GameAnalyticsWrapper"});
  EXPECT_GE(log.indexOf("[KILN] Skipping module initialization RemoteConfigManager. It has 1 more", done), 0);
  // GameAnalyticsWrapper was written to finish in its init step, so it is already done, while
  // AdManager has merely started.
  EXPECT_TRUE(kiln::KilnCore::Instance()->IsModuleFinalized(KilnModuleKey::GameAnalyticsWrapper));
  EXPECT_FALSE(kiln::KilnCore::Instance()->IsModuleFinalized(KilnModuleKey::AdManager));

  // The order matters: finishing AdManager is what starts RemoteConfigManager, which can then be
  // finished in turn.
  module(KilnModuleKey::AdManager)->Finish();
  module(KilnModuleKey::RemoteConfigManager)->Finish();
  EXPECT_TRUE(log.contains("[KILN] All modules are initialized. Module Count: 4"));
}

TEST(KilnCoreGraph, AModuleIsStartedOnlyOnce) {
  writeModule("Test/Once/A", "FacebookWrapper", "[]", false);
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z");
  ASSERT_TRUE(run.loadCore("Test/Once"));
  ScriptedModule* m = module(KilnModuleKey::FacebookWrapper);
  EXPECT_EQ(m->Status(), kiln::BaseInitializer::InitStatus::Pending);
  // A second StartInit on a pending module reports false and does not keep it from finishing
  // normally afterwards.
  EXPECT_FALSE(m->StartInit());
  m->Finish();
  EXPECT_TRUE(m->Finalized());
}

// Values outside the list, 10 just past its end and -1 before it, are named Custom. That name
// reads back as 0, so such values do not survive the round trip.
TEST(KilnModuleKeyNames, NamesComeFromTheDeclaredListWithTheFallbackPastIt) {
  const struct {
    int value;
    const char* name;
    int fromName;  // the value the name reads back as
  } cases[] = {{0, "Custom", 0}, {4, "RemoteConfigManager", 4}, {5, "Reserved", 5},
               {9, "GameAnalyticsWrapper", 9}, {10, "Custom", 0}, {-1, "Custom", 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_STREQ(kiln::moduleKeyName(KilnModuleKey(c.value)), c.name);
    // Starts from a key that no row expects, so a conversion that left it unwritten would fail the
    // comparison.
    KilnModuleKey back = KilnModuleKey::AdManager;
    EXPECT_TRUE(dw::enumFromName(c.name, back));
    EXPECT_EQ(int(back), c.fromName);
  }
  // An unknown or empty name returns false and leaves the caller's value as it was.
  KilnModuleKey untouched = KilnModuleKey::AdManager;
  EXPECT_FALSE(dw::enumFromName("Nothing", untouched));
  EXPECT_FALSE(dw::enumFromName("", untouched));
  EXPECT_EQ(untouched, KilnModuleKey::AdManager);
}

TEST(KilnCore, ASecondCoreRemovesItselfAndTheFirstKeepsServing) {
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z");
  ASSERT_TRUE(run.loadCore("Test/EmptyFolder"));
  kiln::KilnCore* first = kiln::KilnCore::Instance();
  // Brings in a second core while the first is running.
  ASSERT_TRUE(run.world.loadScene(R"({"objects": [{"name": "Later", "components": [{"component": "KilnCore"}]}]})",
                                  "later.json"));
  run.world.stepFrames(2);
  EXPECT_EQ(kiln::KilnCore::Instance(), first);
  dw::GameObject* later = run.world.engine().find("Later");
  ASSERT_NE(later, nullptr);
  // The component goes but its game object stays, so other components on that object would not be
  // lost with it.
  EXPECT_EQ(later->getComponent<kiln::KilnCore>(), nullptr);
  EXPECT_EQ(store->getInt("kiln-sdk-session-count"), 1);  // the second core did not count a session
}

TEST(KilnCore, CoreSurvivesTheChangeToTheGameScene) {
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z");
  // Loaded as a scene of its own because the core's object needs the persistent flag and a
  // neighbour that switches scenes.
  ASSERT_TRUE(run.world.loadScene(R"({"objects": [
      {"name": "KilnCore", "persistent": true, "components": [{"component": "KilnCore", "_initializerFolder": "Test/EmptyFolder"}]},
      {"name": "Boot", "components": [{"component": "BootSceneLoader", "nextScene": "sandbox"}]}]})", "boot.json"));
  run.world.stepFrames(3);
  // The boot object is gone, which proves that the scene really changed before the core is looked
  // for.
  EXPECT_EQ(run.world.engine().find("Boot"), nullptr);
  ASSERT_NE(kiln::KilnCore::Instance(), nullptr);
  // Compares addresses: the core must live in the engine's one persistent scene, not in a copy or
  // in the new scene.
  EXPECT_EQ(&kiln::KilnCore::Instance()->gameObject().scene(), &run.world.engine().persistentScene());
}

TEST(KilnCoreFallbacks, EveryAbsentManagerHasItsDoNothingStandIn) {
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z");
  ASSERT_TRUE(run.loadCore("Test/EmptyFolder"));
  auto& log = run.log();
  EXPECT_TRUE(log.contains("Dummy UI Manager initialized."));
  EXPECT_TRUE(log.contains("Dummy Analytics Manager Initialized."));
  EXPECT_TRUE(log.contains("Dummy Ad Manager Initialization."));
  EXPECT_EQ(kiln::KilnCore::ConsentManager(), nullptr);

  kiln::KilnCore::AnalyticsManager().LogEvent(
      "level_up", kiln::makeParams({{"level", 3}, {"ratio", 0.5}, {"who", "ann"}}), 0);
  EXPECT_TRUE(log.contains("[Analytics Event]: level_up:3:0.5:ann"));
  EXPECT_TRUE(run.journal().entries("FirebaseAnalytics").empty());

  auto& ads = kiln::KilnCore::AdManager();
  // Records events and callbacks in one list, so their order relative to each other can be
  // checked.
  std::vector<std::string> seen;
  const auto rewarded =
      ads.RewardedVideoRewarded.addListener([&](std::string p) { seen.push_back("rewarded " + p); });
  const auto rewardedClosed = ads.RewardedVideoClosed.addListener(
      [&](bool ok) { seen.push_back(ok ? "closed true" : "closed false"); });
  const auto interstitialClosed = ads.InterstitialClosed.addListener(
      [&](bool ok) { seen.push_back(ok ? "int closed true" : "int closed false"); });
  ads.ShowRewardedVideo("Chest", [&](bool ok) { seen.push_back(ok ? "callback true" : "callback false"); });
  ads.ShowInterstitial("Level", [&](bool ok) { seen.push_back(ok ? "int callback true" : "int callback false"); });
  EXPECT_EQ(seen, (std::vector<std::string>{"rewarded Chest", "closed true", "callback true", "int closed true",
                                            "int callback true"}));
  EXPECT_TRUE(ads.IsRewardedAvailable());
  EXPECT_TRUE(ads.IsInterstitialAvailable());
  EXPECT_FALSE(ads.NoAdsEnabled());

  auto& remote = kiln::KilnCore::RemoteConfigManager();
  // Without remote values, the getters hand back the default passed by the caller.
  EXPECT_EQ(remote.GetFloat("InterstitialInterval", 90), 90);
  EXPECT_EQ(remote.GetString("FIRName", "x"), "x");
  EXPECT_EQ(remote.GetMode(), kiln::RemoteConfigMode::DefaultParameter);
  EXPECT_FALSE(remote.HasKey("IntRuleThreshold"));
}

TEST(KilnCoreFallbacks, AccessorsWorkBeforeAnyCoreExists) {
  dw::HeadlessWorld world;
  // The test means nothing if a core from an earlier test is still registered, so it stops here in
  // that case.
  ASSERT_EQ(kiln::KilnCore::Instance(), nullptr);
  // The accessor returns a usable manager even now, so game code can log events without checking
  // for a core.
  kiln::KilnCore::AnalyticsManager().LogEvent("OrderCompleteCount_1");
  EXPECT_TRUE(world.log().contains("[Analytics Event]: OrderCompleteCount_1"));
  EXPECT_EQ(kiln::KilnCore::RemoteConfigManager().GetFloat("InterstitialInterval", 90), 90);
}

TEST(KilnCore, MissingAppConfigurationIsLoggedAndStartUpGoesOn) {
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z");
  ASSERT_TRUE(run.loadCore("Test/EmptyFolder", "Test/NoSuchConfiguration"));
  EXPECT_TRUE(run.log().contains(
      "[KILN][CORE] No app configuration is found in the project. Please create one under the path "
      "\"Resources/KilnConfigs\" with the default name."));
  // Code reading the configuration must handle null, since the core keeps running without one.
  EXPECT_EQ(kiln::KilnCore::Configuration(), nullptr);
  // The login line shows that start-up carried on past the missing configuration.
  EXPECT_TRUE(run.log().contains("[Kiln][Core] Login at d0"));
}

}  // namespace
