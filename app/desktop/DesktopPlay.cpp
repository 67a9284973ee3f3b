// The desktop part of `driftwood play`: a window (or SDL's offscreen driver) showing the default
// scene, driven by real frame times; `--screenshot` renders a fixed number of fixed-time frames.

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "app/HeadlessRunner.h"
#include "app/InputPlayer.h"
#include "app/InputRecorder.h"
#include "app/InputScript.h"
#include "app/PlayOptions.h"
#include "app/autopilot/Autopilot.h"
#include "app/desktop/SdlEventScript.h"
#include "platform/assets/SceneDump.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/LoadContext.h"
#include "platform/log/Log.h"
#include "platform/render/DesktopPlayer.h"
#include "platform/store/Store.h"
#include "platform/system/SystemClock.h"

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

/// `word` as one shell word: quoted when it holds anything but letters, digits and /._-:+
std::string shellWord(const std::string& word) {
  if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-:+") ==
                           std::string::npos)
    return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

/// Starts `o.recordFile`'s recording: the wall clock is pinned to the start, a save that holds
/// anything is copied beside the script, and the header says how to replay it.
bool startRecording(Engine& engine, const PlayOptions& o, const std::string& scene, std::ofstream file) {
  SystemClock& clock = engine.service<SystemClock>();
  const auto start = std::chrono::floor<std::chrono::seconds>(clock.nowUtc());
  clock.set(start);
  std::string save = ":memory:";
  if (!engine.store().keys().empty()) {
    save = recordingSaveCopy(o.recordFile);
    std::error_code ec;
    for (const char* part : {"", "-wal", "-shm"}) std::filesystem::remove(save + part, ec);
    std::unique_ptr<Store> copy = openStore(save);
    bool copied = bool(copy);
    for (const std::string& key : engine.store().keys())
      if (copied)
        if (auto value = engine.store().get(key)) copied = copy->set(key, *value);
    if (!copied) {
      std::cerr << "driftwood play: cannot copy the save to '" << save << "' for the recording\n";
      return false;
    }
  }
  engine.service<InputRecorder>().start(
      std::move(file), o.recordFile,
      {"The input of a `driftwood play` session, frame by frame; replay it headless with",
       "driftwood run --scene " + shellWord(scene) + " --seed " + std::to_string(o.seed) + " --clock " + formatUtcTimestamp(start) +
           " --frame-time " + Json(kFixedFrameTime).dump() + " --save " + shellWord(save) + " --seconds 86400 --input " +
           shellWord(o.recordFile),
       save == ":memory:" ? "The session started on an empty save."
                          : "The save as the session found it is " + save + ": replay on a copy, as a run writes to its save.",
       "The last line quits where the session ended; a session cut short has none, so give --seconds."});
  return true;
}

/// A fixed frame time makes the picture the same on every machine.
bool fixedFrameSession(const PlayOptions& o) { return o.frames >= 0 || !o.screenshot.empty(); }

int playSession(Engine& engine, DesktopPlayer& player, const PlayOptions& o, std::optional<SdlEventScript>& events);

