#pragma once
// Handles to tweens. A handle outlives its tween safely: once the tween has ended or was killed,
// every setting is ignored and the queries read as not active.

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "platform/tween/TweenState.h"

namespace dw {

/// A handle to one tween, with chainable settings:
///   tween::move(t, end, 0.5f).setEase(Ease::OutBack).setId("panel").onComplete([] { ... });
class Tween {
public:
  Tween() = default;
  explicit Tween(std::weak_ptr<TweenState> state) : state_(std::move(state)) {}

  /// Seconds to wait before starting; the start value is read when they have passed.
  Tween setDelay(float seconds) const;
  /// `count` loops, -1 for no end; yoyo loops play every second loop backwards.
  Tween setLoops(int count, LoopType type = LoopType::Restart) const;
  Tween setEase(Ease ease) const;
  Tween setId(std::string id) const;
  /// Advance by real time, so the tween runs while the time scale is 0.
  Tween setRealTime(bool realTime = true) const;
  /// The object (or component) the tween animates: it is killed with it and stops when it is gone.
  Tween setTarget(const Object* target) const;
  /// The end value becomes an offset from the start value.
  Tween setRelative(bool relative = true) const;
  /// Starts from `value` instead of the value read when the tween starts.
  template <class T>
  Tween from(const T& value) const;

  /// Runs when the delay has passed and the start value has been read.
  Tween onStart(std::function<void()> callback) const;
  /// Runs after every step that wrote a value.
  Tween onUpdate(std::function<void()> callback) const;
  /// Runs once, at the end of the last loop or when the tween is completed by a kill.
  Tween onComplete(std::function<void()> callback) const;

  /// Neither ended nor killed.
  bool isActive() const;
  /// Stops the tween; with `complete`, first jumps to the end value and runs onComplete.
  void kill(bool complete = false) const;

  std::shared_ptr<TweenState> state() const { return state_.lock(); }

private:
  static void reportIgnored(const TweenState& state, const char* setting, const char* why);
  std::weak_ptr<TweenState> state_;
};

template <class T>
Tween Tween::from(const T& value) const {
  if (auto s = state(); s && !s->assignFrom(std::any(value)))
    reportIgnored(*s, "from()", "the value's type does not suit this tween");
  return *this;
}

}  // namespace dw
