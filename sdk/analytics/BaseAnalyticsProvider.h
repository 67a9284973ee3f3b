#pragma once
// Base of the adapters that translate SDK events into one analytics service's form.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "sdk/analytics/KilnAnalyticsEvent.h"

namespace kiln {

/// One analytics service's adapter. Events logged before the service is ready wait in a cache and are
/// sent, in order, when it is; if the service fails to start they are dropped instead.
class BaseAnalyticsProvider : public dw::Component {
public:
  /// Raised once the provider's service is ready.
  dw::Event<> Initialized;

  /// Called once by the analytics manager after gathering the providers.
  virtual void Initialize() = 0;
  bool IsInitCompleted() const { return _isInitialized; }
  /// Sends the event once the provider is ready; caches it before that.
  virtual void LogEvent(const KilnAnalyticsEvent& evnt);
  void LogEvent(const std::string& eventId, KilnParamsPtr parameters, float value) {
    LogEvent(KilnAnalyticsEvent{eventId, value, std::move(parameters)});
  }

protected:
  /// Hands one event to the service; runs only once the provider is ready.
  virtual void Send(const KilnAnalyticsEvent& evnt) = 0;
  /// The service is ready: logs "<readyLine>. Cached Events: N" (no line when `readyLine` is empty),
  /// sends the cached events and raises Initialized.
  void MarkReady(const std::string& readyLine);
  /// The service did not start: warns, drops the cached events and caches no more.
  void MarkFailed(const std::string& serviceName);

private:
  bool _isInitialized = false;
  bool _failed = false;
  std::vector<KilnAnalyticsEvent> _eventCache;
};

}  // namespace kiln
