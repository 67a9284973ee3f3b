// One headless frame of the shipped island with the player standing on the start beach, alone and
// with pickups in flight to it: each pickup is launched like a hit's pickup (a kick, a hang in the
// air, the dart to the player and the landing transfer), and landed ones are replaced between frames
// so the count in flight stays put. Run with taskset -c 0,1 to match the reference machine.

#include <benchmark/benchmark.h>

#include <memory>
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
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"

namespace dw {
namespace {

constexpr double kFrameSeconds = 1.0 / 55.0;
constexpr float kLaunchForce = 200;

/// The island as a continued game at the start point, so the player takes input from the first frame.
struct Island {
  std::unique_ptr<Store> store = makeMemoryStore();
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

}  // namespace
}  // namespace dw

BENCHMARK_MAIN();
