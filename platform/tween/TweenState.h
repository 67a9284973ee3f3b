#pragma once
// The running state of one tween, shared by the runner, the sequence that holds it and its handles.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Ref.h"
#include "platform/tween/Ease.h"

namespace dw {

/// How a tween with several loops goes round: from the start each time, or back and forth.
enum class LoopType { Restart, Yoyo };
DW_ENUM_NAMES(LoopType, "Restart", "Yoyo")

/// One tween's settings and progress. A tween's timeline is its delay followed by its loops;
/// subclasses say what a point of progress writes.
class TweenState {
public:
  virtual ~TweenState() = default;

  float delay = 0;
  /// Number of loops; -1 loops without end.
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  /// Advanced by real time, so it runs while the time scale is 0.
  bool realTime = false;
  /// Set when a sequence took the tween; the sequence moves it, not the runner.
  bool inSequence = false;

  /// What few tweens have: an id and callbacks. Kept apart, so the runner's walk over thousands of
  /// tweens reads only the settings and progress that every step needs.
  struct Extras {
    std::string id;
    /// Runs after the delay, when the start values have been read.
    std::function<void()> onStart;
    /// Runs after every step that wrote a value.
    std::function<void()> onUpdate;
    /// Runs once, when the last loop has reached its end (or the tween was completed on request).
    std::function<void()> onComplete;
  };
  /// The id and callbacks, made on first use.
  Extras& extras();
  const std::string& id() const;

  /// Tweens with a target stop silently, without writing or calling back, once it is gone.
  void setTarget(const Object* target);
  const Object* target() const { return target_.get(); }
  bool targetGone() const {
    if (!hasTarget_) return false;
    // While no object anywhere has ended since the target was last seen alive, it still is: the
    // runner's walk then reads nothing of the target's own.
    const uint64_t ends = Object::lifeEnds();
    if (ends == targetSeenAt_) return false;
    if (!target_) return true;
    targetSeenAt_ = ends;
    return false;
  }

  /// Moves forward by `seconds` along the timeline.
  void advance(double seconds) { goTo(position_ + seconds); }
  /// Puts the tween at `position` seconds of its timeline (delay included), in either direction,
  /// starting and completing it when that is crossed.
  void goTo(double position);
  /// Jumps to the end value and runs onComplete, then stops.
  void complete();
  /// Stops at once, where it is, without callbacks; a sequence stops its steps with it.
  void kill();

  /// Starts loading the state a step reads into the cache, ahead of the step.
  void prefetch() const {
    const char* here = reinterpret_cast<const char*>(this);
    for (int line = 0; line < 3; ++line) __builtin_prefetch(here + 64 * line);
  }

  /// Stopped: killed, completed (unless a sequence holds it) or its target gone.
  bool killed() const { return killed_; }
  /// Not stopped and not at its end.
  bool running() const { return !killed_ && !completed_ && !targetGone(); }
  bool started() const { return started_; }
  /// Delay plus every loop; negative when it loops without end.
  double totalDuration() const;
  /// Length of one loop in seconds.
  double loopDuration() const { return loopLength_; }

  /// Sets the start value instead of reading it when the tween starts; false if the value's type
  /// does not suit this tween.
  virtual bool assignFrom(const std::any&) { return false; }
  /// Makes the end value an offset from the start value; false if this tween has no end value.
  virtual bool setRelative(bool) { return false; }
  /// Calls `fn` on every tween this one holds, nested ones included.
  virtual void forEachChild(const std::function<void(TweenState&)>&) {}

protected:
  void setLoopDuration(double seconds) {
    loopLength_ = seconds;
    perLoop_ = 1 / seconds;  // so a step multiplies instead of dividing
  }
  /// Runs once, when the delay has passed: reads start values.
  virtual void begin() {}
  /// Writes the state at eased progress `t` of a loop (beyond [0, 1] for back and elastic eases).
  virtual void render(float t) = 0;
  /// Runs when a restart loop begins again after the previous one.
  virtual void restartLoop() {}

private:
  void fire(std::function<void()> Extras::*callback) {
    if (extras_ && extras_.get()->*callback) call(extras_.get()->*callback);
  }
  static void call(const std::function<void()>& callback);
  int loopCount() const { return loops < 0 ? 1 : loops; }
  /// Where the last loop ends: the start after an even number of yoyo loops, else the end.
  float endProgress() const { return loopType == LoopType::Yoyo && loopCount() % 2 == 0 ? 0.0f : 1.0f; }

  bool hasTarget_ = false;
  bool started_ = false;
  bool completed_ = false;
  bool killed_ = false;
  double position_ = 0;
  double loopLength_ = 0;
  double perLoop_ = 0;
  int64_t loopIndex_ = 0;
  /// Object::lifeEnds() when the target was last seen alive.
  mutable uint64_t targetSeenAt_ = 0;
  std::unique_ptr<Extras> extras_;
  Ref<Object> target_;  // read only when some object has ended since the last look
};

}  // namespace dw
