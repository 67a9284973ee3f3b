// Latency of the SQLite store: a committed setInt and a getInt, one call at a time as the game makes them,
// opening and closing a save as a start-up does (its integrity check and write probe included), and the
// pause that starts a long log afresh.
// Each call is timed on its own so that the median and the tail (checkpoints) show, not just the mean.
// Beside the wall-clock figures, the "own_" ones leave out the time the thread waited for a CPU (see
// RunQueueWait.h): on a machine shared with other work, that wait is most of the tail.
// The store checkpoints on a thread of its own; writes here come back to back, far faster than play
// makes them, so checkpoints keep running beside them.

#include "platform/store/Store.h"

#include <benchmark/benchmark.h>

#include "bench/RunQueueWait.h"
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kKeys = 1000;

/// A store in a fresh folder under the temp dir (TMPDIR), removed afterwards.
class ScratchStore {
public:
  ScratchStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dw-bench-store-XXXXXX").string();
    if (mkdtemp(pattern.data())) {
      folder_ = pattern;
      store_ = dw::openSqliteStore(folder_ + "/save.db");
    }
  }
  ~ScratchStore() {
    store_.reset();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  dw::Store* get() const { return store_.get(); }

private:
  std::string folder_;
  std::unique_ptr<dw::Store> store_;
};

std::vector<std::string> makeKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; ++i) keys.push_back("InventoryItem_" + std::to_string(i) + "_Player");
  return keys;
}

/// Reports the median, the 99th and 99.9th percentiles and the slowest of the per-call samples, in
/// microseconds, each under `prefix`.
void reportPercentiles(benchmark::State& state, const std::string& prefix, std::vector<double>& samplesUs) {
  if (samplesUs.empty()) return;
  const auto at = [&](double q) {
    const auto nth = samplesUs.begin() + std::ptrdiff_t(q * double(samplesUs.size() - 1));
    std::nth_element(samplesUs.begin(), nth, samplesUs.end());
    return *nth;
  };
  state.counters[prefix + "median_us"] = at(0.5);
  state.counters[prefix + "p99_us"] = at(0.99);
  state.counters[prefix + "p999_us"] = at(0.999);
  state.counters[prefix + "max_us"] = at(1.0);
}

template <class Call>
void timeEachCall(benchmark::State& state, Call call) {
  std::vector<double> wallUs, ownUs;
  wallUs.reserve(1 << 20);
  ownUs.reserve(1 << 20);
  const dw::RunQueueWait waited;
  int i = 0;
  for (auto _ : state) {
    const long long waitedBefore = waited.nanoseconds();
    const auto start = std::chrono::steady_clock::now();
    call(i);
    const auto end = std::chrono::steady_clock::now();
    const double waitedUs = double(waited.nanoseconds() - waitedBefore) / 1000.0;
    const double us = std::chrono::duration<double, std::micro>(end - start).count();
    wallUs.push_back(us);
    ownUs.push_back(std::max(0.0, us - waitedUs));
    i = (i + 1) % kKeys;
  }
  reportPercentiles(state, "", wallUs);
  if (waited.available()) reportPercentiles(state, "own_", ownUs);
}

void BM_SqliteSetInt(benchmark::State& state) {
  ScratchStore scratch;
  dw::Store* store = scratch.get();
  if (!store) return state.SkipWithError("cannot open a store in the temp dir");
  const auto keys = makeKeys();
  int value = 0;
  timeEachCall(state, [&](int i) {
    if (!store->setInt(keys[size_t(i)], ++value)) state.SkipWithError("setInt failed");
  });
}
BENCHMARK(BM_SqliteSetInt)->MinTime(2.0);

void BM_SqliteGetInt(benchmark::State& state) {
  ScratchStore scratch;
  dw::Store* store = scratch.get();
  if (!store) return state.SkipWithError("cannot open a store in the temp dir");
  const auto keys = makeKeys();
  for (int i = 0; i < kKeys; ++i) store->setInt(keys[size_t(i)], i);
  int sum = 0;
  timeEachCall(state, [&](int i) { sum += store->getInt(keys[size_t(i)]); });
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SqliteGetInt)->MinTime(1.0);

/// A session on a save of `range(0)` values of about 40 bytes each: opening it, as the game does at
/// start-up, then `range(1)` writes (a start-up and exit of the game makes about eight) and the close.
void BM_SqliteOpen(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "dw-bench-open-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return state.SkipWithError("cannot make a folder in the temp dir");
  const std::string path = pattern + "/save.db";
  {
    auto store = dw::openSqliteStore(path);
    for (int i = 0; i < state.range(0); ++i)
      store->setString("InventoryItem_" + std::to_string(i) + "_Player", std::string(24, 'v'));
  }
  int session = 0;
  for (auto _ : state) {
    auto store = dw::openSqliteStore(path);
    for (int i = 0; i < state.range(1); ++i) store->setInt("SessionValue_" + std::to_string(i), ++session);
  }
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
}
BENCHMARK(BM_SqliteOpen)
    ->ArgNames({"values", "writes"})
    ->Args({1000, 0})
    ->Args({1000, 8})
    ->Args({20000, 0})
    ->Unit(benchmark::kMillisecond);

/// What a pause costs when the log has grown past the point where it starts afresh: `range(0)` writes
/// of a session, then the pause that copies the log into the file and empties it.
void BM_SqlitePauseStartsTheLogAfresh(benchmark::State& state) {
  ScratchStore scratch;
  dw::Store* store = scratch.get();
  if (!store) return state.SkipWithError("cannot open a store in the temp dir");
  const auto keys = makeKeys();
  int value = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < state.range(0); ++i) store->setInt(keys[size_t(i % kKeys)], ++value);
    state.ResumeTiming();
    store->settle();
  }
}
BENCHMARK(BM_SqlitePauseStartsTheLogAfresh)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
