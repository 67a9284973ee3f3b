// Frame-loop costs: update dispatch against a plain virtual loop, routine resumes, scene loading,
// creating and removing objects in scenes of different sizes.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"

using namespace dw;

namespace {

struct Ticker : Component {
  int ticks = 0;
  void update() override { benchmark::DoNotOptimize(++ticks); }
  static void reflect(TypeBuilder& t) { t.field("ticks", &Ticker::ticks); }
};
DW_REGISTER_COMPONENT(Ticker);

struct Plain : Component {
  float a = 1;
  static void reflect(TypeBuilder& t) { t.field("a", &Plain::a); }
};
DW_REGISTER_COMPONENT(Plain);

constexpr int kObjects = 10000;

// The engine's update phase over 10,000 components (fixed steps off, so only update runs).
void BM_UpdateDispatch(benchmark::State& state) {
  Log::setStderr(false);
  Engine engine;
  engine.time().fixedDeltaTime = 0;
  Scene& scene = engine.createScene("bench");
  for (int i = 0; i < kObjects; ++i) scene.createObject("o").addComponent<Ticker>();
  engine.frame(0.02);
  for (auto _ : state) engine.frame(0.02);
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_UpdateDispatch);

// The baseline: the same components called through a plain loop of virtual calls.
void BM_PlainVirtualLoop(benchmark::State& state) {
  Log::setStderr(false);
  Engine engine;
  Scene& scene = engine.createScene("bench");
  std::vector<Component*> list;
  for (int i = 0; i < kObjects; ++i) list.push_back(scene.createObject("o").addComponent<Ticker>());
  for (auto _ : state)
    for (Component* c : list) c->update();
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PlainVirtualLoop);

struct Waiter : Component {};

Routine waitForever() {
  for (;;) co_await waitNextFrame();
}

// 10,000 routines each waiting one frame; per-item time is the cost of one resume.
void BM_RoutineResume(benchmark::State& state) {
  Log::setStderr(false);
  Engine engine;
  engine.time().fixedDeltaTime = 0;
  Waiter* w = engine.createScene("bench").createObject("w").addComponent<Waiter>();
  for (int i = 0; i < kObjects; ++i) w->startRoutine(waitForever());
  engine.frame(0.02);
  for (auto _ : state) engine.frame(0.02);
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_RoutineResume);

// Loading 10,000 objects with three components each from scene JSON.
void BM_SceneLoad(benchmark::State& state) {
  Log::setStderr(false);
  Json objects = Json::array();
  for (int i = 0; i < kObjects; ++i)
    objects.push_back(Json{{"name", "o" + std::to_string(i)},
                           {"position", {{"x", i}, {"y", 0}, {"z", 0}}},
                           {"components",
                            Json::array({Json{{"component", "Ticker"}, {"ticks", i}},
                                         Json{{"component", "Plain"}, {"a", 2.5}},
                                         Json{{"component", "Plain"}}})}});
  const std::string text = Json{{"objects", objects}}.dump();
  for (auto _ : state) {
    auto engine = std::make_unique<Engine>();
    SceneLoader::loadTextOrThrow(*engine, text, "bench.json");
    state.PauseTiming();  // teardown is not part of loading
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

// 100 objects (each with an updating and a still component) created and destroyed every frame in a
// scene of `range(0)` still objects, as roots and as children of a list in the middle of the scene;
// per-item time is the cost of one object's creation, first frame and removal. Fixed steps are off.
void BM_SpawnAndDestroy(benchmark::State& state, bool underList) {
  Log::setStderr(false);
  Engine engine;
  engine.time().fixedDeltaTime = 0;
  Scene& scene = engine.createScene("bench");
  const int background = int(state.range(0));
  GameObject* list = nullptr;
  for (int i = 0; i < background; ++i) {
    GameObject& o = scene.createObject("o");
    o.addComponent<Plain>();
    if (i == background / 2) list = &o;
  }
  constexpr int kSpawned = 100;
  std::vector<GameObject*> spawned(kSpawned);
  engine.frame(0.02);
  for (auto _ : state) {
    for (auto& o : spawned) {
      o = &scene.createObject("spawned", underList ? list : nullptr);
      o->addComponent<Ticker>();
      o->addComponent<Plain>();
    }
    engine.frame(0.02);
    for (GameObject* o : spawned) engine.destroy(o);
  }
  state.SetItemsProcessed(state.iterations() * kSpawned);
}
BENCHMARK_CAPTURE(BM_SpawnAndDestroy, roots, false)->Arg(100)->Arg(10000);
BENCHMARK_CAPTURE(BM_SpawnAndDestroy, underList, true)->Arg(100)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
