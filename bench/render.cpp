// Frames of the desktop player at 1280x720 through SDL's offscreen driver: the shipped island (or
// the default scene) and a generated scene of 2,000 shapes. Simulation and render milliseconds are
// reported separately; frames per second counts whole frames, the rasteriser's work included (the
// player keeps at most two frames in flight, and the last ones are waited for before the clock stops).
// Run with LP_NUM_THREADS=2 taskset -c 0,1 to match the reference machine.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "bench/BenchScenes.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/log/Log.h"
#include "platform/render/DesktopPlayer.h"
#include "platform/store/Store.h"

namespace dw {
namespace {

// The first file that exists wins, so the sandbox is used only when there is no island. An empty
// result means neither was found.
std::string shippedScene() {
  const auto scenes = Resources::assetsRoot() / "scenes";
  for (const char* name : {"island.json", "sandbox.json"})
    if (std::filesystem::is_regular_file(scenes / name)) return (scenes / name).string();
  return {};
}

void playFrames(benchmark::State& state, const std::function<bool(Engine&)>& build) {
  auto store = makeMemoryStore();
  Engine engine;
  engine.setStore(store.get());
  std::string error;
  auto player = openBenchPlayer(engine, true, error);
  if (!player) return state.SkipWithError(error.c_str());
  if (!build(engine)) return state.SkipWithError("the scene did not load");
  for (int i = 0; i < 10; ++i) player->step(1.0 / 55.0);  // warm up: first uploads, starts
  player->window().finishFrames();

  double simulation = 0, render = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    player->step(1.0 / 55.0);
    simulation += player->times().simulation;
    render += player->times().render;
  }
  player->window().finishFrames();
  const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double n = double(state.iterations());
  state.counters["sim_ms"] = simulation / n;
  state.counters["render_ms"] = render / n;
  state.counters["fps"] = 1000.0 * n / wallMs;
  state.counters["meshes"] = player->drawStats().meshInstances;
  state.counters["draws"] = player->drawStats().drawCalls;
}

void BM_DefaultScene(benchmark::State& state) {
  playFrames(state, [](Engine& engine) {
    const std::string scene = shippedScene();
    // The empty check comes first so that a missing scene is reported as a failed load without
    // calling the loader.
    return !scene.empty() && SceneLoader::loadFile(engine, scene) != nullptr;
  });
}
// Wall time is measured because CPU time would by default cover only the main thread and miss work
// on render threads. The fixed 300 iterations make every run average the same number of frames.
BENCHMARK(BM_DefaultScene)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

// The scene is built in memory with no file to load, so the builder always reports success.
void BM_StressScene2000(benchmark::State& state) {
  playFrames(state, [](Engine& engine) {
    buildStressScene(engine);
    return true;
  });
}
BENCHMARK(BM_StressScene2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

}  // namespace
}  // namespace dw

BENCHMARK_MAIN();
