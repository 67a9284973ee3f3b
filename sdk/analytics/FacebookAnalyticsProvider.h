#pragma once
// Adapter for Facebook app events: caches until the Facebook service reports itself initialised.

#include "platform/core/Routine.h"
#include "sdk/analytics/BaseAnalyticsProvider.h"

namespace kiln {

/// Sends events unchanged, with the value to sum and the parameters' held values.
class FacebookAnalyticsProvider : public BaseAnalyticsProvider {
public:
  void Initialize() override;

  static void reflect(dw::TypeBuilder&) {}

protected:
  void Send(const KilnAnalyticsEvent& evnt) override;

private:
  dw::Routine ReadinessRoutine();
};

}  // namespace kiln
