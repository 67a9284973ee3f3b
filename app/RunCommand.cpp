// driftwood run: plays a scene headless from a timed input script.

#include "app/Commands.h"
#include "app/HeadlessRunner.h"

namespace dw {

namespace {
/// An autopilot run's bound when none is given: 60 game-minutes.
constexpr double kAutopilotSeconds = 3600;
}  // namespace

void addRunCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<RunOptions>();
  CLI::App* run = app.add_subcommand("run", "Play a scene headless with a fixed frame time");
  run->add_option("--scene", options->scene, "Scene file or name under assets/scenes (default: boot, else sandbox)");
  run->add_option("--save", options->savePath, "Save file, or :memory: (default: the user's save file)");
  run->add_option("--seed", options->seed, "Seed of the random source")->capture_default_str();
  auto* seconds = run->add_option("--seconds", options->seconds, "Seconds to run: game time, real time while game time is frozen")
                      ->check(CLI::NonNegativeNumber)
                      ->capture_default_str();
  run->add_option("--frames", options->frames, "Frames to run instead of seconds")
      ->check(CLI::NonNegativeNumber)
      ->excludes(seconds);
  run->add_option("--frame-time", options->frameTime, "Real seconds each frame advances")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  run->add_option("--clock", options->clock, "Pin the wall clock at a UTC time, e.g. 2026-12-23T10:00:00Z");
  run->add_option("--input", options->inputFile, "Timed input script (JSON lines)");
  run->add_flag("--autopilot", options->autopilot,
                "Play the mission chain through the stick and buttons until it is done or stuck (then exit 3); "
                "runs 3600 s unless --seconds or --frames says otherwise. An --input script plays the person: "
                "its first stick movement takes over");
  run->add_option("--dump-store", options->dumpStoreFile, "Write every store value here at the end (JSON)");
  run->add_option("--dump-scene", options->dumpSceneFile, "Write every object here at the end (JSON)");
  run->add_option("--log", options->logFile, "Write every log line here");
  run->add_option("--vendors", options->vendorsFile, "Vendor sandbox configuration (JSON)");
  run->add_option("--journal", options->journalFile, "Where the vendor sandboxes journal their calls (JSON lines)");
  run->callback([options, seconds, &exitCode] {
    if (options->autopilot && seconds->count() == 0) options->seconds = kAutopilotSeconds;
    exitCode = runHeadless(*options);
  });
}

}  // namespace dw
