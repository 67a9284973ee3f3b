// The shipped island's mission chain on a new game: every objective waits for play (an objective
// whose related object answered "done" before anything happened, a site's empty delivery inventory
// say, would be skipped the moment it became current), and every objective points the guidance at
// something in the scene that a player can walk to.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <queue>
#include <vector>

#include "game/combat/Enemy.h"
#include "game/progression/MissionSystem.h"
#include "game/world/BiomeManager.h"
#include "game/world/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

TEST(IslandChainTest, NoObjectiveOfANewGameIsDoneBeforeItIsPlayed) {
  const auto island = Resources::assetsRoot() / "scenes" / "island.json";
  if (!std::filesystem::is_regular_file(island)) GTEST_SKIP() << "no island scene";
  HeadlessWorld world;
  ASSERT_TRUE(SceneLoader::loadFile(world.engine(), island.string()));
  world.stepFrames(2);
  GameObject* missions = world.engine().find("Missions");
  ASSERT_NE(missions, nullptr);
  MissionSystem* chain = missions->getComponent<MissionSystem>();
  ASSERT_NE(chain, nullptr);
  ASSERT_EQ(chain->objectives.size(), size_t(MissionSystem::kReportedObjectives));
  for (const MissionObjective& objective : chain->objectives) {
    MissionObjective probe = objective;  // checking a copy leaves the chain as it is
    EXPECT_FALSE(probe.check(world.engine())) << objective.uniqueId << " (" << objective.title << ")";
  }
}

/// The ground a player can walk in one area: cells of one unit whose ground is land, joined to their
/// neighbours where the step between them is one the character climbs, flooded from where the player
/// enters the area.
class WalkableGround {
public:
  static constexpr int kX0 = -45, kX1 = 210, kZ0 = -25, kZ1 = 160;
  static constexpr float kClimb = 0.75f;  // the hills' 1-in-2 slopes and the stone step, not a cliff

  WalkableGround(Engine& engine, glm::vec3 entry) {
    PhysicsWorld& physics = engine.service<PhysicsWorld>();
    const LayerMask ground = LayerMask(1u << Player::kLandLayer) | (1u << Player::kLakeLayer) | (1u << Player::kSeaLayer);
    for (int z = kZ0; z <= kZ1; ++z)
      for (int x = kX0; x <= kX1; ++x) {
        const auto hit = physics.raycast({float(x), 30.0f, float(z)}, {0, -1, 0}, 60, ground, false);
        height_.push_back(hit && hit->layer == Player::kLandLayer ? hit->point.y : NAN);
      }
    reached_.assign(height_.size(), false);
    std::queue<int> open;
    const int start = index(int(std::lround(entry.x)), int(std::lround(entry.z)));
    if (start < 0 || std::isnan(height_[size_t(start)])) return;
    reached_[size_t(start)] = true;
    open.push(start);
    while (!open.empty()) {
      const int at = open.front();
      open.pop();
      const int x = kX0 + at % width(), z = kZ0 + at / width();
      for (auto [dx, dz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int next = index(x + dx, z + dz);
        if (next < 0 || reached_[size_t(next)] || std::isnan(height_[size_t(next)])) continue;
        if (std::abs(height_[size_t(next)] - height_[size_t(at)]) > kClimb) continue;
        reached_[size_t(next)] = true;
        open.push(next);
      }
    }
  }
  /// Whether walkable ground joined to the entry lies within `reach` of `p`.
  bool near(glm::vec3 p, float reach = 3.0f) const {
    for (int z = int(std::floor(p.z - reach)); z <= int(std::ceil(p.z + reach)); ++z)
      for (int x = int(std::floor(p.x - reach)); x <= int(std::ceil(p.x + reach)); ++x) {
        const int i = index(x, z);
        if (i >= 0 && reached_[size_t(i)] && std::hypot(x - p.x, z - p.z) <= reach) return true;
      }
    return false;
  }

private:
  static int width() { return kX1 - kX0 + 1; }
  static int index(int x, int z) {
    if (x < kX0 || x > kX1 || z < kZ0 || z > kZ1) return -1;
    return (z - kZ0) * width() + (x - kX0);
  }
  std::vector<float> height_;
  std::vector<bool> reached_;
};

TEST(IslandChainTest, EveryObjectivePointsAtSomethingInTheSceneThatAPlayerCanWalkTo) {
  const auto island = Resources::assetsRoot() / "scenes" / "island.json";
  if (!std::filesystem::is_regular_file(island)) GTEST_SKIP() << "no island scene";
  HeadlessWorld world;
  ASSERT_TRUE(SceneLoader::loadFile(world.engine(), island.string()));
  world.stepFrames(2);
  const std::vector<MissionObjective> chain = world.engine().find("Missions")->getComponent<MissionSystem>()->objectives;
  ASSERT_TRUE(BiomeManager::instance);
  std::map<std::string, std::vector<std::pair<int, glm::vec3>>> targets;  // area -> (objective, where)
  for (size_t n = 0; n < chain.size(); ++n) {
    const MissionObjective& o = chain[n];
    // A kill objective without a target points at the nearest living enemy when it is checked.
    GameObject* target = o.cameraTarget ? o.cameraTarget.get()
                         : (o.relatedObject && o.relatedObject->getComponent<Enemy>()) ? o.relatedObject.get()
                                                                                        : nullptr;
    EXPECT_NE(target, nullptr) << "objective " << n + 1 << " \"" << o.title << "\" points at nothing";
    if (!target) continue;
    GameObject* root = target;
    while (root->parent()) root = root->parent();
    targets[root->name()].emplace_back(int(n + 1), target->transform().position());
  }
  // Each area is walked with its own ground switched on, from where the player stands when the area
  // comes on: the start beach, the mine's mouth in the hills, the door at the mine's far end.
  const std::map<std::string, std::pair<int, std::string>> entries = {
      {"island0", {BiomeManager::Island, ""}},
      {"mineshaft1", {BiomeManager::Mineshaft, "island0/Hills/MineEntrance"}},
      {"secondDungeon2", {BiomeManager::SecondDungeon, "mineshaft1/DungeonDoor"}}};
  for (auto& [area, where] : targets) {
    SCOPED_TRACE(area);
    const auto entry = entries.find(area);
    ASSERT_NE(entry, entries.end()) << "an objective points outside the island's areas";
    BiomeManager::instance->ChangeBiome(entry->second.first);
    world.stepFrames(1);
    glm::vec3 from = Player::kDefaultRespawn;
    if (!entry->second.second.empty()) {
      GameObject* gate = world.scene().findPath(entry->second.second);
      ASSERT_NE(gate, nullptr) << entry->second.second;
      from = gate->transform().position();
    }
    const WalkableGround ground(world.engine(), from);
    for (auto& [n, p] : where)
      EXPECT_TRUE(ground.near(p)) << "objective " << n << " \"" << chain[size_t(n - 1)].title << "\" points at ("
                                  << p.x << ", " << p.y << ", " << p.z << "), which no walk from the area's entry reaches";
  }
}

}  // namespace
}  // namespace dw
