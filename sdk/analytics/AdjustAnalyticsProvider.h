#pragma once
// Adapter for Adjust event tracking: maps event ids to tokens and caches until the attribution module
// has finished.

#include <map>
#include <memory>
#include <string>

#include "platform/core/Routine.h"
#include "sdk/analytics/BaseAnalyticsProvider.h"
#include "sdk/attribution/AdjustAttribConfiguration.h"

namespace kiln {

/// Tracks mapped events by token alone; unmapped ids are logged and dropped.
class AdjustAnalyticsProvider : public BaseAnalyticsProvider {
public:
  using BaseAnalyticsProvider::LogEvent;
  /// Resource path of the attribution configuration asset.
  std::string _attribConfigurationPath = "KilnConfigs/AdjustAttribConfiguration";

  void Initialize() override;
  /// Drops unmapped ids at once, even before the service is ready.
  void LogEvent(const KilnAnalyticsEvent& evnt) override;

  static void reflect(dw::TypeBuilder& t) {
    t.field("_attribConfigurationPath", &AdjustAnalyticsProvider::_attribConfigurationPath);
  }

protected:
  void Send(const KilnAnalyticsEvent& evnt) override;

private:
  dw::Routine ReadinessRoutine();

  std::shared_ptr<const AdjustAttribConfiguration> _attribConfiguration;
  std::map<std::string, std::string> _adjustEventMap;
};

}  // namespace kiln
