#include "game/trade/FPSEventTracker.h"

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "sdk/core/KilnCore.h"

namespace dw {

namespace {
/// A rounded frame rate as the events carry it: a whole number, "60".
std::string fpsText(float fps) { return std::to_string(static_cast<long>(fps)); }
}  // namespace

void FPSEventTracker::awake() { startRoutine(measure(true)); }

float FPSEventTracker::roundUpToTen(float average) { return std::ceil(average / 10.0f) * 10.0f; }

Routine FPSEventTracker::measure(bool first) {
  co_await waitRealSeconds(1);
  double sum = 0, elapsed = 0, sinceSample = 0;
  int count = 0;
  while (elapsed < _fpsEventDelay) {
    if (_paused) {
      co_await waitNextFrame();
      continue;
    }
    if (sinceSample > _sampleRate && time().unscaledDeltaTime() > 0) {
      sum += std::trunc(1.0 / time().unscaledDeltaTime());
      ++count;
      sinceSample -= _sampleRate;
    }
    co_await waitNextFrame();
    elapsed += time().unscaledDeltaTime();
    sinceSample += time().unscaledDeltaTime();
  }
  const float average = count > 0 ? float(sum / count) : 0.0f;
  const float rounded = roundUpToTen(average);
  if (first) {
    fps_before = rounded;
    kiln::KilnCore::AnalyticsManager().LogEvent("FPS_" + fpsText(fps_before));
    if (average < kSlowAverage)
      for (Ref<GameObject>& prop : props)
        if (GameObject* object = prop.get()) object->setActive(false);
    startRoutine(measure(false));
  } else {
    fps_after = rounded;
    kiln::KilnCore::AnalyticsManager().LogEvent("FPS_Before_After_" + fpsText(fps_before) + "_" + fpsText(fps_after));
  }
}

DW_REGISTER_COMPONENT(FPSEventTracker);

}  // namespace dw
