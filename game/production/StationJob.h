#pragma once
// The physics step of a cooking or tailoring job, shared by both kinds of station.

#include <functional>

namespace dw {

/// Adds `step` to `progress`; at `duration` runs `finish` and then the menu's completion callback,
/// otherwise the menu's update callback.
template <class Finish>
void advanceJob(float& progress, float duration, double step, const std::function<void()>& onUpdate,
                const std::function<void()>& onComplete, Finish&& finish) {
  progress += float(step);
  if (progress >= duration) {
    finish();
    if (onComplete) onComplete();
  } else if (onUpdate) {
    onUpdate();
  }
}

}  // namespace dw
