#pragma once
// The analytics module: forwards every event, unchanged, to each configured provider.

#include <string>
#include <vector>

#include "sdk/analytics/BaseAnalyticsProvider.h"
#include "sdk/core/BaseInitializer.h"
#include "sdk/core/IAnalyticsManager.h"

namespace kiln {

/// Analytics manager module (key AnalyticsManager, no dependencies).
class AnalyticsManager : public BaseInitializer, public IAnalyticsManager {
public:
  using IAnalyticsManager::LogEvent;

  /// Resource folder of the provider templates.
  std::string _providerFolder = "AnalyticsProviders";

  KilnModuleKey ModuleKey() const override { return KilnModuleKey::AnalyticsManager; }
  std::vector<KilnModuleKey> ModuleDependencies() const override { return {}; }

  void Initialize() override;
  bool IsInitalized() const override { return _isInitialized; }
  void LogEvent(const KilnAnalyticsEvent& evnt) override;

  const std::vector<BaseAnalyticsProvider*>& Providers() const { return _providers; }

  static void reflect(dw::TypeBuilder& t) { t.field("_providerFolder", &AnalyticsManager::_providerFolder); }

protected:
  void InitStep() override { FinalizeInit(); }

private:
  std::vector<BaseAnalyticsProvider*> _providers;
  bool _isInitialized = false;
};

}  // namespace kiln
