#pragma once
// Stand-in analytics manager for builds without the analytics module.

#include "sdk/core/IAnalyticsManager.h"

namespace kiln {

/// Logs each event as a warning line and sends nothing.
class DummyAnalyticsManager : public IAnalyticsManager {
public:
  using IAnalyticsManager::LogEvent;
  void Initialize() override;
  bool IsInitalized() const override { return false; }
  void LogEvent(const KilnAnalyticsEvent& evnt) override;
};

}  // namespace kiln
