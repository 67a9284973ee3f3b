/*
 * Builds one analytics provider from each usable template in a folder and passes every event to
 * all of them in folder order. Whether an event is sent, cached or dropped is left to the
 * provider.
 */
#include "sdk/analytics/AnalyticsManager.h"

#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

namespace kiln {

void AnalyticsManager::Initialize() {
  dw::logInfo("Actual Analytics Manager initialized.");
  for (const dw::Template* tpl : dw::TemplateLibrary::folder(_providerFolder)) {
    dw::GameObject* clone = dw::instantiate(*tpl, &gameObject());
    BaseAnalyticsProvider* provider = clone ? clone->getComponent<BaseAnalyticsProvider>() : nullptr;
    if (!provider) {
      dw::logError("[ANALYTICS] Provider template " + tpl->name + " (" + tpl->source +
                   ") has no analytics provider component; skipped.");
      if (clone) engine().destroy(clone);
      continue;
    }
    dw::logInfo("[ANALYTICS] Found analytics provider: " + tpl->name + " (kiln::" + provider->typeName() +
                ", dw_sdk)");
    _providers.push_back(provider);
  }
  // A separate loop, so the list is complete before any provider starts: an event logged during
  // one provider's Initialize still reaches the others.
  for (BaseAnalyticsProvider* provider : _providers) provider->Initialize();
  _isInitialized = true;
  Initialized.invoke();
}

void AnalyticsManager::LogEvent(const KilnAnalyticsEvent& evnt) {
  for (BaseAnalyticsProvider* provider : _providers) {
    dw::logInfo("Sending " + evnt.EventId + " to the provider " + provider->gameObject().name());
    provider->LogEvent(evnt);
  }
}

DW_REGISTER_COMPONENT(AnalyticsManager);

}  // namespace kiln
