#pragma once
// Adapter for GameAnalytics design events; ready at once, no cache.

#include "sdk/analytics/BaseAnalyticsProvider.h"

namespace kiln {

/// Sends "id:value:value..." with spaces removed from the values; "user-id" is left out.
class GAAnalyticsProvider : public BaseAnalyticsProvider {
public:
  using BaseAnalyticsProvider::LogEvent;
  void Initialize() override;
  bool IsInitCompleted() const override { return _isInitialized; }
  void LogEvent(const KilnAnalyticsEvent& evnt) override;

  /// The design event string of an event.
  static std::string DesignEventId(const KilnAnalyticsEvent& evnt);

  static void reflect(dw::TypeBuilder&) {}

private:
  bool _isInitialized = false;
};

}  // namespace kiln
