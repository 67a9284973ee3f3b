// Formula costs: parsing once, then re-evaluating as variables change (the per-frame case).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/expr/Formula.h"

namespace {

constexpr const char* kFiveVariables =
    "clamp(base + level * perLevel, 0, cap) * (bonus > 0 ? 1.5 : 1) - armor / 2";

dw::Formula parseOrDie(const char* text) {
  auto formula = dw::Formula::parse(text);
  // Stops here because dereferencing an empty result would be undefined.
  if (!formula) std::abort();
  return std::move(*formula);
}

void BM_Parse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(dw::Formula::parse(kFiveVariables));
}
BENCHMARK(BM_Parse);

// The variables are set once, so every pass repeats the same inputs. The clamped part is 10 + 3 *
// 2.5 = 17.5, inside 0 to 50.
void BM_EvaluateFiveVariables(benchmark::State& state) {
  dw::Formula formula = parseOrDie(kFiveVariables);
  formula.set("base", 10);
  formula.set("level", 3);
  formula.set("perLevel", 2.5);
  formula.set("cap", 50);
  formula.set("armor", 4);
  for (auto _ : state) benchmark::DoNotOptimize(formula.evaluate());
}
BENCHMARK(BM_EvaluateFiveVariables);

// Unlike the benchmark above, this one gives level a new value before every evaluation, so the
// time covers one set plus one evaluation with a changed input.
void BM_SetAndEvaluateFiveVariables(benchmark::State& state) {
  dw::Formula formula = parseOrDie(kFiveVariables);
  double level = 0;
  for (auto _ : state) {
    level += 1;
    formula.set("level", level);
    benchmark::DoNotOptimize(formula.evaluate());
  }
}
BENCHMARK(BM_SetAndEvaluateFiveVariables);

}  // namespace

BENCHMARK_MAIN();
