// The desktop part of `driftwood play`: a window (or SDL's offscreen driver) showing the default
// scene, driven by real frame times; `--screenshot` renders a fixed number of fixed-time frames.

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/HeadlessRunner.h"
#include "app/InputPlayer.h"
#include "app/InputScript.h"
#include "app/PlayOptions.h"
#include "app/autopilot/Autopilot.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/DesktopPlayer.h"
#include "platform/store/Store.h"

namespace dw {

namespace {

constexpr double kFixedFrameTime = 1.0 / 55.0;

/// Reads "WIDTHxHEIGHT"; false when the text is not two positive whole numbers.
bool parseSize(const std::string& text, glm::ivec2& size) {
  int w = 0, h = 0;
  char x = 0, rest = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w <= 0 || h <= 0) return false;
  size = {w, h};
  return true;
}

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
  if (!o.size.empty() && !parseSize(o.size, options.window.size)) {
    std::cerr << "driftwood play: --size '" << o.size << "' is not WIDTHxHEIGHT, e.g. 1280x720\n";
    return 2;
  }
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
  if (o.autopilot) engine.service<Autopilot>().start(std::cout, false);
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

}  // namespace dw

extern "C" int driftwoodPlay(const dw::PlayOptions& options) { return dw::play(options); }
