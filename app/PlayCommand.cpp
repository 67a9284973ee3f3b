// driftwood play: the desktop player. A window (or SDL's offscreen driver) showing the default
// scene, driven by real frame times; `--screenshot` renders a fixed number of fixed-time frames.

#include <malloc.h>

#include <filesystem>
#include <iostream>
#include <vector>

#include "app/Commands.h"
#include "app/HeadlessRunner.h"
#include "app/InputPlayer.h"
#include "app/InputScript.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/DesktopPlayer.h"
#include "platform/store/Store.h"

namespace dw {

namespace {

/// What `play` is told on the command line.
struct PlayOptions {
  std::string scene;
  std::string savePath;
  uint64_t seed = 1;
  bool offscreen = false;
  std::string screenshot;
  long frames = -1;
  std::string inputFile;
  /// Window width and height in pixels.
  std::vector<int> window{1280, 720};
};

constexpr double kFixedFrameTime = 1.0 / 55.0;

int play(const PlayOptions& o) {
  // Mesa reallocates a large buffer every frame; keep it from going back to the system each time.
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);

  InputScript script;
  if (!InputScript::loadLogged(o.inputFile, script)) return 2;

  const std::string savePath = o.savePath.empty() ? defaultSavePath() : o.savePath;
  std::unique_ptr<Store> store = openStore(savePath);
  if (!store) {
    std::cerr << "driftwood play: cannot open the save file '" << savePath << "'\n";
    return 2;
  }
  Engine engine(o.seed);
  engine.setStore(store.get());

  PlayerOptions options;
  options.window.offscreen = o.offscreen;
  options.window.size = {o.window[0], o.window[1]};
  options.screenshotFolder = savePath == ":memory:" ? "." : std::filesystem::path(savePath).parent_path().string();
  WindowError error;
  // The window opens first, so that sounds played while the scene wakes reach the SDL device.
  std::unique_ptr<DesktopPlayer> player = DesktopPlayer::open(engine, options, error);
  if (!player) {
    if (error.noDisplay) {
      std::cerr << "driftwood play: no display (DISPLAY and WAYLAND_DISPLAY are unset: " << error.message
                << "); use `driftwood run` to play headless, or `driftwood play --offscreen`.\n";
      return 2;
    }
    std::cerr << "driftwood play: " << error.message << "\n";
    return 1;
  }

  InputPlayer& input = engine.service<InputPlayer>();
  input.play(std::move(script));
  const std::string scene = SceneLoader::resolveScenePath(o.scene.empty() ? defaultScenePath() : o.scene);
  if (!SceneLoader::loadFile(engine, scene)) return 2;
  logInfo("Playing " + scene);

  if (o.frames < 0 && o.screenshot.empty()) {
    player->run();
    return engine.sceneLoadFailed() ? 2 : 0;
  }
  // A fixed frame time makes the picture the same on every machine.
  const long frames = o.frames < 0 ? 1 : std::max(1L, o.frames);
  for (long i = 0; i < frames; ++i) {
    if (i == frames - 1 && !o.screenshot.empty()) player->requestScreenshot(o.screenshot);
    if (!player->step(kFixedFrameTime) || input.failed()) break;
  }
  engine.notifyQuit();
  if (input.failed()) {
    logError(input.error());
    return 2;
  }
  if (engine.sceneLoadFailed()) return 2;
  return o.screenshot.empty() || player->lastScreenshotSaved() ? 0 : 1;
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
  cmd->add_option("--frames", options->frames, "Frames to play at a fixed 1/55 s before exiting")
      ->check(CLI::PositiveNumber);
  cmd->add_option("--input", options->inputFile, "Timed input script (JSON lines), as for `run`");
  cmd->add_option("--window", options->window, "Window width and height in pixels")
      ->expected(2)
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  cmd->callback([options, &exitCode] { exitCode = play(*options); });
}

int playWithDefaults() { return play(PlayOptions{}); }

}  // namespace dw
