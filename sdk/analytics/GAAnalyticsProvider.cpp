/*
 * Flattens each event into one GameAnalytics design string and sends it.
 */
#include "sdk/analytics/GAAnalyticsProvider.h"

#include <algorithm>

#include "platform/vendors/VendorServices.h"

namespace kiln {

void GAAnalyticsProvider::Initialize() { MarkReady(""); }

std::string GAAnalyticsProvider::DesignEventId(const KilnAnalyticsEvent& evnt) {
  std::string id = evnt.EventId;
  if (!evnt.Parameters) return id;
  // Keys are dropped, so a value is known only by its position: "done" with world "Ice Cave" and
  // score 12 gives "done:IceCave:12".
  for (const auto& [key, param] : *evnt.Parameters) {
    if (key == "user-id") continue;
    std::string text = param.text();
    std::erase(text, ' ');
    id += ":" + text;
  }
  return id;
}

void GAAnalyticsProvider::Send(const KilnAnalyticsEvent& evnt) {
  engine().service<dw::VendorServices>().gameAnalytics().newDesignEvent(DesignEventId(evnt));
}

DW_REGISTER_COMPONENT(GAAnalyticsProvider);

}  // namespace kiln
