// Goblins and skeletons built from the shipped templates: noticing the player, chasing, the pace of
// their blows, knockback, the ragdoll, the death sequence and the return to their post.

#include "game/combat/Enemy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "game/combat/EnemySpawner.h"
#include "game/combat/HealthSystem.h"
#include "game/inventory/InventorySystem.h"
#include "game/progression/MissionSystem.h"
#include "game/world/CollectibleSpawner.h"
#include "game/world/RespawnHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"
#include "support/Expect.h"
#include "support/GameHooks.h"
#include "support/HeadlessWorld.h"
#include "support/PlayerScene.h"

namespace dw {
namespace {

using testing::GameHooks;
using Json = nlohmann::ordered_json;

/// Flat land (layer 11, top at 0), the "Hero" on the "Player" layer with its health, and what the
/// test adds.
Json arena(const glm::vec3& hero, Json extra = Json::array()) {
  Json objects = Json::array();
  objects.push_back({{"name", "RespawnHandlers"}});
  objects.push_back({{"name", "Ground"},
                     {"layer", "Land"},
                     {"position", vec(0, -0.5f, 0)},
                     {"components", {{{"component", "BoxCollider"}, {"size", vec(200, 1, 200)}}}}});
  objects.push_back({{"name", "Hero"},
                     {"tag", "Player"},
                     {"layer", "Player"},
                     {"position", vec(hero)},
                     {"components",
                      {{{"component", "HealthSystem"}, {"maxHealth", 100}},
                       {{"component", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.5f}},
                       {{"component", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}}}});
  for (auto& o : extra) objects.push_back(o);
  return {{"name", "Arena"},
          {"layers", {{"4", "Sea"}, {"8", "Player"}, {"11", "Land"}, {"13", "Enemies"}, {"18", "Pickups"}}},
          {"objects", objects}};
}

std::string lastLine(HeadlessWorld& world) {
  return world.log().lines().empty() ? "no log" : world.log().lines().back().message;
}

Json enemyAt(const std::string& name, const std::string& type, const glm::vec3& at, float yaw = 0) {
  return {{"template", "Enemies/" + type}, {"name", name}, {"position", vec(at)},
          {"rotation", vec(0, yaw, 0)}};
}

/// A headless world holding one arena.
struct ArenaWorld {
  void load(const Json& scene) {
    hooks = &GameHooks::install(world.engine());
    ASSERT_TRUE(world.loadScene(scene.dump(), "arena.json")) << lastLine(world);
    hero = world.engine().find("Hero");
    world.stepFrames(1);
  }
  Enemy& enemy(const std::string& name) { return *world.engine().find(name)->getComponent<Enemy>(); }
  HealthSystem& heroHealth() { return *hero->getComponent<HealthSystem>(); }
  glm::vec3 position(const std::string& name) { return world.engine().find(name)->transform().position(); }

  HeadlessWorld world;
  GameHooks* hooks = nullptr;
  GameObject* hero = nullptr;
};

class EnemyTest : public ::testing::Test, protected ArenaWorld {};

// The goblin notices within acquisitionRange − 3 = 6 of its volume's centre; the hero's volume has a
// radius of 0.5, so its centre is noticed up to 6.5 away, although the chase itself reaches 9.
TEST(EnemyDetectionTest, NoticesThePlayerOnlyWithinThreeUnitsLessThanItsRange) {
  struct Case {
    float distance;
    bool noticed;
  };
  for (const Case c : {Case{6.3f, true}, Case{6.7f, false}, Case{8.5f, false}}) {
    SCOPED_TRACE("hero at " + std::to_string(c.distance));
    ArenaWorld a;
    a.load(arena({0, 0, c.distance}, Json::array({enemyAt("Goblin", "Goblin", {0, 0, 0})})));
    ASSERT_EQ(a.enemy("Goblin").acquisitionRange, 9);
    a.world.runFor(1.0);
    Enemy& goblin = a.enemy("Goblin");
    EXPECT_EQ(goblin.targetAcquired, c.noticed);
    EXPECT_EQ(bool(goblin.target), c.noticed);
    EXPECT_EQ(a.position("Goblin").z > 1.0f, c.noticed) << "a noticed hero is chased by the walking clip";
  }
}

TEST_F(EnemyTest, BlowsComeNoCloserThanTheAttackSpeedAndLandOnlyWithinReach) {
  load(arena({0, 0, 1.0f}, Json::array({enemyAt("Goblin", "Goblin", {0, 0, 0})})));
  Enemy& goblin = enemy("Goblin");
  std::vector<float> attacks;
  std::vector<float> health;
  for (int frame = 0; frame < 55 * 8; ++frame) {
    world.stepFrames(1);
    if (attacks.empty() ? goblin.lastAttackTime > 0 : goblin.lastAttackTime != attacks.back())
      attacks.push_back(goblin.lastAttackTime);
    if (health.empty() || heroHealth().currentHealth != health.back()) health.push_back(heroHealth().currentHealth);
  }
  ASSERT_GE(attacks.size(), 4u);
  for (size_t i = 1; i < attacks.size(); ++i)
    EXPECT_GE(attacks[i] - attacks[i - 1], goblin.attackSpeed - 1e-4f) << "attack " << i;
  ASSERT_GE(health.size(), 4u);
  EXPECT_FLOAT_EQ(health[0] - health[1], goblin.attackDamage) << "each blow lands at the clip's impact";

  // The hero steps out of reach between the swing and its impact: the blow misses.
  world.stepUntil([&] { return goblin.onCooldown; });
  const float before = heroHealth().currentHealth;
  hero->transform().setPosition({0, 0, goblin.attackRange + 1.5f});
  world.runFor(0.6);
  EXPECT_EQ(heroHealth().currentHealth, before);
}

TEST_F(EnemyTest, AKnockbackSlidesBackOnFifteenStepsThenTheFullPowerReturns) {
  load(arena({0, 0, 30}, Json::array({enemyAt("Goblin", "Goblin", {0, 0, 0})})));
  Enemy& goblin = enemy("Goblin");
  goblin.Knockback();
  std::vector<float> slides;
  float z = goblin.transform().position().z;
  for (int step = 0; step < 20 && (step == 0 || goblin.beingKnockedBack); ++step) {
    goblin.fixedUpdate();
    const float now = goblin.transform().position().z;
    slides.push_back(z - now);
    z = now;
  }
  ASSERT_EQ(slides.size(), 15u);
  for (size_t i = 0; i < slides.size(); ++i)
    EXPECT_NEAR(slides[i], (6.0f - 0.4f * float(i)) * 0.02f, 1e-4f) << "step " << i << " backwards along forward";
  EXPECT_FALSE(goblin.beingKnockedBack);
  EXPECT_FLOAT_EQ(goblin.knockBackPower, Enemy::kKnockBackPower);
  EXPECT_NEAR(goblin.transform().position().y, 0, 1e-3f) << "kept on the ground by the probe";
}

TEST_F(EnemyTest, TheRagdollFallsWithEveryLimbHeldByItsJoint) {
  load(arena({0, 0, 2}, Json::array({enemyAt("Skeleton", "Skeleton", {0, 0, 0})})));
  Enemy& skeleton = enemy("Skeleton");
  skeleton.target = hero;
  GameObject& hips = skeleton.hipsRB->gameObject();
  const glm::vec3 hipsBefore = hips.transform().position();
  skeleton.EnableRagdoll();
  EXPECT_FALSE(skeleton.objectsToHide.front()->activeSelf()) << "the sword goes while dead";
  world.runFor(2.0);

  const auto joints = skeleton.gameObject().getComponentsInChildren<ConeTwistJoint>(true);
  ASSERT_EQ(joints.size(), 5u) << "head, arms and legs";
  for (ConeTwistJoint* joint : joints) {
    SCOPED_TRACE(joint->gameObject().name());
    EXPECT_TRUE(joint->isLinked());
    EXPECT_LT(glm::distance(joint->worldAnchor(), joint->worldConnectedAnchor()), 0.05f);
    EXPECT_LT(glm::distance(joint->transform().position(), hips.transform().position()), 1.0f);
  }
  EXPECT_LT(hips.transform().position().y, hipsBefore.y - 0.4f) << "it fell";
  EXPECT_LT(hips.transform().position().z, hipsBefore.z - 0.3f) << "pushed away from the hero";
  EXPECT_GT(hips.transform().position().y, -0.1f) << "on the ground, not through it";

  // Standing again at the post: every piece back in its pose, the sword shown.
  skeleton.DisableRagdoll();
  skeleton.Respawn();
  world.stepFrames(2);
  expectNear(hips.transform().localPosition(), {0, 1.05f, 0}, 1e-3f, "hips back in the pose");
  EXPECT_TRUE(skeleton.hipsRB->isKinematic());
  EXPECT_TRUE(skeleton.objectsToHide.front()->activeSelf());
}

TEST_F(EnemyTest, ADeathCountsDropsTheLootAtOnceFallsSinksAndComesBackToThePost) {
  load(arena({0, 0, 3}, Json::array({enemyAt("Goblin", "Goblin", {0, 0, 0}, 30)})));
  Enemy& goblin = enemy("Goblin");
  HealthSystem& health = *goblin.healthSystem;
  health.respawnTime = 5;
  world.runFor(0.5);
  ASSERT_TRUE(goblin.target) << "the hero was noticed";
  goblin.target = hero;
  const glm::vec3 post = goblin.spawnPoint;
  hooks->clear();

  health.TakeDamage(health.maxHealth, false);
  EXPECT_TRUE(health.isDead);
  EXPECT_EQ(hooks->quests, (std::vector<testing::QuestReport>{{"GoblinDefeat", 1, true}}));
  EXPECT_FALSE(goblin.hipsRB->isKinematic()) << "the ragdoll is on";
  ASSERT_EQ(world.engine().findObjectsOfType<CollectibleSpawner>().size(), 1u) << "the loot left at the lethal hit";
  health.TakeDamage(health.maxHealth, false);
  EXPECT_EQ(hooks->quests.size(), 1u) << "a second lethal hit is ignored";

  world.runFor(3.1);
  EXPECT_TRUE(goblin.hipsRB->isKinematic()) << "the ragdoll is off after 3 s";
  EXPECT_LT(goblin.transform().position().y, 0.0f) << "and the body sinks";
  world.runFor(3.0);
  EXPECT_NEAR(goblin.transform().position().y, -1.5f, 1e-3f) << "sunk 1.5 over 3 s";
  ASSERT_EQ(world.engine().findObjectsOfType<RespawnHandler>().size(), 1u);
  EXPECT_EQ(world.engine().findObjectsOfType<RespawnHandler>()[0]->gameObject().parent()->name(), "RespawnHandlers");

  hero->transform().setPosition({0, 0, 30});  // out of sight, so nothing draws it from its post
  world.runFor(5.2);
  EXPECT_FALSE(health.isDead);
  EXPECT_EQ(health.currentHealth, health.maxHealth);
  expectNear(goblin.transform().position(), post, 0.05f, "back at its post");
  EXPECT_TRUE(goblin.objectsToHide.front()->activeSelf()) << "the club is back";
  EXPECT_EQ(goblin.inventorySystem->containers.front().amount, 1) << "the loot stock is full again";
}

// Land up to z = 3, sea beyond, both with their top at 0: the goblin walks to the shore, splashes
// once as it goes in and wades on at SWIM_SPEED, pulled half of the way each step.
TEST_F(EnemyTest, EnteringTheWaterSplashesOnceAndTheGoblinWades) {
  Json sea = {{"name", "Water"},
              {"layer", "Sea"},
              {"position", vec(0, -0.5f, 53)},
              {"components", {{{"component", "BoxCollider"}, {"size", vec(200, 1, 100)}}}}};
  Json scene = arena({0, 0, 6.2f}, Json::array({enemyAt("Goblin", "Goblin", {0, 0, 0}), sea}));
  scene["objects"][1]["position"] = vec(0, -0.5f, -47);
  scene["objects"][1]["components"][0]["size"] = vec(200, 1, 100);
  load(scene);
  Enemy& goblin = enemy("Goblin");
  auto splashes = [&] {
    int n = 0;
    for (auto* o : world.engine().findAllWithTag("Untagged")) n += o->name().rfind("EnemySplash", 0) == 0;
    return n;
  };
  ASSERT_TRUE(world.stepUntil([&] { return !goblin.onGround; }, 5)) << "it reached the water";
  EXPECT_EQ(splashes(), 0) << "the splash follows 0.08 s later";
  world.runFor(0.1);
  EXPECT_EQ(splashes(), 1);
  const glm::vec3 before = goblin.transform().position();
  world.runFor(0.5);
  EXPECT_EQ(splashes(), 1) << "staying in the water splashes no more";
  const float perStep = (goblin.transform().position().z - before.z) / 25.0f;
  EXPECT_NEAR(perStep, Enemy::SWIM_SPEED * 0.5f, 0.004f) << "wading, not walking";
}

TEST_F(EnemyTest, EnemiesStandStillWhileThePlayerIsDead) {
  load(arena({0, 0, 4}, Json::array({enemyAt("Goblin", "Goblin", {0, 0, 0})})));
  world.runFor(0.3);
  ASSERT_TRUE(enemy("Goblin").targetAcquired);
  heroHealth().isDead = true;
  const glm::vec3 at = position("Goblin");
  world.runFor(2.0);
  expectNear(position("Goblin"), at, 1e-4f, "frozen");
  heroHealth().isDead = false;
  world.runFor(1.0);
  EXPECT_GT(glm::distance(position("Goblin"), at), 0.5f) << "the chase goes on";
}

TEST_F(EnemyTest, AKillObjectivePointsAtTheNearestLivingEnemyAndCountsTheKills) {
  Json chain = {{"name", "Missions"},
                {"components",
                 {{{"component", "MissionSystem"},
                   {"objectives", {{{"title", "Defeat 2 goblins"}, {"relatedObject", "Far"}, {"amount", 2}}}}}}}};
  Json player = testing::playerObject({.position = {0, 0, 0}, .stacks = {"Tooth"}});
  Json scene = arena({50, 0, 50}, Json::array({enemyAt("Near", "Goblin", {0, 0, 8}), enemyAt("Far", "Goblin", {0, 0, 20}),
                                                player, chain}));
  world.store().setString("PlayerPosition", R"({"x": 0, "y": 0, "z": 0})");
  hooks = &GameHooks::install(world.engine());
  ASSERT_TRUE(world.loadScene(scene.dump(), "arena.json")) << lastLine(world);
  world.stepFrames(2);
  MissionSystem& missions = *world.engine().findObjectOfType<MissionSystem>();
  ASSERT_NE(missions.currentObjective(), nullptr);
  EXPECT_EQ(missions.currentObjective()->cameraTarget.get(), world.engine().find("Near"));

  enemy("Near").healthSystem->TakeDamage(1000, false);
  ASSERT_NE(missions.currentObjective(), nullptr);
  EXPECT_EQ(missions.currentObjective()->counter, 1);
  EXPECT_EQ(missions.currentObjective()->cameraTarget.get(), world.engine().find("Far")) << "the living one";
  enemy("Far").healthSystem->TakeDamage(1000, false);
  EXPECT_EQ(missions.currentObjective(), nullptr) << "two kills complete it";
}

TEST(EnemySpawnerTest, PlacesOneEnemyAtOneOfItsPointsUnderItsParent) {
  HeadlessWorld world;
  Json spawner = {{"name", "Camp"},
                  {"children",
                   {{{"name", "Post"},
                     {"components", {{{"component", "EnemySpawner"}, {"enemyType", "Skeleton"},
                                      {"skeletonPrefab", "Enemies/Skeleton"}, {"respawnTime", 33}}}},
                     {"children", {{{"name", "A"}, {"position", vec(5, 0, 0)}},
                                   {{"name", "B"}, {"position", vec(-5, 0, 0)}}}}}}}};
  ASSERT_TRUE(world.loadScene(arena({40, 0, 40}, Json::array({spawner})).dump(), "spawn.json")) << lastLine(world);
  world.stepFrames(1);
  auto* post = world.engine().find("Camp/Post")->getComponent<EnemySpawner>();
  GameObject* placed = post->spawned();
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->parent(), world.engine().find("Camp"));
  EXPECT_EQ(placed->getComponent<Enemy>()->enemyType, Enemy::EnemyType::Skeleton);
  EXPECT_EQ(placed->getComponent<HealthSystem>()->respawnTime, 33);
  EXPECT_NEAR(std::abs(placed->transform().position().x), 5.0f, 1e-4f);
  EXPECT_EQ(post->spawnPoints.size(), 2u);
  EXPECT_EQ(world.engine().findObjectsOfType<Enemy>().size(), 1u) << "one enemy per post";
}

}  // namespace
}  // namespace dw
