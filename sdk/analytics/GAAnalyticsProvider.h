#pragma once
// Adapter for GameAnalytics design events; ready at once, no cache.

#include "sdk/analytics/BaseAnalyticsProvider.h"

namespace kiln {

/// Sends "id:value:value..." with spaces removed from the values; "user-id" is left out.
class GAAnalyticsProvider : public BaseAnalyticsProvider {
public:
  void Initialize() override;

  /// The design event string of an event.
  static std::string DesignEventId(const KilnAnalyticsEvent& evnt);

  static void reflect(dw::TypeBuilder&) {}

protected:
  void Send(const KilnAnalyticsEvent& evnt) override;
};

}  // namespace kiln
