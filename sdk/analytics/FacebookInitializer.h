#pragma once
// Start-up module of the Facebook service.

#include "sdk/core/BaseInitializer.h"

namespace kiln {

/// Facebook start-up (key FacebookWrapper, no dependencies); finishes once initialisation has answered.
class FacebookInitializer : public BaseInitializer {
public:
  KilnModuleKey ModuleKey() const override { return KilnModuleKey::FacebookWrapper; }
  std::vector<KilnModuleKey> ModuleDependencies() const override { return {}; }
  static void reflect(dw::TypeBuilder&) {}

protected:
  void InitStep() override;

private:
  /// Runs when the service's initialisation has ended.
  void OnInitComplete();
  /// Runs once the consent state is final.
  void OnConsent();

  dw::Subscription _consentListener;
};

}  // namespace kiln
