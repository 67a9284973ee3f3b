#include "platform/render/RumbleHapticsBackend.h"

#include <SDL.h>

#include "platform/log/Log.h"
#include "platform/render/SdlSubsystems.h"

namespace dw {

RumbleHapticsBackend::RumbleHapticsBackend() {
  {
    auto lock = lockSdlSubsystems();
    sdlReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  }
  if (!sdlReady_) logWarning(std::string("Haptics: no game controller support: ") + SDL_GetError());
}

RumbleHapticsBackend::~RumbleHapticsBackend() {
  if (controller_) SDL_GameControllerClose(controller_);
  if (!sdlReady_) return;
  auto lock = lockSdlSubsystems();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::vector<RumblePulse> RumbleHapticsBackend::pulses(HapticPattern pattern) {
  switch (pattern) {
    case HapticPattern::Light: return {{0.15f, 0.35f, 40, 0}};
    case HapticPattern::Medium: return {{0.4f, 0.6f, 70, 0}};
    case HapticPattern::Heavy: return {{0.9f, 1.0f, 120, 0}};
    case HapticPattern::Success: return {{0.2f, 0.5f, 60, 80}, {0.4f, 0.8f, 90, 0}};
    case HapticPattern::Failure: return {{0.8f, 0.4f, 70, 60}, {0.8f, 0.4f, 70, 60}, {0.8f, 0.4f, 70, 0}};
  }
  return {};
}

bool RumbleHapticsBackend::ensureController() {
  if (!sdlReady_) return false;
  if (controller_ && SDL_GameControllerGetAttached(controller_)) return true;
  if (controller_) SDL_GameControllerClose(controller_);
  controller_ = nullptr;
  for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
    if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
  return controller_ != nullptr;
}

void RumbleHapticsBackend::startPulse(const RumblePulse& pulse) {
  SDL_GameControllerRumble(controller_, Uint16(pulse.low * 0xFFFF), Uint16(pulse.high * 0xFFFF), Uint32(pulse.milliseconds));
  nextAt_ = now_ + (pulse.milliseconds + pulse.gapMilliseconds) / 1000.0;
}

void RumbleHapticsBackend::play(HapticPattern pattern) {
  queue_.clear();  // a new pattern replaces what is left of the last one
  if (!ensureController()) return;
  const auto sequence = pulses(pattern);
  queue_.assign(sequence.begin() + 1, sequence.end());
  startPulse(sequence.front());
}

void RumbleHapticsBackend::update(double realTime) {
  now_ = realTime;
  if (queue_.empty() || now_ < nextAt_) return;
  if (!ensureController()) {
    queue_.clear();
    return;
  }
  startPulse(queue_.front());
  queue_.pop_front();
}

}  // namespace dw
