/*
 * Journals the Firebase start-up calls and answers them from the active sandbox configuration, the
 * dependency check through VendorServices' delivery queue.
 */
#include "platform/vendors/SandboxFirebaseApp.h"

#include "platform/vendors/VendorServices.h"

namespace dw {

void SandboxFirebaseApp::checkAndFixDependencies(std::function<void(FirebaseDependencyStatus)> done) {
  const auto& cfg = services_.config().firebase;
  services_.record("FirebaseApp", "checkAndFixDependencies", Json::object());
  // The status is copied now and reported from a later Input phase, even when the delay is 0.
  services_.deliver(cfg.dependencyDelay, [done = std::move(done), status = cfg.dependencyStatus] { done(status); });
}

void SandboxFirebaseApp::defaultInstance() {
  services_.record("FirebaseApp", "defaultInstance", {{"created", !created_}});
  created_ = true;
}

bool SandboxFirebaseApp::crashlyticsCollectionEnabled() {
  services_.record("FirebaseApp", "crashlyticsCollectionEnabled", Json::object());
  return services_.config().firebase.crashlyticsCollection;
}

}  // namespace dw
