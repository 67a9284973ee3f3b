#pragma once
// Raw window events pushed into the desktop player at given frames, as if a person made them: how
// tests drive `driftwood play --offscreen` through the same SDL path as a real session.
//   {"frame": 3, "key": "W", "down": true}               an SDL scancode name
//   {"frame": 5, "mouse": "down", "at": [640, 300]}      "down", "move", "up"; window units, y down
//   {"frame": 6, "wheel": -1, "at": [640, 300]}
//   {"frame": 9, "window": "focus-lost"}                 "focus-gained", "minimized", "restored", "close"

#include <string>
#include <vector>

#include <SDL2/SDL.h>

namespace dw {

class SdlEventScript {
public:
  /// Reads the file; a LoadError names the file and line.
  static SdlEventScript load(const std::string& path);

  /// Pushes the events due at `frame` (counted from 1) onto SDL's queue, for the player's next step.
  void pushDue(long frame, Uint32 windowId);

private:
  struct Timed {
    long frame = 0;
    SDL_Event event{};
  };
  std::vector<Timed> events_;
  size_t next_ = 0;
};

}  // namespace dw
