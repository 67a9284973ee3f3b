#pragma once
// Adapter for Firebase Analytics: caches until the Firebase start-up module has finished.

#include <vector>

#include "platform/core/Routine.h"
#include "platform/system/Reachability.h"
#include "sdk/analytics/BaseAnalyticsProvider.h"

namespace kiln {

/// Sends events with hyphens turned into underscores; the value is not sent.
class FirebaseAnalyticsProvider : public BaseAnalyticsProvider {
public:
  using BaseAnalyticsProvider::LogEvent;
  void Initialize() override;
  bool IsInitCompleted() const override { return _isInitalized; }
  void LogEvent(const KilnAnalyticsEvent& evnt) override;
  void onDestroy() override;

  static void reflect(dw::TypeBuilder&) {}

private:
  dw::Routine ReadinessRoutine();
  void OnReachabilityChanged(dw::ReachabilityState state);

  bool _isInitalized = false;
  std::vector<KilnAnalyticsEvent> _eventCache;
  int _reachabilityListener = 0;
};

}  // namespace kiln
