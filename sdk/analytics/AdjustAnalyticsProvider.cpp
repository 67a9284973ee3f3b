/*
 * Sends events to Adjust as bare tokens. Initialize fills the id-to-token map and starts a routine
 * that checks once a frame until the awaited module is finalized; meanwhile LogEvent filters by
 * the map and the base class caches what passes.
 */
#include "sdk/analytics/AdjustAnalyticsProvider.h"

#include "platform/log/Log.h"
#include "platform/vendors/VendorServices.h"
#include "sdk/core/KilnCore.h"

namespace kiln {

void AdjustAnalyticsProvider::Initialize() {
  // If two entries share an event id, the later token replaces the earlier one.
  _attribConfiguration = dw::Resources::load<AdjustAttribConfiguration>(_attribConfigurationPath);
  if (!_attribConfiguration)
    dw::logError("[Adjust] No attribution configuration at \"" + _attribConfigurationPath +
                 "\"; no event can be mapped to a token.");
  else
    for (const AdjustEventEntry& entry : _attribConfiguration->AdjustEvents())
      _adjustEventMap[entry.EventId] = entry.AdjustEventToken;
  startRoutine(ReadinessRoutine());
}

dw::Routine AdjustAnalyticsProvider::ReadinessRoutine() {
  while (!KilnCore::Instance() || !KilnCore::Instance()->IsModuleFinalized(KilnModuleKey::AppsFlyerWrapper))
    co_await dw::waitNextFrame();
  MarkReady("Adjust is ready");
}

void AdjustAnalyticsProvider::LogEvent(const KilnAnalyticsEvent& evnt) {
  if (!_adjustEventMap.count(evnt.EventId)) {
    dw::logInfo("[Adjust] Can not find event. Id: " + evnt.EventId);
    return;
  }
  BaseAnalyticsProvider::LogEvent(evnt);
}

void AdjustAnalyticsProvider::Send(const KilnAnalyticsEvent& evnt) {
  // The lookup is used without a check because LogEvent lets only mapped ids through and entries
  // are never removed.
  const auto it = _adjustEventMap.find(evnt.EventId);
  dw::logInfo("[Adjust] Found event. Id: " + evnt.EventId + ", token: " + dw::maskSecret(it->second));
  engine().service<dw::VendorServices>().adjust().trackEvent(it->second);
}

DW_REGISTER_COMPONENT(AdjustAnalyticsProvider);

}  // namespace kiln
