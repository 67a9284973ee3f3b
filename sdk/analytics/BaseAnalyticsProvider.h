#pragma once
// Base of the adapters that translate SDK events into one analytics service's form.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "sdk/analytics/KilnAnalyticsEvent.h"

namespace kiln {

/// One analytics service's adapter; caching providers hold events until their service is ready.
class BaseAnalyticsProvider : public dw::Component {
public:
  /// Raised once the provider's service is ready.
  dw::Event<> Initialized;

  /// Called once by the analytics manager after gathering the providers.
  virtual void Initialize() = 0;
  virtual bool IsInitCompleted() const = 0;
  virtual void LogEvent(const KilnAnalyticsEvent& evnt) = 0;
  void LogEvent(const std::string& eventId, KilnParamsPtr parameters, float value) {
    LogEvent(KilnAnalyticsEvent{eventId, value, std::move(parameters)});
  }
};

}  // namespace kiln
