// Start-up: the wall time from starting the driftwood executable to its exit after one frame of the
// island (the default scene, through the boot scene), headless (`run --frames 1`) and in the offscreen
// player (`play --offscreen --frames 1`), on a save file of its own that the first run creates. Everything
// a player waits for is in it: loading the libraries, opening the save, the scene and its assets, the
// first frame, and the exit. Run with LP_NUM_THREADS=2 taskset -c 12,13 to measure on two cores.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

/// Runs the executable with `args`, its output discarded; its exit code, or -1 when it could not run.
int runDriftwood(const std::vector<std::string>& args) {
  std::vector<std::string> words{DRIFTWOOD_BIN};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, DRIFTWOOD_BIN, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void startUp(benchmark::State& state, std::vector<std::string> args) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("driftwood-bench-startup-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  args.insert(args.end(), {"--save", (dir / "save.db").string()});
  // The first start creates the save and warms the file cache, as an installed game's starts find them.
  int exitCode = runDriftwood(args);
  for (auto _ : state)
    if (exitCode == 0) exitCode = runDriftwood(args);
  std::filesystem::remove_all(dir);
  if (exitCode != 0) state.SkipWithError(("driftwood exited with " + std::to_string(exitCode)).c_str());
}

void BM_StartUpHeadlessOneFrame(benchmark::State& state) { startUp(state, {"run", "--frames", "1"}); }
// One start an iteration; the median of the repetitions is the figure to read.
BENCHMARK(BM_StartUpHeadlessOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(11)
    ->ReportAggregatesOnly(true);

void BM_StartUpOffscreenPlayerOneFrame(benchmark::State& state) {
  startUp(state, {"play", "--offscreen", "--frames", "1"});
}
BENCHMARK(BM_StartUpOffscreenPlayerOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->Repetitions(11)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
