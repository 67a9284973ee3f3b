// One headless frame of the shipped island with the player standing on the start beach, alone and
// with pickups in flight to it: each pickup is launched like a hit's pickup (a kick, a hang in the
// air, the dart to the player and the landing transfer), and landed ones are replaced between frames
// so the count in flight stays put. Also the one-chop scenario (a run into the cove's palm, then 30 s
// of chopping) on a fresh SQLite save, frame by frame, with the time spent in the store; the "own"
// store figure leaves out time the thread waited for a CPU (see RunQueueWait.h). Run with
// taskset -c 0,1 to match the reference machine.

#include <benchmark/benchmark.h>

#include "bench/RunQueueWait.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "game/inventory/InventorySystem.h"
#include "game/world/CollectibleScript.h"
#include "game/world/Player.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/InputState.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"

namespace dw {
namespace {

constexpr double kFrameSeconds = 1.0 / 55.0;
constexpr float kLaunchForce = 200;

/// The island as a continued game at the start point, so the player takes input from the first frame.
struct Island {
  explicit Island(std::unique_ptr<Store> save = makeMemoryStore()) : store(std::move(save)) {}
  std::unique_ptr<Store> store;
  Engine engine;
  Player* player = nullptr;
  InventorySystem* source = nullptr;
  const Template* pickup = nullptr;
  std::vector<Ref<GameObject>> inFlight;

  bool load() {
    engine.setStore(store.get());
    store->setString("PlayerPosition", R"({"x": 27, "y": -0.4, "z": 118})");
    const std::string scene = (Resources::assetsRoot() / "scenes" / "island.json").string();
    if (!SceneLoader::loadFile(engine, scene)) return false;
    GameObject* body = engine.find("Player");
    player = body ? body->getComponent<Player>() : nullptr;
    pickup = TemplateLibrary::find("Collectibles/Collectible", nullptr);
    if (!player || !pickup) return false;
    // A stock that never runs dry, so every landing transfers.
    GameObject& crate = engine.activeScene().createObject("BenchStock");
    source = crate.addComponent<InventorySystem>();
    InventoryItemContainer wood;
    wood.item = player->getComponent<InventorySystem>()->containers.front().item;  // the player's wood
    wood.amount = 1 << 30;
    source->containers.push_back(wood);
    for (int i = 0; i < 10; ++i) engine.frame(kFrameSeconds);  // starts, first contacts
    return true;
  }

  /// Launches pickups a few metres around the player until `count` are in flight.
  void topUp(size_t count) {
    std::erase_if(inFlight, [](const Ref<GameObject>& p) { return !p; });
    Random& random = engine.random();
    const glm::vec3 at = player->transform().position();
    while (inFlight.size() < count) {
      GameObject* p = instantiate(*pickup);
      if (!p) return;
      p->transform().setPosition(at + glm::vec3(random.range(-3, 3), 1.0f, random.range(-3, 3)));
      if (auto* script = p->getComponent<CollectibleScript>()) script->init(player, source, 1, 0);
      if (auto* body = p->getComponent<Rigidbody>())
        body->addForce({random.range(-kLaunchForce, kLaunchForce), kLaunchForce * 1.5f,
                        random.range(-kLaunchForce, kLaunchForce)});
      inFlight.emplace_back(p);
    }
  }
};

void BM_IslandFrame(benchmark::State& state) {
  Log::setStderr(false);
  Island island;
  if (!island.load()) return state.SkipWithError("the island did not load");
  const size_t pickups = size_t(state.range(0));
  island.topUp(pickups);
  for (int i = 0; i < 55; ++i) {  // a second of launches and landings before measuring
    island.engine.frame(kFrameSeconds);
    island.topUp(pickups);
  }
  const int woodBefore = island.player->getComponent<InventorySystem>()->containers.front().amount;
  for (auto _ : state) {
    island.engine.frame(kFrameSeconds);
    if (pickups == 0) continue;
    state.PauseTiming();
    island.topUp(pickups);
    state.ResumeTiming();
  }
  const int landed = island.player->getComponent<InventorySystem>()->containers.front().amount - woodBefore;
  state.counters["landed/frame"] = double(landed) / double(state.iterations());
}
BENCHMARK(BM_IslandFrame)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

using BenchClock = std::chrono::steady_clock;

double microsecondsSince(BenchClock::time_point start) {
  return std::chrono::duration<double, std::micro>(BenchClock::now() - start).count();
}

/// Passes every call to a store and adds up the time spent in it, in all and less the time the thread
/// waited for a CPU meanwhile.
class TimedStore : public Store {
  template <class Call>
  auto timed(Call call) const {
    const long long waitedBefore = waited_.nanoseconds();
    const auto start = BenchClock::now();
    auto result = call();
    const double us = microsecondsSince(start);
    microseconds_ += us;
    ++calls_;
    ownMicroseconds_ += std::max(0.0, us - double(waited_.nanoseconds() - waitedBefore) / 1000.0);
    return result;
  }

public:
  explicit TimedStore(std::unique_ptr<Store> inner) : inner_(std::move(inner)) {}
  double takeMicroseconds() { return std::exchange(microseconds_, 0.0); }
  double takeOwnMicroseconds() { return std::exchange(ownMicroseconds_, 0.0); }
  int takeCalls() { return std::exchange(calls_, 0); }
  bool countsOwnTime() const { return waited_.available(); }

