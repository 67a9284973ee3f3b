#pragma once
// A headless engine for tests: in-memory store, captured log, fixed frame time.

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/Store.h"

namespace dw {

class HeadlessWorld {
public:
  explicit HeadlessWorld(uint64_t seed = 1);
  ~HeadlessWorld();

  Engine& engine() { return *engine_; }
  Store& store() { return *store_; }
  CaptureLogSink& log() { return capture_.sink(); }
  Scene& scene() { return engine_->activeScene(); }

  void stepFrames(int frames) { engine_->runFrames(frames, frameSeconds); }
  void runFor(double gameSeconds) { engine_->runFor(gameSeconds, frameSeconds); }
  /// Steps frames until `done` holds, at most `realSeconds` of real time; returns whether it holds.
  template <class F>
  bool stepUntil(F done, double realSeconds = 60) {
    const double until = engine_->time().unscaledTime() + realSeconds;
    while (!done() && engine_->time().unscaledTime() < until) stepFrames(1);
    return done();
  }
  /// Loads a scene from inline JSON text (as a file named `name`); returns false with the error logged.
  bool loadScene(const std::string& json, const std::string& name = "inline.json");

  double frameSeconds = 1.0 / 55.0;

private:
  ScopedLogCapture capture_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace dw
