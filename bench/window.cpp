// Frames of the desktop player in a real 1280x720 window: the shipped island and the stress scene.
// Each frame is timed to the end of the rasteriser's work (a finish after the swap), so the frame
// rate is what a player sees. Each runs at the render scale the player picks for the window
// (scale_pct:0, half size on a software rasteriser) and at full size (scale_pct:100). Needs a display: run under Xvfb with software GL, on two cores, as
//   xvfb-run -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2
//     taskset -c 0,1 build/bench/bench_window

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <time.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "bench/BenchScenes.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/input/InputState.h"
#include "platform/render/DesktopPlayer.h"
#include "platform/store/Store.h"

namespace dw {
namespace {

/// Frames of the scene `build` makes; `beforeFrame` (when given) is told each frame's number first.
double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void windowFrames(benchmark::State& state, const std::function<bool(Engine&)>& build,
                  const std::function<void(Engine&, int)>& beforeFrame = {}) {
  auto store = makeMemoryStore();
  Engine engine;
  engine.setStore(store.get());
  std::string error;
  auto player = openBenchPlayer(engine, false, error, float(state.range(0)) / 100.0f);
  if (!player) return state.SkipWithError(("no window: " + error).c_str());
  if (!build(engine)) return state.SkipWithError("the scene did not load");
  for (int i = 0; i < 20; ++i) player->step(1.0 / 55.0);  // warm up: first uploads, starts
  glFinish();
  int frame = 0;
  const double startCpu = processCpuSeconds();
  for (auto _ : state) {
    if (beforeFrame) beforeFrame(engine, frame++);
    player->step(1.0 / 55.0);
    glFinish();
  }
  // The CPU time of every thread, the rasteriser's included, per frame: what a frame costs in work,
  // which other load on a shared machine disturbs far less than the wall clock.
  state.counters["work_ms"] = (processCpuSeconds() - startCpu) * 1000.0 / double(std::max<int64_t>(state.iterations(), 1));
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["meshes"] = player->drawStats().meshInstances;
  state.counters["draws"] = player->drawStats().drawCalls;
  state.counters["casters"] = player->drawStats().shadowCasters;
  state.counters["render_scale"] = player->renderScale();
}

bool loadIsland(Engine& engine) {
  const auto scene = Resources::assetsRoot() / "scenes" / "island.json";
  return SceneLoader::loadFile(engine, scene.string()) != nullptr;
}

/// The island with the character standing on the start beach: only the sea and the idle pose move.
void BM_WindowIsland(benchmark::State& state) { windowFrames(state, loadIsland); }
BENCHMARK(BM_WindowIsland)
    ->ArgName("scale_pct")
    ->Arg(0)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(400);

/// The island while the character walks to and fro along the beach, the camera following: the
/// shadow map is redrawn every frame.
void BM_WindowIslandWalking(benchmark::State& state) {
  windowFrames(state, loadIsland, [](Engine& engine, int frame) {
    engine.service<InputState>().holdDirection({frame / 80 % 2 ? -1.0f : 1.0f, 0.0f});
  });
}
BENCHMARK(BM_WindowIslandWalking)
    ->ArgName("scale_pct")
    ->Arg(0)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(400);

/// A camera over nothing: the floor every frame pays for the clear, the swap into the window and the wait.
void BM_WindowEmpty(benchmark::State& state) {
  windowFrames(state, [](Engine& engine) {
    GameObject& camera = engine.createScene("Empty").createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.addComponent<Camera>();
    return true;
  });
}
BENCHMARK(BM_WindowEmpty)
    ->ArgName("scale_pct")
    ->Arg(0)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(400);

void BM_WindowStress2000(benchmark::State& state) { windowFrames(state, buildStressScene); }
BENCHMARK(BM_WindowStress2000)
    ->ArgName("scale_pct")
    ->Arg(0)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

}  // namespace
}  // namespace dw

BENCHMARK_MAIN();
