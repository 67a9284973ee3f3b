/*
 * Forwards analytics events to Firebase once its start-up module is finalised. ReadinessRoutine
 * sets the user data first and then marks the provider ready, so cached events go out with that
 * data in place. Send rewrites names and copies each parameter in its own type, while a separate
 * subscription keeps the network status property current.
 */
#include "sdk/analytics/FirebaseAnalyticsProvider.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/system/DeviceInfo.h"
#include "platform/vendors/VendorServices.h"
#include "sdk/core/KilnCore.h"

namespace kiln {

namespace {
// Works on its own copy, so the event keeps its id: "level-up" is sent as "level_up".
std::string underscored(std::string text) {
  std::replace(text.begin(), text.end(), '-', '_');
  return text;
}
}  // namespace

void FirebaseAnalyticsProvider::Initialize() {
  dw::logInfo("[PROVIDER] Firebase Init Started");
  startRoutine(ReadinessRoutine());
}

dw::Routine FirebaseAnalyticsProvider::ReadinessRoutine() {
  // The core itself may not exist yet, so it is tested before the module is queried.
  while (!KilnCore::Instance() || !KilnCore::Instance()->IsModuleFinalized(KilnModuleKey::FirebaseWrapper))
    co_await dw::waitNextFrame();
  dw::FirebaseAnalytics& firebase = engine().service<dw::VendorServices>().firebaseAnalytics();
  const KilnAppConfiguration* config = KilnCore::Configuration();
  // Only Sandbox gives "true"; a missing configuration gives "false".
  firebase.setUserProperty("test_user", config && config->GetEnvironment() == Environment::Sandbox ? "true" : "false");
  firebase.setUserId(engine().service<dw::DeviceInfo>().uniqueIdentifier());
  _reachabilityListener = KilnCore::Instance()->NetworkReachabilityChanged.addListener(
      [this](dw::ReachabilityState state) { OnReachabilityChanged(state); });
  MarkReady("Firebase Analytics ready");
}

void FirebaseAnalyticsProvider::Send(const KilnAnalyticsEvent& evnt) {
  dw::FirebaseAnalytics& firebase = engine().service<dw::VendorServices>().firebaseAnalytics();
  const std::string name = underscored(evnt.EventId);
  if (!evnt.Parameters) {
    firebase.logEvent(name);
    return;
  }
  std::vector<dw::FirebaseParameter> parameters;
  for (const auto& [key, param] : *evnt.Parameters) {
    dw::FirebaseParameter p{underscored(key), std::string()};
    // Numbers stay numbers: an integer 3 is sent as 3, not as "3". A parameter holding nothing
    // becomes an empty string.
    if (param.longVal) p.value = *param.longVal;
    else if (param.doubleVal) p.value = *param.doubleVal;
    else p.value = param.stringVal.value_or("");
    parameters.push_back(std::move(p));
  }
  firebase.logEvent(name, parameters);
}

void FirebaseAnalyticsProvider::OnReachabilityChanged(dw::ReachabilityState state) {
  engine().service<dw::VendorServices>().firebaseAnalytics().setUserProperty("network_status",
                                                                             dw::reachabilityName(state));
}

DW_REGISTER_COMPONENT(FirebaseAnalyticsProvider);

}  // namespace kiln
