#pragma once
// What `driftwood play` is told on the command line, and the entry point of the desktop part that plays
// it. The desktop part (window, GL, SDL audio) is a library of its own, loaded only when `play` runs,
// so the headless commands never load those libraries.

#include <cstdint>
#include <string>

namespace dw {

struct PlayOptions {
  std::string scene;
  std::string savePath;
  uint64_t seed = 1;
  bool offscreen = false;
  std::string screenshot;
  long frames = -1;
  std::string inputFile;
  /// Window size in pixels, "1280x720"; empty for the default.
  std::string size;
  /// Where the session's input is written as an input script for `driftwood run --input`.
  std::string recordFile;
  /// Where every object is written at the end (JSON), as `driftwood run --dump-scene` does.
  std::string dumpSceneFile;
  /// Raw window events pushed at given frames (app/desktop/SdlEventScript.h), for tests.
  std::string sdlEventsFile;
  /// The share of the window's width and height the world is drawn at (0.25 to 1); 0 lets the player choose.
  float renderScale = 0;
  /// The autopilot plays (app/autopilot); any press or stick movement by the person takes over.
  bool autopilot = false;
};

}  // namespace dw

/// The desktop library's entry point, found by this name: plays and returns the exit code.
extern "C" int driftwoodPlay(const dw::PlayOptions& options);
/// The desktop library's file name, beside the executable.
inline constexpr const char* kDriftwoodDesktopLibrary = "libdriftwood-desktop.so";
