/*
 * Tests which value a remote config getter returns as the manager moves between the caller's
 * default, the local asset and the fetched values. A test writes a small module graph, describes
 * the simulated service in JSON, loads the core with both and runs the world long enough for the
 * fetch to finish. It then checks getters, mode, log lines and the calls recorded in the journal.
 * Tests about fetch times, throttling and experiments repeat this over one store, because those
 * rules depend on what an earlier launch saved.
 */
#include "sdk/remoteconfig/RemoteConfigManager.h"

#include <gtest/gtest.h>

#include "sdk/KilnTestWorld.h"
#include "platform/store/Store.h"

namespace {

using kiln::RemoteConfigMode;
using kilntest::KilnRun;

// A graph of the Firebase start-up module and the manager reading `variables` (a resource path).
std::string writeGraph(const std::string& name, const std::string& variables) {
  // The name gives each test its own resource path, so graphs with different variables do not
  // overwrite each other.
  const std::string folder = "Test/Remote/" + name;
  kilntest::writeResource(folder + "/Firebase",
                          R"({"name": "Firebase", "components": [{"component": "FirebaseInitializer"}]})");
  kilntest::writeResource(folder + "/Remote", R"({"name": "Remote", "components": [{"component": "RemoteConfigManager",
      "_configurationPath": ")" + variables + R"("}]})");
  return folder;
}

// Builds the service description. `values` must be a complete JSON object, and `extra` is pasted
// right behind it inside "remoteConfig", so it has to start with a comma, as in `, "fetchFails":
// true`. The two delays add up to 0.5, which the tests' runFor(1) covers.
std::string vendorsWith(const std::string& values, const std::string& extra = "") {
  return R"({"firebase": {"dependencyDelay": 0.2}, "remoteConfig": {"fetchLatency": 0.3, "values": )" + values +
         extra + "}}";
}

// Looks the manager up on each call rather than keeping a reference, since tests with several
// launches build a new run each time.
kiln::IRemoteConfigManager& remote() { return kiln::KilnCore::RemoteConfigManager(); }

// Follows one launch across the activation. IntRuleThreshold is 5 in the local asset and 9 on the
// service, so the number returned tells which layer answered; Greeting exists only on the service
// and gives the caller's default until then.
TEST(RemoteConfig, LocalValuesServeFromTheFirstFrameAndFetchedOnesAfterActivation) {
  const auto folder = writeGraph("Layers", "KilnConfigs/RemoteConfiguration");
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z", vendorsWith(R"({"IntRuleThreshold": "9", "Greeting": "hi"})"));
  ASSERT_TRUE(run.loadCore(folder));
  // No frame has run yet, so the local asset must already be loaded by the time loadCore returns.
  EXPECT_EQ(remote().GetMode(), RemoteConfigMode::Local);
  EXPECT_EQ(remote().GetInt("IntRuleThreshold", 0), 5);
  EXPECT_EQ(remote().GetFloat("IntRuleThreshold", -1), -1);  // declared Int: a float getter gets the default
  EXPECT_EQ(remote().GetFloat("IntIntervalBeforeThresholdSeconds", 0), 30);
  EXPECT_TRUE(remote().GetBool("PreventIntAfterRewarded", false));
  EXPECT_EQ(remote().GetString("Greeting", "none"), "none");
  EXPECT_FALSE(remote().IsInitalized());

  run.world.runFor(1);
  EXPECT_TRUE(remote().IsInitalized());
  EXPECT_EQ(remote().GetMode(), RemoteConfigMode::Remote);
  EXPECT_EQ(remote().GetInt("IntRuleThreshold", 0), 9);
  EXPECT_EQ(remote().GetString("Greeting", "none"), "hi");
  // The service was given no value for this key. Getting 0 instead of the passed -1 shows that the
  // local values still count in Remote mode.
  EXPECT_EQ(remote().GetInt("IntIntervalAfterThresholdLevel", -1), 0);  // known to the service as a default
  EXPECT_TRUE(remote().HasKey("Greeting"));
  EXPECT_FALSE(remote().HasKey("Nothing"));
  EXPECT_TRUE(run.log().contains("[KILN][REMOTE] Set Firebase user property for Remote Config Fetch with: never"));
  EXPECT_EQ(store->getString("kiln-last-config-fetch").front(), '-');  // a local time: bit 63 set
}

