#pragma once
// A launch with the consent (no prompt), Firebase, analytics, advert and attribution modules over the
// vendor sandboxes, and readers for what the mediation sandbox journaled.

#include <string>
#include <vector>

#include "platform/store/Store.h"
#include "platform/vendors/SandboxAppLovinMax.h"
#include "sdk/KilnTestWorld.h"
#include "sdk/ads/AdManager.h"

namespace adstest {

/// Writes the module folder (returned) and the app configuration of these tests; `environment` is
/// "Sandbox" or "Production"; `attribution` is the attribution asset's resource path.
inline std::string writeGraph(const std::string& environment, const std::string& attribution) {
  const std::string folder = "Test/Ads/Graph-" + attribution.substr(attribution.rfind('/') + 1);
  kilntest::writeResource(
      folder + "/ConsentInitializer",
      R"({"name": "ConsentInitializer", "components": [{"component": "ConsentInitializer"}]})");
  kilntest::writeResource(
      folder + "/FirebaseInitializer",
      R"({"name": "FirebaseInitializer", "components": [{"component": "FirebaseInitializer"}]})");
  kilntest::writeResource(
      folder + "/AnalyticsManager",
      R"({"name": "AnalyticsManager", "components": [{"component": "AnalyticsManager"}]})");
  kilntest::writeResource(folder + "/AdManager",
                          R"({"name": "AdManager", "components": [{"component": "AdManager"}]})");
  kilntest::writeResource(folder + "/AdjustInitializer", R"({"name": "AdjustInitializer", "components": [
      {"component": "AdjustInitializer", "_adjustPrefab": "Initializers/Attribution/Adjust",
       "_configurationPath": ")" + attribution + R"("}]})");
  kilntest::writeResource("Test/Ads/App" + environment,
                          R"({"_environment": ")" + environment + R"(", "_useConsentFlow": false})");
  return folder;
}

/// Quick sandbox answers; `mediation` adds or replaces members of the mediation section.
inline std::string vendors(const std::string& mediation = "") {
  return R"({"firebase": {"dependencyDelay": 0}, "attribution": {"startDelay": 0.1},
             "mediation": {"initDelay": 0)" +
         (mediation.empty() ? "" : ", " + mediation) + "}}";
}

/// One launch, started and stepped until the advert module has finished.
class AdsRun : public kilntest::KilnRun {
public:
  AdsRun(dw::Store& store, const std::string& vendorsJson, const std::string& environment = "Sandbox",
         const std::string& attribution = "KilnConfigs/AdjustAttribConfiguration")
      : KilnRun(store, "2026-12-23T10:00:00Z", vendorsJson) {
    EXPECT_TRUE(loadCore(writeGraph(environment, attribution), "Test/Ads/App" + environment));
    EXPECT_TRUE(world.stepUntil([this] { return core().IsModuleFinalized(kiln::KilnModuleKey::AdManager); }, 5));
  }

  kiln::AdManager& ads() { return static_cast<kiln::AdManager&>(kiln::KilnCore::AdManager()); }
  dw::SandboxAppLovinMax& max() {
    return static_cast<dw::SandboxAppLovinMax&>(world.engine().service<dw::VendorServices>().appLovinMax());
  }
  /// Game times of the mediation sandbox's accepted `operation` calls.
  std::vector<double> times(const std::string& operation) {
    std::vector<double> out;
    for (auto& e : journal().accepted("AppLovinMAX", operation)) out.push_back(e.t);
    return out;
  }
  /// Parameters of the Firebase events named `name`, in order.
  std::vector<dw::Json> firebase(const std::string& name) {
    std::vector<dw::Json> out;
    for (auto& e : journal().accepted("FirebaseAnalytics", "logEvent"))
      if (e.args.value("name", "") == name) out.push_back(e.args["parameters"]);
    return out;
  }
};

}  // namespace adstest
