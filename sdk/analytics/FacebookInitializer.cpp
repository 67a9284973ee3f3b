/*
 * Brings up the Facebook service, reports the app's activation and applies the tracking consent.
 * InitStep reaches OnInitComplete directly when the service is already up, otherwise through the
 * init callback. OnInitComplete finalises the module on failure too, which is how
 * FacebookAnalyticsProvider learns to stop waiting.
 */
#include "sdk/analytics/FacebookInitializer.h"

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/vendors/VendorServices.h"
#include "sdk/core/KilnCore.h"

namespace kiln {

void FacebookInitializer::InitStep() {
  dw::Facebook& facebook = engine().service<dw::VendorServices>().facebook();
  // Already up (initialised by someone else): go the same way as after our own initialisation, so the
  // module still finishes and tracking still follows consent.
  if (facebook.isInitialized()) {
    OnInitComplete();
    return;
  }
  dw::Engine* engine = &this->engine();
  // The reference is tested because the component may be gone when the service answers. The second
  // callback stops game time while the game is hidden.
  facebook.init([self = dw::Ref<FacebookInitializer>(this)] { if (self) self->OnInitComplete(); },
                [engine](bool gameShown) { engine->time().timeScale = gameShown ? 1.0 : 0.0; });
}

void FacebookInitializer::OnInitComplete() {
  dw::Facebook& facebook = engine().service<dw::VendorServices>().facebook();
  if (facebook.isInitialized()) {
    facebook.activateApp();
    IConsentManager* consent = KilnCore::ConsentManager();
    // Consent that is already settled is handled at once; otherwise the subscription waits for it,
    // without delaying FinalizeInit.
    if (consent && consent->IsInitalized()) OnConsent();
    else if (consent) _consentListener = consent->Initialized.addListener([this] { OnConsent(); });
  } else {
    dw::logInfo("Failed to Initialize the Facebook SDK");
  }
  FinalizeInit();
}

void FacebookInitializer::OnConsent() {
  IConsentManager* consent = KilnCore::ConsentManager();
  _consentListener.reset();
  dw::logInfo("[KILN][FB] Setting Ad Tracking Enabled after consent.");
  const ATTResponseStatus status = consent->ATTStatus();
  if (status == ATTResponseStatus::Authorized || status == ATTResponseStatus::Incompatible)
    engine().service<dw::VendorServices>().facebook().setAdvertiserTrackingEnabled(true);
}

DW_REGISTER_COMPONENT(FacebookInitializer);

}  // namespace kiln
