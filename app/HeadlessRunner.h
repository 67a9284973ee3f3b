#pragma once
// The headless runner: plays a scene with a fixed frame time, an optional input script, and writes
// dumps of the store and the scene at the end.

#include <cstdint>
#include <string>

#include "platform/core/JsonText.h"

namespace dw {

/// Everything a headless run is told on the command line; empty strings mean "not given".
struct RunOptions {
  std::string scene;     // empty: defaultScenePath()
  std::string savePath;  // empty: the user's save file; ":memory:" keeps nothing
  uint64_t seed = 1;
  double seconds = 10;   // on the run's clock (RunClock), unless frames >= 0
  long frames = -1;
  double frameTime = 1.0 / 55.0;
  std::string clock;     // a UTC timestamp that pins the wall clock
  std::string inputFile;
  std::string dumpStoreFile;
  std::string dumpSceneFile;
  std::string logFile;
  std::string vendorsFile;
  std::string journalFile;
  /// Play with the autopilot (app/autopilot): the run ends when the chain is done or it is stuck.
  bool autopilot = false;
};

/// `scenes/boot.json` if the game ships one, else `scenes/sandbox.json`.
std::string defaultScenePath();

/// Writes `json` pretty-printed, as the dumps are; false if the file cannot be written.
bool writeJson(const std::string& path, const Json& json);

/// Runs and returns the exit code: 0 done, 2 bad arguments, scene or input, 1 internal error, 3 the
/// autopilot got stuck.
int runHeadless(const RunOptions& options);

}  // namespace dw
