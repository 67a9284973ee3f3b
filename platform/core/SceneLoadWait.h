#pragma once
// Waits for scene loads in routines:
//
//   Routine WorkMenu::collectOnce() {
//     co_await waitFirstSceneLoaded(engine());
//     collectEntries();
//   }

#include <cstdint>

#include "platform/core/Engine.h"

namespace dw {

namespace routine_detail {
/// Goes on at once when the engine has loaded more than `seen` scenes, else in the first frame after.
struct SceneLoadAwaiter {
  Engine& engine;
  uint64_t seen;
  bool await_ready() const noexcept { return engine.scenesLoaded() > seen; }
  void await_suspend(Routine::Handle h) {
    RoutineState& s = stateOf(h);
    s.scheduler->waitCondition(s, [&e = engine, seen = seen] { return e.scenesLoaded() > seen; });
  }
  void await_resume() const noexcept {}
};
}  // namespace routine_detail

/// Goes on once the engine has loaded its first scene: at once if it has, else in the frame after.
inline auto waitFirstSceneLoaded(Engine& engine) { return routine_detail::SceneLoadAwaiter{engine, 0}; }

/// Goes on once a scene load that finishes after this call is done (in the frame after it).
inline auto waitNextSceneLoaded(Engine& engine) {
  return routine_detail::SceneLoadAwaiter{engine, engine.scenesLoaded()};
}

}  // namespace dw
