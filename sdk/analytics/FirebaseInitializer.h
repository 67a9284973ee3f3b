#pragma once
// Start-up module of the Firebase services: waits for the vendor's dependency check.

#include "sdk/core/BaseInitializer.h"

namespace kiln {

/// Firebase start-up (key FirebaseWrapper, no dependencies); finishes whatever the check answers.
class FirebaseInitializer : public BaseInitializer {
public:
  KilnModuleKey ModuleKey() const override { return KilnModuleKey::FirebaseWrapper; }
  std::vector<KilnModuleKey> ModuleDependencies() const override { return {}; }
  static void reflect(dw::TypeBuilder&) {}

protected:
  void InitStep() override;
};

}  // namespace kiln
