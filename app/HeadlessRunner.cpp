#include "app/HeadlessRunner.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/Commands.h"
#include "app/InputPlayer.h"
#include "app/autopilot/Autopilot.h"
#include "app/RunClock.h"
#include "app/StoreText.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneDump.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/Store.h"
#include "platform/system/LaunchOptions.h"
#include "platform/system/SystemClock.h"
#include "platform/vendors/VendorServices.h"

namespace dw {

namespace {

constexpr int kInternalError = 1;
constexpr int kAutopilotStuck = 3;

int badInput(const std::string& message) {
  std::cerr << "driftwood run: " << message << "\n";
  return kExitBadInput;
}

/// {"key": {"type": ..., "value": ...}} in key order; floats in their shortest form, so 0.1f is 0.1.
Json storeAsJson(const Store& store) {
  Json out = Json::object();
  for (const std::string& key : store.keys()) {
    const auto value = store.get(key);
    if (!value) continue;
    Json v;
    if (auto* i = std::get_if<int>(&*value)) v = *i;
    else if (auto* s = std::get_if<std::string>(&*value)) v = *s;
    else if (std::isfinite(std::get<float>(*value))) v = Json::parse(storeValueText(*value));
    else v = storeValueText(*value);  // JSON has no NaN or infinity
    out[key] = Json{{"type", storeTypeName(*value)}, {"value", std::move(v)}};
  }
  return out;
}

/// Keeps a file sink on the log for the lifetime of the run.
class LogFileScope {
public:
  explicit LogFileScope(const std::string& path) {
    if (path.empty()) return;
    sink_ = std::make_shared<FileLogSink>(path);
    if (sink_->ok()) Log::addSink(sink_);
  }
  ~LogFileScope() {
    if (sink_ && sink_->ok()) Log::removeSink(sink_);
  }
  bool ok() const { return !sink_ || sink_->ok(); }

private:
  std::shared_ptr<FileLogSink> sink_;
};

}  // namespace

bool writeJson(const std::string& path, const Json& json) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << json.dump(2) << "\n";
  return bool(out.flush());
}

std::string defaultScenePath() {
  const std::filesystem::path scenes = Resources::assetsRoot() / "scenes";
  const std::filesystem::path boot = scenes / "boot.json";
  return (std::filesystem::is_regular_file(boot) ? boot : scenes / "sandbox.json").string();
}

int runHeadless(const RunOptions& o) {
  if (!(o.frameTime > 0)) return badInput("--frame-time must be above 0");
  if (o.frames < 0 && !(o.seconds >= 0)) return badInput("--seconds must be 0 or more");
  SystemClock::TimePoint pinnedClock;
  if (!o.clock.empty() && !parseUtcTimestamp(o.clock, pinnedClock))
    return badInput("--clock '" + o.clock + "' is not a UTC timestamp like 2026-12-23T10:00:00Z");

  LogFileScope logFile(o.logFile);
  if (!logFile.ok()) return badInput("cannot write the log file '" + o.logFile + "'");

  InputScript script;
  if (!InputScript::loadLogged(o.inputFile, script)) return kExitBadInput;

  // Read here first, so that a missing or malformed file stops the run as a bad input script does.
  if (!o.vendorsFile.empty()) {
    try {
      readJsonFile(o.vendorsFile);
    } catch (const LoadError& e) {
      logError(std::string("--vendors: ") + e.what());
      return kExitBadInput;
    }
  }

  const std::string savePath = o.savePath.empty() ? defaultSavePath() : o.savePath;
  std::unique_ptr<Store> store = openStore(savePath);
  if (!store) return badInput("cannot open the save file '" + savePath + "'");

  Engine engine(o.seed);
  engine.setStore(store.get());
  SystemClock& clock = engine.service<SystemClock>();
  if (!o.clock.empty()) clock.set(pinnedClock);
  LaunchOptions& launch = engine.service<LaunchOptions>();
  launch.vendorsFile = o.vendorsFile;
  launch.journalFile = o.journalFile;
  const RunClock& runClock = engine.service<RunClock>();
  // A given vendors file is applied now, so that its bad members are reported at the start of the run.
  if (!o.vendorsFile.empty()) engine.service<VendorServices>();
  InputPlayer& input = engine.service<InputPlayer>();
  input.play(std::move(script));
  if (o.autopilot) engine.service<Autopilot>().start(std::cout, true);

  // LoadErrors are logged (and so printed on stderr) by the loader with file, object and field.
  const std::string scene = SceneLoader::resolveScenePath(o.scene.empty() ? defaultScenePath() : o.scene);
  if (!SceneLoader::loadFile(engine, scene)) return kExitBadInput;
  logInfo("Running " + scene + " headless, seed " + std::to_string(o.seed) + ", " +
          (o.frames >= 0 ? std::to_string(o.frames) + " frames" : Json(o.seconds).dump() + " s"));

  // A timed run counts the run's clock, on which the input actions are due too.
  for (long frame = 0;; ++frame) {
    if (o.frames >= 0 ? frame >= o.frames : runClock.elapsed() >= o.seconds - 1e-9) break;
    engine.frame(o.frameTime);
    if (input.failed() || engine.sceneLoadFailed() || engine.quitRequested()) break;
  }
  if (input.failed()) {
    logError(input.error());
    return kExitBadInput;
  }
  if (engine.sceneLoadFailed()) return badInput("a scene failed to load during the run (see the log)");
  engine.notifyQuit();
  logInfo("Run ended after " + std::to_string(engine.time().frameCount()) + " frames, " +
          Json(engine.time().time()).dump() + " s of game time" + (engine.quitRequested() ? " (quit)" : ""));

  if (!o.dumpStoreFile.empty() && !writeJson(o.dumpStoreFile, storeAsJson(*store)))
    return badInput("cannot write '" + o.dumpStoreFile + "'");
  if (!o.dumpSceneFile.empty() && !writeJson(o.dumpSceneFile, dumpScene(engine)))
    return badInput("cannot write '" + o.dumpSceneFile + "'");
  // Play went on with the values that failed to commit; a last try, then the run says what was lost.
  if (store->unsavedCount() > 0 && !store->retryUnsaved()) {
    logError("Run ended with " + std::to_string(store->unsavedCount()) + " values not saved to " + savePath + ": " +
             store->unsavedReason());
    return kInternalError;
  }
  return o.autopilot && engine.service<Autopilot>().state() == Autopilot::State::Stuck ? kAutopilotStuck : 0;
}

}  // namespace dw
