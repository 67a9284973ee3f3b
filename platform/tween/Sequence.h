#pragma once
// Sequences: tweens, pauses and calls played one after another as a single tween.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/Tween.h"

namespace dw {

/// The timeline of a sequence: each step starts when the one before it has ended.
class SequenceState : public TweenState {
public:
  SequenceState() { ease = Ease::Linear; }

  /// Takes `tween` (not yet started, not looping forever) as the next step; false if it cannot.
  bool append(const std::shared_ptr<TweenState>& tween, const char** why);
  void appendInterval(double seconds) { setLoopDuration(loopDuration() + std::max(0.0, seconds)); }
  void appendCallback(std::function<void()> callback);
  void forEachChild(const std::function<void(TweenState&)>& fn) override;

protected:
  void render(float t) override;
  void restartLoop() override;

private:
  struct Step {
    std::shared_ptr<TweenState> tween;  // null for a call
    std::function<void()> call;
    double start = 0, length = 0;
  };
  void playForward(double to);
  void playBackward(double to);

  std::vector<Step> steps_;
  double playhead_ = -1;  // sequence time last played; before the start until the first step
};

/// A handle to a sequence; settings, callbacks and kills apply to the sequence as a whole.
class Sequence : public Tween {
public:
  Sequence() = default;
  explicit Sequence(std::weak_ptr<SequenceState> state) : Tween(state), sequence_(std::move(state)) {}

  /// Plays `tween` after everything appended so far. The tween must be new (not yet started).
  Sequence append(const Tween& tween) const;
  /// Waits `seconds` before the next step.
  Sequence appendInterval(float seconds) const;
  /// Calls `callback` when the sequence reaches this point.
  Sequence appendCallback(std::function<void()> callback) const;

private:
  std::weak_ptr<SequenceState> sequence_;
};

}  // namespace dw