// Only a successful fetch moves the stored time. The third launch is 3 days and 1 hour after the
// first, hence "3"; had the failed launch of the 24th been recorded, the result would be 2. The
// last launch comes one hour after a success and gives 0.
TEST(RemoteConfig, LastFetchPropertyCountsDaysSinceThePreviousSuccessfulFetch) {
  const auto folder = writeGraph("LastFetch", "KilnConfigs/RemoteConfiguration");
  auto store = dw::makeMemoryStore();
  const struct {
    const char* utc;
    bool fetchFails;
    const char* property;  // null: not set in this launch
  } launches[] = {{"2026-12-23T10:00:00Z", false, "never"},
                  {"2026-12-24T09:00:00Z", true, nullptr},  // a failed fetch keeps the earlier time
                  {"2026-12-26T11:00:00Z", false, "3"},
                  {"2026-12-26T12:00:00Z", false, "0"}};
  for (auto& l : launches) {
    SCOPED_TRACE(l.utc);
    KilnRun run(*store, l.utc, vendorsWith("{}", l.fetchFails ? R"(, "fetchFails": true)" : ""));
    ASSERT_TRUE(run.loadCore(folder));
    run.world.runFor(1);
    std::vector<std::string> set;
    // Other user properties are set as well, so the journal is filtered by name.
    for (auto& e : run.journal().accepted("FirebaseAnalytics", "setUserProperty"))
      if (e.args["name"] == "last_rc_fetch") set.push_back(e.args["value"]);
    // Comparing lists checks that the property is set exactly once, or not at all after a failed
    // fetch.
    EXPECT_EQ(set, l.property ? std::vector<std::string>{l.property} : std::vector<std::string>{});
  }
}

TEST(RemoteConfig, StoredFetchTimesOutOfRangeCountAsNeverWithAWarning) {
  const auto folder = writeGraph("BadLastFetch", "KilnConfigs/RemoteConfiguration");
  // Zero ticks, the lowest int64 (bit 63 alone, so again zero ticks) and 2^62 - 1, which lies past
  // the last representable date.
  for (const char* stored : {"0", "-9223372036854775808", "4611686018427387903"}) {
    SCOPED_TRACE(stored);
    auto store = dw::makeMemoryStore();
    store->setString("kiln-last-config-fetch", stored);
    store->setString("vendor-firebase-rc-last-fetch", stored);  // the sandbox service's own record
    KilnRun run(*store, "2026-12-23T10:00:00Z", vendorsWith("{}"));
    ASSERT_TRUE(run.loadCore(folder));
    run.world.runFor(1);
    EXPECT_TRUE(run.log().contains(std::string("Stored \"kiln-last-config-fetch\" is ")));
    EXPECT_TRUE(run.log().contains("Set Firebase user property for Remote Config Fetch with: never"));
  }
}

// The missing asset matters: with one, the mode would be Local from the start and the switch could
// not be seen.
TEST(RemoteConfig, ModuleWithoutTheServiceIsInLocalModeWhenItAnnouncesItself) {
  const auto folder = writeGraph("LocalOnInit", "Test/Remote/NoSuchAssetOnInit");
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z",
              R"({"firebase": {"dependencyDelay": 0}, "remoteConfig": {"configured": false}})");
  ASSERT_TRUE(run.loadCore(folder));
  ASSERT_EQ(remote().GetMode(), RemoteConfigMode::DefaultParameter);  // no local asset
  std::vector<RemoteConfigMode> seen;
  // Reads the mode inside the callback, so the list holds what a listener sees at that moment, not
  // the state after the frames. One entry also means one announcement.
  const auto listening = remote().Initialized.addListener([&] { seen.push_back(remote().GetMode()); });
  run.world.stepFrames(2);
  EXPECT_EQ(seen, std::vector<RemoteConfigMode>{RemoteConfigMode::Local});
}

