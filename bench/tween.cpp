// Tween runner cost per frame with many tweens running (the budget is 50 µs for 1,000).

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"

namespace {

/// An engine that has run one frame, so the tween phase sees a frame's delta time.
struct World {
  dw::Engine engine;
  dw::Scene& scene = engine.activeScene();
  World() { engine.frame(1.0 / 55.0); }
  void tweenPhase() { engine.service<dw::TweenRunner>().onPhase(dw::FramePhase::Tweens); }
};

// Plain floats through getter and setter, endless yoyo so none ends during the run.
void BM_UpdateFloatTweens(benchmark::State& state) {
  World world;
  std::vector<float> values(size_t(state.range(0)), 0.0f);
  for (float& v : values)
    dw::tween::to<float>(
        nullptr, [&v] { return v; }, [&v](const float& x) { v = x; }, 1.0f, 2.0f)
        .setLoops(-1, dw::LoopType::Yoyo);
  world.tweenPhase();
  for (auto _ : state) {
    world.tweenPhase();
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateFloatTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Transform tweens with targets (each checks its object is alive), mixed kinds and eases.
void BM_UpdateTransformTweens(benchmark::State& state) {
  World world;
  for (int i = 0; i < state.range(0); ++i) {
    dw::Transform& t = world.scene.createObject("Crate").transform();
    switch (i % 4) {
      case 0:
        dw::tween::move(t, {1, 2, 3}, 2).setEase(dw::Ease::InOutSine).setLoops(-1, dw::LoopType::Yoyo);
        break;
      case 1: dw::tween::scale(t, 2, 2).setEase(dw::Ease::OutBack).setLoops(-1); break;
      case 2: dw::tween::rotateLocal(t, {0, 180, 0}, 2).setEase(dw::Ease::OutElastic).setLoops(-1); break;
      case 3: dw::tween::shakeRotation(t, 2, glm::vec3(10)).setLoops(-1); break;
    }
  }
  world.tweenPhase();  // starts them all (reads start values), so the loop times running tweens only
  for (auto _ : state) world.tweenPhase();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateTransformTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
