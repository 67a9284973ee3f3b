// Frames of the desktop player in a real 1280x720 window: the shipped island and the stress scene.
// Each frame is timed to the end of the rasteriser's work (a finish after the swap), so the frame
// rate is what a player sees. Needs a display: run under Xvfb with software GL, on two cores, as
//   xvfb-run -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2
//     taskset -c 0,1 build/bench/bench_window

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <filesystem>
#include <functional>

#include "bench/BenchScenes.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/render/DesktopPlayer.h"
#include "platform/store/Store.h"

namespace dw {
namespace {

void windowFrames(benchmark::State& state, const std::function<bool(Engine&)>& build) {
  auto store = makeMemoryStore();
  Engine engine;
  engine.setStore(store.get());
  std::string error;
  auto player = openBenchPlayer(engine, false, error);
  if (!player) return state.SkipWithError(("no window: " + error).c_str());
  if (!build(engine)) return state.SkipWithError("the scene did not load");
  for (int i = 0; i < 20; ++i) player->step(1.0 / 55.0);  // warm up: first uploads, starts
  glFinish();
  for (auto _ : state) {
    player->step(1.0 / 55.0);
    glFinish();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["meshes"] = player->drawStats().meshInstances;
  state.counters["draws"] = player->drawStats().drawCalls;
}

void BM_WindowIsland(benchmark::State& state) {
  windowFrames(state, [](Engine& engine) {
    const auto scene = Resources::assetsRoot() / "scenes" / "island.json";
    return SceneLoader::loadFile(engine, scene.string()) != nullptr;
  });
}
BENCHMARK(BM_WindowIsland)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(400);

void BM_WindowStress2000(benchmark::State& state) { windowFrames(state, buildStressScene); }
BENCHMARK(BM_WindowStress2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

}  // namespace
}  // namespace dw

BENCHMARK_MAIN();