// The fetch has finished before the loop, so all three layers are filled and only the mode
// decides: -1 is the caller's default, 5 the local value and 9 the fetched one.
TEST(RemoteConfig, EachModeConsultsItsLayers) {
  const auto folder = writeGraph("Modes", "KilnConfigs/RemoteConfiguration");
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z", vendorsWith(R"({"IntRuleThreshold": "9"})"));
  ASSERT_TRUE(run.loadCore(folder));
  run.world.runFor(1);
  const struct {
    RemoteConfigMode mode;
    int expected;
  } cases[] = {{RemoteConfigMode::DefaultParameter, -1}, {RemoteConfigMode::Local, 5}, {RemoteConfigMode::Remote, 9}};
  for (auto& c : cases) {
    remote().SetMode(c.mode);
    EXPECT_EQ(remote().GetInt("IntRuleThreshold", -1), c.expected) << int(c.mode);
  }
}

// One bad entry must not stop the rest from loading: Ratio comes last and is still read. A
// repeated key is logged with the same parse message and the first value stays, so Twice remains
// 1.
TEST(RemoteConfig, UnparsableLocalVariablesAreLoggedAndSkipped) {
  kilntest::writeResource("Test/Remote/BadVariables", R"({"Variables": [
      {"Key": "Bad", "StringValue": "abc", "Type": "Int"},
      {"Key": "Flag", "StringValue": "yes", "Type": "Bool"},
      {"Key": "Twice", "StringValue": "1", "Type": "Int"},
      {"Key": "Twice", "StringValue": "2", "Type": "Int"},
      {"Key": "Ratio", "StringValue": "0.25", "Type": "Float"}]})");
  const auto folder = writeGraph("Bad", "Test/Remote/BadVariables");
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z", R"({"remoteConfig": {"configured": false}})");
  ASSERT_TRUE(run.loadCore(folder));
  EXPECT_TRUE(run.log().contains("[KILN][REMOTE] Could not parse 'Bad' value into Int. Value: 'abc'"));
  EXPECT_TRUE(run.log().contains("[KILN][REMOTE] Could not parse 'Flag' value into Bool. Value: 'yes'"));
  EXPECT_TRUE(run.log().contains("[KILN][REMOTE] Could not parse 'Twice' value into Int. Value: '2'"));
  // The passed 7 comes back, so the failed entry was left out rather than stored as 0.
  EXPECT_EQ(remote().GetInt("Bad", 7), 7);
  EXPECT_FALSE(remote().GetBool("Flag", false));
  EXPECT_EQ(remote().GetInt("Twice", 0), 1);
  EXPECT_FLOAT_EQ(remote().GetFloat("Ratio", 0), 0.25f);
}

// The local asset holds a valid 5 for this key. The getter still returns the caller's -3, so a
// fetched value that can't be parsed hides the local one instead of falling through to it.
TEST(RemoteConfig, UnreadableRemoteValueGivesTheCallersDefaultNotTheLocalOne) {
  const auto folder = writeGraph("Unreadable", "KilnConfigs/RemoteConfiguration");
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z", vendorsWith(R"({"IntRuleThreshold": "lots"})"));
  ASSERT_TRUE(run.loadCore(folder));
  run.world.runFor(1);
  EXPECT_EQ(remote().GetInt("IntRuleThreshold", -3), -3);
  EXPECT_TRUE(run.log().contains(
      "[KILN][REMOTE]IntRuleThreshold can not be parsed into 'int'. Returning the default value."));
}

// With no dependency delay and nothing to fetch, two frames are enough. The module still reports
// itself initialized, so code waiting for it can go on with the local values.
TEST(RemoteConfig, WithoutTheServiceLocalValuesServeAndTheModuleFinishesAtOnce) {
  const auto folder = writeGraph("NoService", "KilnConfigs/RemoteConfiguration");
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z", R"({"firebase": {"dependencyDelay": 0}, "remoteConfig": {"configured": false}})");
  ASSERT_TRUE(run.loadCore(folder));
  run.world.stepFrames(2);
  EXPECT_TRUE(run.log().contains("[KILN][REMOTE] No Firebase configuration found in project. Can't start Firebase."));
  EXPECT_TRUE(remote().IsInitalized());
  EXPECT_EQ(remote().GetMode(), RemoteConfigMode::Local);
  EXPECT_EQ(remote().GetInt("IntRuleThreshold", 0), 5);
}

