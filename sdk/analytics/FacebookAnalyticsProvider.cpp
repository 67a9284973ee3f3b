#include "sdk/analytics/FacebookAnalyticsProvider.h"

#include "platform/vendors/VendorServices.h"
#include "sdk/core/KilnCore.h"

namespace kiln {

void FacebookAnalyticsProvider::Initialize() { startRoutine(ReadinessRoutine()); }

// The service's flag turns true in the input phase; events logged later in that frame are cached
// until this routine replays the older ones first.
dw::Routine FacebookAnalyticsProvider::ReadinessRoutine() {
  dw::Facebook& facebook = engine().service<dw::VendorServices>().facebook();
  while (!facebook.isInitialized()) {
    // The start-up module has finished without the service: it will not come up.
    if (KilnCore::Instance() && KilnCore::Instance()->IsModuleFinalized(KilnModuleKey::FacebookWrapper)) {
      MarkFailed("Facebook Analytics");
      co_return;
    }
    co_await dw::waitNextFrame();
  }
  MarkReady("Facebook Analytics ready");
}

void FacebookAnalyticsProvider::Send(const KilnAnalyticsEvent& evnt) {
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
