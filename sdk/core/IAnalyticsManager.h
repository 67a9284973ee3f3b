#pragma once
// The analytics manager's interface.

#include "sdk/analytics/KilnAnalyticsEvent.h"
#include "sdk/core/IManager.h"

namespace kiln {

/// Forwards every event to the analytics services.
class IAnalyticsManager : public IManager {
public:
  virtual void LogEvent(const KilnAnalyticsEvent& evnt) = 0;
  void LogEvent(const std::string& eventId, KilnParamsPtr parameters = nullptr, float value = 0) {
    LogEvent(KilnAnalyticsEvent{eventId, value, std::move(parameters)});
  }
};

}  // namespace kiln
