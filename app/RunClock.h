#pragma once
// The headless run's own clock: what `--seconds` counts and what input actions are due on.

#include "platform/core/Engine.h"

namespace dw {

/// Seconds of the run so far: game time while it advances, real time while it is frozen (timeScale
/// 0), so that a modal window holding the game still lets the run go on and its actions fire.
class RunClock : public EngineService {
public:
  explicit RunClock(Engine& engine) : engine_(engine) {}

  /// At the start of each frame, counts the frame in: from then on `elapsed()` is the run's time at
  /// the end of that frame.
  void onPhase(FramePhase phase) override;
  /// Before the input player, which applies the actions due by the end of the frame.
  int phaseOrder() const override { return -200; }

  double elapsed() const { return elapsed_; }

private:
  Engine& engine_;
  double elapsed_ = 0;
};

}  // namespace dw
