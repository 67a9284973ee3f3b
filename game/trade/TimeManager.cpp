#include "game/trade/TimeManager.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/store/Store.h"
#include "sdk/core/KilnCore.h"

namespace dw {

namespace {
constexpr const char* kPlayTimeKey = "playTime";
}

void TimeManager::awake() {
  Store& store = engine().store();
  if (store.hasKey(kPlayTimeKey)) playTime_ = store.getInt(kPlayTimeKey, 0);
  else store.setInt(kPlayTimeKey, 0);
}

void TimeManager::update() {
  // Counted on the frame's game time, so intervals neither drift nor stop for long frames.
  sinceInterval_ += time().deltaTime();
  while (sinceInterval_ >= kIntervalSeconds) {
    sinceInterval_ -= kIntervalSeconds;
    onInterval();
  }
}

void TimeManager::onInterval() {
  ++playTime_;
  engine().store().setInt(kPlayTimeKey, playTime_);
  kiln::KilnCore::AnalyticsManager().LogEvent("MinutesPlayed_" + std::to_string(playTime_));
}

DW_REGISTER_COMPONENT(TimeManager);

}  // namespace dw
