#include "sdk/analytics/FacebookAnalyticsProvider.h"

#include "platform/log/Log.h"
#include "platform/vendors/VendorServices.h"

namespace kiln {

void FacebookAnalyticsProvider::Initialize() {
  _eventCache.clear();
  startRoutine(ReadinessRoutine());
}

bool FacebookAnalyticsProvider::IsInitCompleted() const {
  return engine().service<dw::VendorServices>().facebook().isInitialized();
}

dw::Routine FacebookAnalyticsProvider::ReadinessRoutine() {
  while (!IsInitCompleted()) co_await dw::waitNextFrame();
  _isInitialized = true;
  Initialized.invoke();
  dw::logInfo("Facebook Analytics ready. Cached Events: " + std::to_string(_eventCache.size()));
  const auto cached = std::move(_eventCache);
  _eventCache.clear();
  for (const auto& evnt : cached) LogEvent(evnt);
}

void FacebookAnalyticsProvider::LogEvent(const KilnAnalyticsEvent& evnt) {
  if (!IsInitCompleted()) {
    _eventCache.push_back(evnt);
    return;
  }
  std::optional<std::map<std::string, dw::FacebookValue>> parameters;
  if (evnt.Parameters) {
    parameters.emplace();
    for (const auto& [key, param] : *evnt.Parameters) {
      if (param.longVal) (*parameters)[key] = *param.longVal;
      else if (param.doubleVal) (*parameters)[key] = *param.doubleVal;
      else (*parameters)[key] = param.stringVal.value_or("");
    }
  }
  engine().service<dw::VendorServices>().facebook().logAppEvent(evnt.EventId, evnt.Value, parameters);
}

DW_REGISTER_COMPONENT(FacebookAnalyticsProvider);

}  // namespace kiln
