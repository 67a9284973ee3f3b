#pragma once
// Frame-rate telemetry: two measurements after start-up, both reported; slow devices lose the props.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Measures the frame rate for 10 s of unpaused real time (a sample every 0.5 s), reports it as
/// "FPS_<before>", hides `props` when the average is below 30, then measures again and reports
/// "FPS_Before_After_<before>_<after>". Values are rounded up to a multiple of 10.
class FPSEventTracker : public Component {
public:
  static constexpr float kSlowAverage = 30;

  /// Decorative objects hidden on slow devices.
  std::vector<Ref<GameObject>> props;

  void awake() override;
  void onApplicationPause(bool paused) override { _paused = paused; }
  void onApplicationFocus(bool focused) override { _paused = !focused; }

  float fpsBefore() const { return fps_before; }
  float fpsAfter() const { return fps_after; }
  /// Up to the next multiple of 10: 41.2 gives 50, 60 stays 60.
  static float roundUpToTen(float average);

  static void reflect(TypeBuilder& t) { t.field("props", &FPSEventTracker::props); }

private:
  Routine measure(bool first);

  float _fpsEventDelay = 10;
  float _sampleRate = 0.5f;
  bool _paused = false;
  float fps_before = 0;
  float fps_after = 0;
};

}  // namespace dw
