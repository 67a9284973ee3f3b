// driftwood play: parses the command line and hands over to the desktop library, loaded from beside
// the executable only now (see app/PlayOptions.h).

#include <dlfcn.h>

#include <filesystem>
#include <iostream>

#include "app/Commands.h"
#include "app/PlayOptions.h"

namespace dw {

namespace {

int play(const PlayOptions& o) {
  std::error_code ec;
  const std::filesystem::path library =
      std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / kDriftwoodDesktopLibrary;
  // Kept loaded until exit: the player's threads and the GL driver's exit handlers live in it.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::cerr << "driftwood play: cannot load the desktop player: " << dlerror() << "\n";
    return 1;
  }
  auto* entry = reinterpret_cast<decltype(&driftwoodPlay)>(dlsym(handle, "driftwoodPlay"));
  if (!entry) {
    std::cerr << "driftwood play: " << library.string() << " has no player: " << dlerror() << "\n";
    return 1;
  }
  return entry(o);
}

}  // namespace

void addPlayCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<PlayOptions>();
  CLI::App* cmd = app.add_subcommand("play", "Play the game in a window (default command)");
  cmd->add_option("--scene", options->scene, "Scene file or name under assets/scenes (default: boot, else sandbox)");
  cmd->add_option("--save", options->savePath, "Save file, or :memory: (default: the user's save file)");
  cmd->add_option("--seed", options->seed, "Seed of the random source")->capture_default_str();
  cmd->add_flag("--offscreen", options->offscreen, "Render through SDL's offscreen driver; no display needed");
  cmd->add_option("--screenshot", options->screenshot, "Write the last frame here (PNG) and exit");
  auto* frames = cmd->add_option("--frames", options->frames, "Frames to play at a fixed 1/55 s before exiting")
                     ->check(CLI::PositiveNumber);
  cmd->add_option("--input", options->inputFile, "Timed input script (JSON lines), as for `run`");
  cmd->add_flag("--autopilot", options->autopilot, "The autopilot plays the mission chain; any key, click or stick takes over");
  cmd->add_option("--size", options->size, "Window size in pixels, WIDTHxHEIGHT (default: 1280x720)");
  cmd->add_option("--render-scale", options->renderScale,
                  "Draw the world at this share of the window's width and height, from 0.25 to 1, and scale it up; "
                  "the widgets stay sharp (default: 0.5 in a window on a software rasteriser, else 1)");
  cmd->add_option("--record", options->recordFile, "Write the session's input here as an input script for `run --input`")
      ->check([](const std::string& path) { return path.empty() ? std::string("needs a file name") : std::string(); });
  cmd->add_option("--dump-scene", options->dumpSceneFile, "Write every object here at the end (JSON), as `run` does");
  cmd->add_option("--sdl-events", options->sdlEventsFile, "Window events to push at given frames (JSON lines)")
      ->needs(frames)
      ->group("");  // a test hook, kept out of the help
  cmd->callback([options, &exitCode] { exitCode = play(*options); });
}

int playWithDefaults() { return play(PlayOptions{}); }

}  // namespace dw
