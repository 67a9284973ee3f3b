#pragma once
// What haptic patterns are played on: a controller's rumble motors, or a recorder for headless runs.

#include "platform/core/Codec.h"

namespace dw {

/// The feedback patterns the game asks for.
enum class HapticPattern { Light, Medium, Heavy, Success, Failure };
DW_ENUM_NAMES(HapticPattern, "Light", "Medium", "Heavy", "Success", "Failure")

/// Plays patterns; called on the main thread.
class HapticsBackend {
public:
  virtual ~HapticsBackend() = default;
  virtual void play(HapticPattern pattern) = 0;
  /// Once a frame, with the real time in seconds, for patterns made of several pulses.
  virtual void update(double /*realTime*/) {}
};

}  // namespace dw
