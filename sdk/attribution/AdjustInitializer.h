#pragma once
// The attribution module: starts the Adjust service once consent is final, passes the measurement
// consent, logs attribution and session results, and forwards paid advert impressions as ad revenue.

#include <memory>
#include <string>

#include "platform/assets/Template.h"
#include "platform/core/Routine.h"
#include "platform/vendors/Adjust.h"
#include "sdk/attribution/AdjustAttribConfiguration.h"
#include "sdk/core/BaseInitializer.h"
#include "sdk/core/IAdManager.h"

namespace kiln {

/// Attribution module (key AppsFlyerWrapper, no dependencies); finishes once the service runs.
class AdjustInitializer : public BaseInitializer {
public:
  /// Resource path of the attribution settings asset.
  std::string _configurationPath = "KilnConfigs/AdjustAttribConfiguration";
  /// The Adjust service's own scene object; its clone is named "Adjust".
  dw::TemplateRef _adjustPrefab;

  static AdjustInitializer* Instance() { return _instance.get(); }

  KilnModuleKey ModuleKey() const override { return KilnModuleKey::AppsFlyerWrapper; }
  std::vector<KilnModuleKey> ModuleDependencies() const override { return {}; }

  void awake() override;
  void onDestroy() override;

  static void reflect(dw::TypeBuilder& t) {
    t.field("_configurationPath", &AdjustInitializer::_configurationPath)
        .field("_adjustPrefab", &AdjustInitializer::_adjustPrefab);
  }

protected:
  void InitStep() override;

private:
  dw::Routine ConsentWaitRoutine();
  static void OnAttributionChanged(const dw::AdjustAttribution& attribution);
  void OnImpression(const ImpressionData& impression);

  static dw::Ref<AdjustInitializer> _instance;
  std::shared_ptr<const AdjustAttribConfiguration> _attribConfiguration;
};

}  // namespace kiln