// Checked straight after loading, without running a frame. The 4 returned is the caller's own, not
// the 5 of the usual asset.
TEST(RemoteConfig, MissingAssetLeavesOnlyTheCallersDefaults) {
  const auto folder = writeGraph("Missing", "Test/Remote/NoSuchAsset");
  auto store = dw::makeMemoryStore();
  KilnRun run(*store, "2026-12-23T10:00:00Z");
  ASSERT_TRUE(run.loadCore(folder));
  EXPECT_TRUE(run.log().contains("[KILN][REMOTE] No remote configuration is found in the project."));
  EXPECT_EQ(remote().GetMode(), RemoteConfigMode::DefaultParameter);
  EXPECT_EQ(remote().GetInt("IntRuleThreshold", 4), 4);
}

// The first fetch at 10:00 blocks others until 10:30. The launch at 10:10 therefore still serves
// v1 although the server has v2, and the one at 10:31 gets v2.
TEST(RemoteConfig, ProductionFetchesAreThrottledForThirtyMinutes) {
  kilntest::writeResource("Test/Remote/ProductionConfig", R"({"_environment": "Production"})");
  const auto folder = writeGraph("Throttle", "KilnConfigs/RemoteConfiguration");
  auto store = dw::makeMemoryStore();
  const struct {
    const char* utc;
    const char* server;
    const char* served;
    bool throttled;
  } launches[] = {{"2026-12-23T10:00:00Z", "v1", "v1", false},
                  {"2026-12-23T10:10:00Z", "v2", "v1", true},
                  {"2026-12-23T10:31:00Z", "v2", "v2", false}};
  for (auto& l : launches) {
    SCOPED_TRACE(l.utc);
    KilnRun run(*store, l.utc, vendorsWith(std::string(R"({"Greeting": ")") + l.server + "\"}"));
    // The second argument selects the configuration written above, whose environment is
    // Production.
    ASSERT_TRUE(run.loadCore(folder, "Test/Remote/ProductionConfig"));
    run.world.runFor(1);
    EXPECT_EQ(remote().GetString("Greeting", ""), l.served);
    // A throttled launch also ends in Remote mode, because the values fetched earlier are
    // activated.
    EXPECT_EQ(remote().GetMode(), RemoteConfigMode::Remote);
    // Comparing with the flag also checks that the line is absent when the fetch goes through.
    EXPECT_EQ(run.log().contains("[KILN][REMOTE] Fetch task faulted with: Fetch throttled until 2026-12-23T10:30:00Z"),
              l.throttled);
    EXPECT_EQ(run.log().contains("[KILN][REMOTE] Failed to fetch new configs, but activated the most up to date values"),
              l.throttled);
    auto settings = run.journal().entries("FirebaseRemoteConfig", "setConfigSettings");
    ASSERT_EQ(settings.size(), 1u);
    // 30 minutes: 30 * 60 * 1000 ms. The timeout below is one minute.
    EXPECT_EQ(settings[0].args["minimumFetchIntervalMs"], 1800000);
    EXPECT_EQ(settings[0].args["fetchTimeoutMs"], 60000);
  }
}

// Both launches announce the experiment, but joining is reported once: the first launch stores a
// flag under "fir-exp-" plus the experiment name, and the second finds it.
TEST(RemoteConfig, ExperimentIsAnnouncedEverySessionAndJoinedOnce) {
  const auto folder = writeGraph("Experiment", "KilnConfigs/RemoteConfiguration");
  auto store = dw::makeMemoryStore();
  for (int session = 1; session <= 2; ++session) {
    SCOPED_TRACE(session);
    KilnRun run(*store, session == 1 ? "2026-12-23T10:00:00Z" : "2026-12-24T10:00:00Z",
                vendorsWith(R"({"FIRName": "shop_test", "FIRVariant": "B"})"));
    ASSERT_TRUE(run.loadCore(folder));
    run.world.runFor(1);
    EXPECT_EQ(run.log().count("[Analytics Event]: abtest_start:shop_test:B"), 1u);
    EXPECT_EQ(run.log().count("[Analytics Event]: included_in_test:shop_test:B"), session == 1 ? 1u : 0u);
    EXPECT_EQ(store->getInt("fir-exp-shop_test"), 1);
    auto props = run.journal().entries("FirebaseAnalytics", "setUserProperty");
    // Makes the indexing from the end valid. The last two properties set must be the experiment
    // name and then its variant, in that order.
    ASSERT_GE(props.size(), 3u);
    EXPECT_EQ(props[props.size() - 2].args["value"], "shop_test");
    EXPECT_EQ(props.back().args["value"], "B");
  }
}

}  // namespace
