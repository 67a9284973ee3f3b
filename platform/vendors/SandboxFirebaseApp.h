#pragma once
// Local stand-in for the Firebase application service.

#include "platform/vendors/FirebaseApp.h"

namespace dw {

class VendorServices;

/// Answers the dependency check with the configured status after the configured delay.
class SandboxFirebaseApp : public FirebaseApp {
public:
  explicit SandboxFirebaseApp(VendorServices& services) : services_(services) {}
  void checkAndFixDependencies(std::function<void(FirebaseDependencyStatus)> done) override;
  void defaultInstance() override;
  bool crashlyticsCollectionEnabled() override;

private:
  VendorServices& services_;
  bool created_ = false;
};

}  // namespace dw
