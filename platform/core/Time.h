#pragma once
// Game and real time as the frame loop sees it.

namespace dw {

/// The clocks of one engine. Game time is scaled by `timeScale`; real time never stops.
class Time {
public:
  /// Length of the current frame in game seconds; inside a fixed step it is the fixed step.
  double deltaTime() const { return inFixedStep_ ? fixedDeltaTime : deltaTime_; }
  double unscaledDeltaTime() const { return unscaledDeltaTime_; }
  /// Game seconds since start; inside a fixed step, the time of that step.
  double time() const { return inFixedStep_ ? fixedTime_ : time_; }
  double unscaledTime() const { return unscaledTime_; }
  double fixedTime() const { return fixedTime_; }
  long frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  double timeScale = 1.0;
  double fixedDeltaTime = 0.02;
  /// The longest game time one frame may advance, so a stall does not run hundreds of fixed steps.
  double maximumDeltaTime = 1.0 / 3.0;
  /// Frame rate the desktop loop aims for; -1 means as fast as the display allows.
  int targetFrameRate = -1;

private:
  friend class Engine;
  double deltaTime_ = 0, unscaledDeltaTime_ = 0, time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
  double accumulator_ = 0;
  long frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace dw