  bool hasKey(const std::string& key) const override { return timed([&] { return inner_->hasKey(key); }); }
  std::optional<StoreValue> get(const std::string& key) const override {
    return timed([&] { return inner_->get(key); });
  }
  bool set(const std::string& key, const StoreValue& value) override {
    return timed([&] { return inner_->set(key, value); });
  }
  void deleteKey(const std::string& key) override {
    timed([&] { return (inner_->deleteKey(key), 0); });
  }
  void deleteAll() override {
    timed([&] { return (inner_->deleteAll(), 0); });
  }
  std::vector<std::string> keys() const override { return timed([&] { return inner_->keys(); }); }

private:
  std::unique_ptr<Store> inner_;
  RunQueueWait waited_;
  mutable double microseconds_ = 0;
  mutable double ownMicroseconds_ = 0;
  mutable int calls_ = 0;
};

double percentile(std::vector<double> samples, double q) {
  if (samples.empty()) return 0;
  const auto nth = samples.begin() + std::ptrdiff_t(q * double(samples.size() - 1));
  std::nth_element(samples.begin(), nth, samples.end());
  return *nth;
}

/// The one-chop scenario frame by frame on a fresh save in the temp dir (TMPDIR): median and slowest
/// frame, and the most time one frame spent in the store, over every run.
void BM_IslandChopOnDisk(benchmark::State& state) {
  Log::setStderr(false);
  std::vector<double> frameUs, storeUs, storeOwnUs;
  std::vector<int> storeCalls;
  bool ownTime = false;
  for (auto _ : state) {
    state.PauseTiming();
    std::string folder = (std::filesystem::temp_directory_path() / "dw-bench-chop-XXXXXX").string();
    if (!mkdtemp(folder.data())) return state.SkipWithError("cannot make a folder in the temp dir");
    {
      auto save = openSqliteStore(folder + "/save.db");
      if (!save) return state.SkipWithError("cannot open a save in the temp dir");
      auto timed = std::make_unique<TimedStore>(std::move(save));
      TimedStore* store = timed.get();
      Island island(std::move(timed));
      if (!island.load()) return state.SkipWithError("the island did not load");
      store->takeMicroseconds();
      store->takeOwnMicroseconds();
      store->takeCalls();
      ownTime = store->countsOwnTime();
      state.ResumeTiming();
      // As island-one-chop.jsonl: run for 0.8 s from half a second in, then stand and chop.
      InputState& input = island.engine.service<InputState>();
      for (int frame = 0; frame < int(30 / kFrameSeconds); ++frame) {
        const double at = frame * kFrameSeconds;
        if (at >= 0.5 && at < 1.3) input.holdDirection({1, 0});
        else input.releaseDirection();
        const auto start = BenchClock::now();
        island.engine.frame(kFrameSeconds);
        frameUs.push_back(microsecondsSince(start));
        storeUs.push_back(store->takeMicroseconds());
        storeOwnUs.push_back(store->takeOwnMicroseconds());
        storeCalls.push_back(store->takeCalls());
      }
      state.PauseTiming();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    state.ResumeTiming();
  }
  state.counters["frame_median_us"] = percentile(frameUs, 0.5);
  state.counters["frame_p99_us"] = percentile(frameUs, 0.99);
  state.counters["frame_max_us"] = percentile(frameUs, 1.0);
  state.counters["store_max_us"] = percentile(storeUs, 1.0);
  if (ownTime && !storeOwnUs.empty()) {
    const auto slowest = std::max_element(storeOwnUs.begin(), storeOwnUs.end());
    state.counters["store_own_max_us"] = *slowest;
    // How many store calls that frame made: one slow call, or many ordinary ones.
    state.counters["store_own_max_calls"] = storeCalls[size_t(slowest - storeOwnUs.begin())];
  }
}
BENCHMARK(BM_IslandChopOnDisk)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dw

BENCHMARK_MAIN();
