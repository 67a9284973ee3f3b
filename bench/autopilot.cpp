// The whole mission chain played by the autopilot from a new game, headless, as `driftwood run
// --autopilot --seed 7` on a fresh save: wall time per run, the objectives done, and the game time the
// chain took. Too long for the test suite, which plays a shortened chain; run with taskset -c 0,1 to
// match the reference machine.

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

struct Played {
  int objectives = 0;
  double chainSeconds = -1;  // the game time at which the chain was done; −1 when it was not
};

Played playTheChain(const std::filesystem::path& save) {
  // Both parts of the command are ours: the executable's build path and a scratch file.
  const std::string command = std::string("'") + DRIFTWOOD_BIN + "' run --autopilot --seed 7 --save '" +
                              save.string() + "' 2>/dev/null";
  Played played;
  FILE* out = popen(command.c_str(), "r");
  if (!out) return played;
  const std::regex objective(R"(^objective \d+ ".*" done at)");
  const std::regex done(R"(^autopilot: the chain is done at ([0-9.]+) s)");
  char line[4096];
  while (fgets(line, sizeof line, out)) {
    std::cmatch match;
    if (std::regex_search(line, objective)) ++played.objectives;
    if (std::regex_search(line, match, done)) played.chainSeconds = std::stod(match[1].str());
  }
  pclose(out);
  return played;
}

void BM_AutopilotWholeChain(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "driftwood-bench-autopilot";
  Played played;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    state.ResumeTiming();
    played = playTheChain(dir / "save.db");
  }
  std::filesystem::remove_all(dir);
  if (played.chainSeconds < 0) state.SkipWithError("the autopilot did not finish the chain");
  state.counters["objectives"] = played.objectives;
  state.counters["chain_game_minutes"] = played.chainSeconds / 60;
}
BENCHMARK(BM_AutopilotWholeChain)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