int play(const PlayOptions& o) {
  // Mesa reallocates a large buffer every frame; keep it from going back to the system each time.
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);

  InputScript script;
  if (!InputScript::loadLogged(o.inputFile, script)) return 2;

  const std::string savePath = o.savePath.empty() ? defaultSavePath() : o.savePath;
  std::ofstream recording;
  std::string recordError;
  if (!o.recordFile.empty() && !openRecording(o.recordFile, o.inputFile, savePath, recording, recordError)) {
    std::cerr << "driftwood play: " << recordError << "\n";
    return 2;
  }
  std::optional<SdlEventScript> events;
  if (!o.sdlEventsFile.empty()) {
    try {
      events = SdlEventScript::load(o.sdlEventsFile);
    } catch (const LoadError& e) {
      logError(e.what());
      return 2;
    }
  }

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
  if (o.renderScale != 0 && !validRenderScale(o.renderScale)) {
    std::cerr << "driftwood play: --render-scale " << o.renderScale << " is not from " << kMinRenderScale
              << " to 1 (the share of the window's width and height the world is drawn at)\n";
    return 2;
  }
  options.renderScale = o.renderScale;
  options.screenshotFolder = savePath == ":memory:" ? "." : std::filesystem::path(savePath).parent_path().string();
  InputPlayer& input = engine.service<InputPlayer>();
  input.play(std::move(script));
  if (o.autopilot) engine.service<Autopilot>().start(std::cout, false);
  const std::string scene = SceneLoader::resolveScenePath(o.scene.empty() ? defaultScenePath() : o.scene);
  const bool recorded = !o.recordFile.empty();
  if (recorded && !startRecording(engine, o, scene, std::move(recording))) return 2;
  // A session played in real time starts with a frame of no time.
  const double firstFrameTime = fixedFrameSession(o) || recorded ? kFixedFrameTime : 0;
  bool loaded = false;
  WindowError error;
  // The scene loads and its first frame runs while the window and GL open.
  std::unique_ptr<DesktopPlayer> player = DesktopPlayer::open(
      engine, options, error, [&] { return loaded = SceneLoader::loadFile(engine, scene) != nullptr; }, firstFrameTime);
  if (!player) {
    if (error.noDisplay) {
      std::cerr << "driftwood play: no display (DISPLAY and WAYLAND_DISPLAY are unset: " << error.message
                << "); use `driftwood run` to play headless, or `driftwood play --offscreen`.\n";
      return 2;
    }
    std::cerr << "driftwood play: " << error.message << "\n";
    return 1;
  }
  if (!loaded) return 2;
  logInfo("Playing " + scene + (recorded ? ", recording the input to " + o.recordFile : ""));
  const int exitCode = playSession(engine, *player, o, events);
  // The process ends right after: the window and GL go with it, not one by one.
  DesktopPlayer::leaveForExit(std::move(player));
  return exitCode;
}

/// Plays the opened session to its end; its exit code.
int playSession(Engine& engine, DesktopPlayer& player, const PlayOptions& o, std::optional<SdlEventScript>& events) {
  InputPlayer& input = engine.service<InputPlayer>();
  InputRecorder* recorder = engine.findService<InputRecorder>();
  const bool recorded = !o.recordFile.empty();
  const bool fixedFrames = fixedFrameSession(o);
  // Every ending closes the recording and writes the scene dump.
  const auto endSession = [&]() -> int {
    if (recorder) recorder->finish();
    if (!o.dumpSceneFile.empty() && !writeJson(o.dumpSceneFile, dumpScene(engine))) {
      std::cerr << "driftwood play: cannot write '" << o.dumpSceneFile << "'\n";
      return 2;
    }
    return recorder && recorder->failed() ? 1 : 0;
  };
  if (!fixedFrames) {
    // A recorded session advances a fixed time per frame, as a replay does.
    player.run(recorded ? kFixedFrameTime : 0);
    const int ended = endSession();
    return engine.sceneLoadFailed() ? 2 : ended;
  }
  const long frames = o.frames < 0 ? 1 : std::max(1L, o.frames);
  for (long i = 0; i < frames; ++i) {
    if (events) events->pushDue(i + 1, player.window().windowId());
    if (i == frames - 1 && !o.screenshot.empty()) player.requestScreenshot(o.screenshot);
    if (!player.step(kFixedFrameTime) || input.failed()) break;
  }
  engine.notifyQuit();
  if (const int ended = endSession()) return ended;
  if (input.failed()) {
    logError(input.error());
    return 2;
  }
  if (engine.sceneLoadFailed()) return 2;
  return o.screenshot.empty() || player.lastScreenshotSaved() ? 0 : 1;
}

}  // namespace

}  // namespace dw

extern "C" int driftwoodPlay(const dw::PlayOptions& options) { return dw::play(options); }
