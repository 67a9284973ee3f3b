#pragma once
// Play-time telemetry: counts intervals of unpaused play across launches and reports each one.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// One in the scene. Every 3 s of game time (so not while the time scale is 0) adds one to the
/// stored "playTime" and logs "MinutesPlayed_<playTime>".
class TimeManager : public Component {
public:
  static constexpr double kIntervalSeconds = 3;

  /// First activation: reads "playTime", storing 0 when absent.
  void awake() override;
  void update() override;
  int playTime() const { return playTime_; }

  static void reflect(TypeBuilder&) {}

private:
  void onInterval();

  int playTime_ = 0;
  double sinceInterval_ = 0;
};

}  // namespace dw
