// One headless frame of the shipped island in a fight: the player stands by the goblin camp with every
// enemy of the island (the camp's goblins and the mineshaft's skeletons, brought over) chasing it,
// while one more goblin falls as a ragdoll (ragdoll:1; ragdoll:0 is the chase alone). The enemies
// cannot die or strike here, so the chase never ends; the ragdoll is dropped again every second so one
// is always falling. Run with taskset -c 0,1 to match the reference machine.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/combat/Enemy.h"
#include "game/combat/HealthSystem.h"
#include "game/world/Player.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/store/Store.h"

namespace dw {
namespace {

constexpr double kFrameSeconds = 1.0 / 55.0;
constexpr int kRagdollFrames = 55;
const glm::vec3 kPlayerAt{24, 0.906f, 56};

struct Fight {
  std::unique_ptr<Store> store = makeMemoryStore();
  Engine engine;
  Player* player = nullptr;
  std::vector<Enemy*> chasers;
  Enemy* falling = nullptr;

  bool load() {
    engine.setStore(store.get());
    store->setString("PlayerPosition", R"({"x": 24, "y": 0.906, "z": 56})");
    const std::string scene = (Resources::assetsRoot() / "scenes" / "island.json").string();
    if (!SceneLoader::loadFile(engine, scene)) return false;
    GameObject* body = engine.find("Player");
    player = body ? body->getComponent<Player>() : nullptr;
    GameObject* mine = engine.activeScene().findPath("mineshaft1");  // inactive until entered
    const Template* goblin = TemplateLibrary::find("Enemies/Goblin", nullptr);
    if (!player || !mine || !goblin || !player->healthSystem) return false;
    player->healthSystem->maxHealth = player->healthSystem->currentHealth = 1e9f;
    GameObject* ragdoll = instantiate(*goblin, kPlayerAt + glm::vec3(12, 0, 0), glm::quat(1, 0, 0, 0));
    falling = ragdoll ? ragdoll->getComponent<Enemy>() : nullptr;
    if (!falling) return false;
    for (int i = 0; i < 3; ++i) engine.frame(kFrameSeconds);  // the continued game has started
    mine->setActive(true);  // after the start chose the island's area: its skeletons come to the camp
    for (int i = 0; i < 3; ++i) engine.frame(kFrameSeconds);  // every enemy has started
    for (Enemy* enemy : engine.findObjectsOfType<Enemy>()) {
      if (enemy == falling) continue;
      const float angle = float(chasers.size()) * 1.1f;
      enemy->transform().setPosition(kPlayerAt + 5.0f * glm::vec3(std::cos(angle), 0, std::sin(angle)));
      enemy->attackRange = 0;  // chases into the player and never stops to strike
      enemy->healthSystem->maxHealth = enemy->healthSystem->currentHealth = 1e9f;
      chasers.push_back(enemy);
    }
    falling->healthSystem->isDead = true;  // lies still but for its fall
    return chasers.size() >= 6;
  }

  void dropRagdoll() {
    falling->DisableRagdoll();
    falling->Respawn();
    falling->healthSystem->isDead = true;
    falling->target = &player->gameObject();
    falling->EnableRagdoll();
  }
};

void BM_FightFrame(benchmark::State& state) {
  Log::setStderr(false);
  Fight fight;
  if (!fight.load()) return state.SkipWithError("the island did not load with its enemies");
  if (state.range(0)) fight.dropRagdoll();
  for (int i = 0; i < 55; ++i) fight.engine.frame(kFrameSeconds);  // the chase under way
  int frames = 0;
  for (auto _ : state) {
    fight.engine.frame(kFrameSeconds);
    if (++frames % kRagdollFrames || !state.range(0)) continue;
    state.PauseTiming();
    fight.dropRagdoll();
    state.ResumeTiming();
  }
  int chasing = 0;
  for (Enemy* enemy : fight.chasers) chasing += enemy->targetAcquired;
  state.counters["chasing"] = chasing;
  state.counters["enemies"] = double(fight.chasers.size());
}
BENCHMARK(BM_FightFrame)->ArgName("ragdoll")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dw

BENCHMARK_MAIN();
