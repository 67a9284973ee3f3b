#pragma once
// Adapter for Firebase Analytics: caches until the Firebase start-up module has finished.

#include "platform/core/Routine.h"
#include "platform/system/Reachability.h"
#include "sdk/analytics/BaseAnalyticsProvider.h"

namespace kiln {

/// Sends events with hyphens turned into underscores; the value is not sent.
class FirebaseAnalyticsProvider : public BaseAnalyticsProvider {
public:
  void Initialize() override;

  static void reflect(dw::TypeBuilder&) {}

protected:
  void Send(const KilnAnalyticsEvent& evnt) override;

private:
  dw::Routine ReadinessRoutine();
  void OnReachabilityChanged(dw::ReachabilityState state);

  dw::Subscription _reachabilityListener;
};

}  // namespace kiln
