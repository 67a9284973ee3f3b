#pragma once
// The desktop haptics backend: rumbles the first connected SDL game controller. With no controller
// (or no SDL controller support) every pattern does nothing.

#include <deque>
#include <vector>

#include "platform/haptics/HapticsBackend.h"

struct _SDL_GameController;

namespace dw {

/// One motor burst of a pattern: strengths 0 to 1 for the low and high frequency motors.
struct RumblePulse {
  float low = 0, high = 0;
  int milliseconds = 0;
  /// Pause before the next pulse of the pattern.
  int gapMilliseconds = 0;
};

/// Plays patterns as rumble pulses; success and failure are short sequences.
class RumbleHapticsBackend : public HapticsBackend {
public:
  RumbleHapticsBackend();
  ~RumbleHapticsBackend() override;

  void play(HapticPattern pattern) override;
  void update(double realTime) override;
  bool hasController() const { return controller_ != nullptr; }

  /// The pulses of each pattern.
  static std::vector<RumblePulse> pulses(HapticPattern pattern);

private:
  /// Opens the first game controller if none is open (one may have been plugged in since).
  bool ensureController();
  void startPulse(const RumblePulse& pulse);

  bool sdlReady_ = false;
  _SDL_GameController* controller_ = nullptr;
  std::deque<RumblePulse> queue_;
  double now_ = 0, nextAt_ = 0;
};

}  // namespace dw
