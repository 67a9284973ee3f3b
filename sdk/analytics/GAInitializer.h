#pragma once
// Start-up module of the GameAnalytics service.

#include "sdk/core/BaseInitializer.h"

namespace kiln {

/// GameAnalytics start-up (key GameAnalyticsWrapper, after consent); finishes at once.
class GAInitializer : public BaseInitializer {
public:
  KilnModuleKey ModuleKey() const override { return KilnModuleKey::GameAnalyticsWrapper; }
  std::vector<KilnModuleKey> ModuleDependencies() const override { return {KilnModuleKey::ConsentInitializer}; }
  static void reflect(dw::TypeBuilder&) {}

protected:
  void InitStep() override;
};

}  // namespace kiln
