#pragma once
// SDL keeps its count of each subsystem's users (and its hints) without a lock, and the sound device
// opens on a thread of its own while the window opens: the player's every SDL_InitSubSystem,
// SDL_QuitSubSystem and hint change is made holding this lock.

#include <mutex>

namespace dw {

/// Held while calling SDL_InitSubSystem, SDL_QuitSubSystem or SDL_SetHint*.
[[nodiscard]] std::unique_lock<std::mutex> lockSdlSubsystems();

}  // namespace dw
