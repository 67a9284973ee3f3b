#pragma once
// Adapter for Facebook app events: caches until the Facebook service reports itself initialised.

#include <vector>

#include "platform/core/Routine.h"
#include "sdk/analytics/BaseAnalyticsProvider.h"

namespace kiln {

/// Sends events unchanged, with the value to sum and the parameters' held values.
class FacebookAnalyticsProvider : public BaseAnalyticsProvider {
public:
  using BaseAnalyticsProvider::LogEvent;
  void Initialize() override;
  /// The service's own flag: it can turn true up to a frame before the replay runs.
  bool IsInitCompleted() const override;
  void LogEvent(const KilnAnalyticsEvent& evnt) override;

  static void reflect(dw::TypeBuilder&) {}

private:
  dw::Routine ReadinessRoutine();

  bool _isInitialized = false;
  std::vector<KilnAnalyticsEvent> _eventCache;
};

}  // namespace kiln
