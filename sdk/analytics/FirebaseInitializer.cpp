/*
 * Runs Firebase's asynchronous dependency check and creates the default app only if the check
 * passes. The callback finalises the module on either result, so modules waiting for it can go on.
 */
#include "sdk/analytics/FirebaseInitializer.h"

#include "platform/log/Log.h"
#include "platform/vendors/VendorServices.h"

namespace kiln {

void FirebaseInitializer::InitStep() {
  dw::logInfo("[KILN][FIR] Initializing Firebase");
  dw::FirebaseApp& app = engine().service<dw::VendorServices>().firebaseApp();
  app.checkAndFixDependencies([self = dw::Ref<FirebaseInitializer>(this), &app](dw::FirebaseDependencyStatus status) {
    if (!self) return;
    if (status != dw::FirebaseDependencyStatus::Available) {
      dw::logError(std::string("Could not resolve all Firebase dependencies: ") +
                   dw::enumName(status, "UnavailableOther"));
    } else {
      // Called for its effect: it creates the default app, and the result is not needed here.
      app.defaultInstance();
      dw::logInfo(std::string("[KILN][FIR] Firebase Initialized! Crashlytics: ") +
                  (app.crashlyticsCollectionEnabled() ? "True" : "False"));
    }
    self->FinalizeInit();
  });
}

DW_REGISTER_COMPONENT(FirebaseInitializer);

}  // namespace kiln
