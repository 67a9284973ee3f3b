// The character's actions: swings started by the volumes it stands in, the hit that its clips land,
// the tools, buffs, the icon above it, the pickaxe pickup, and the volumes that open trade windows
// and the advert chest's offer.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "game/combat/HealthSystem.h"
#include "game/inventory/InventorySystem.h"
#include "game/inventory/InventoryUtil.h"
#include "game/nodes/NodesTesting.h"
#include "game/production/Skill.h"
#include "game/production/UpgradeSystem.h"
#include "game/world/Breakable.h"
#include "game/world/Chest.h"
#include "game/world/Crate.h"
#include "game/world/FollowCamera.h"
#include "game/world/InteractableBase.h"
#include "game/world/Player.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/RecordingHapticsBackend.h"
#include "platform/input/Joystick.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"
#include "platform/system/SystemClock.h"
#include "sdk/KilnTestWorld.h"
#include "support/GameHooks.h"
#include "support/HeadlessWorld.h"
#include "support/PlayerScene.h"

namespace dw::testing_actions {
namespace {

using testing_nodes::node;

/// An inventory with one saved stack of `item`.
Json stockOf(const std::string& item, int amount) {
  return {{"component", "InventorySystem"},
          {"containers", Json::array({{{"uniqueId", item + "Held"}, {"item", item}, {"amount", amount}, {"fullAmount", amount}}})}};
}

// The helpers place objects on these layers and load() builds the player's masks from the same
// constants as 1 << layer. The two must agree, or the hit would not find its targets.
constexpr int kInteractables = 12, kEnemies = 13, kBreakables = 14, kChests = 15, kCrates = 17;
// Small against the 50 health of enemyAt, so one blow leaves 43 and a second blow would show as
// 36.
constexpr float kDamage = 7;

/// A trigger volume with a tag, on a layer, at a position, with extra components.
Json volume(const std::string& name, const std::string& tag, int layer, glm::vec3 at,
            Json components = Json::array()) {
  // The list is taken by value, so adding the collider does not change the caller's. The radius of
  // 0.5 is what the distances used in the tests are based on.
  components.push_back({{"component", "CapsuleCollider"}, {"isTrigger", true}, {"radius", 0.5}});
  return {{"name", name}, {"tag", tag}, {"layer", layer}, {"position", vec(at.x, at.y, at.z)}, {"components", components}};
}

/// A tree or rock of `pieces` at `at`, on the interactables layer.
Json nodeAt(const std::string& name, const std::string& kind, glm::vec3 at, int pieces = 4) {
  // A kind other than InteractableTree yields stone. The layer and position are added afterwards
  // to what node() returns.
  Json n = node(name, kind, pieces, 2, 30, kind == "InteractableTree" ? "Items/Wood" : "Items/Stone");
  n["layer"] = kInteractables;
  n["position"] = vec(at.x, at.y, at.z);
  return n;
}

Json enemyAt(const std::string& name, glm::vec3 at) {
  return volume(name, "Enemy", kEnemies, at, Json::array({{{"component", "HealthSystem"}, {"maxHealth", 50}}}));
}

class PlayerActionsTest : public ::testing::Test {
protected:
  /// A continued game with the player at the origin, its tools at these levels, and `objects`.
  void load(const std::vector<Json>& objects, int pickaxeLevel = 1, Json extraScene = Json::object()) {
    // The order of the stacks fixes the indices that playerUnits takes: 0 wood, 1 stone, 2 gold, 3
    // scroll. The trigger sphere of radius 0.7 is the wider of the two volumes given here; the
    // child's has 0.5.
    const Json body = testing::playerObject(
        {.layer = 8,
         .steered = true,
         .stacks = {"Wood", "Stone", "Gold", "Scroll"},
         .components =
             Json::array({{{"component", "HealthSystem"}, {"maxHealth", 100}},
                          {{"component", "Animator"}, {"controller", "Animation/Player"}},
                          {{"component", "SphereCollider"}, {"isTrigger", true}, {"center", vec(0, 0.6f, 0)}, {"radius", 0.7}}}),
         .fields = {{"axe", "Player/Axe"},
                    {"pickaxe", "Player/Pickaxe"},
                    {"insufficientInventoryIcon", "Player/Insufficient/Icon"},
                    {"pickaxeIcon", "Icons/Stone"},
                    {"powerupEffect", "PowerUp"},
                    {"attackDamage", kDamage},
                    {"maskInteractables", 1 << kInteractables},
                    {"maskEnemies", 1 << kEnemies},
                    {"maskBreakables", 1 << kBreakables},
                    {"maskChests", 1 << kChests},
                    {"maskCrates", 1 << kCrates}},
         .children = Json::array(
             {// A second volume of the character's, as pickups want: the character still
              // enters and leaves each volume once.
              {{"name", "PickupVolume"},
               {"tag", "PlayerCollider"},
               {"layer", 8},
               {"components", Json::array({{{"component", "SphereCollider"}, {"isTrigger", true},
                                            {"center", vec(0, 0.5f, 0)}, {"radius", 0.5}}})}},
              tool("Axe", "AxeLevel", 1),
              tool("Pickaxe", "PickaxeLevel", pickaxeLevel),
              {{"name", "Insufficient"},
               {"children", Json::array({{{"name", "Icon"},
                                          {"components", Json::array({{{"component", "SpriteRenderer"}}})}}})}}})});
    // The objects that the player's fields and the camera refer to by name have to be in the same
    // scene, so these come along with each load, ahead of the test's own objects.
    Json all = Json::array(
        {body,
         {{"name", "RespawnHandlers"}},
         {{"name", "Camera"}, {"components", Json::array({{{"component", "FollowCamera"}, {"followTransform", "Player"}}})}},
         {{"name", "Stick"}, {"components", Json::array({{{"component", "Joystick"}}})}}});
    for (auto& o : objects) all.push_back(o);
    for (auto& o : extraScene.value("objects", Json::array())) all.push_back(o);
    // Must be in the store before the scene loads, since the player takes its starting point from
    // it; the tests place their volumes relative to the origin.
    world.store().setString("PlayerPosition", R"({"x": 0, "y": 0, "z": 0})");
    Json scene = {{"name", "Actions"},
                  {"templates", {{"Decal", {{"name", "Decal"}}}, {"PowerUp", {{"name", "PowerUp"}}}}},
                  {"objects", all}};
    ASSERT_TRUE(world.loadScene(scene.dump(), "actions.json"));
    // Both pointers are borrowed from the scene and are good only while it stays loaded. A test
    // must call load() before it uses them.
    player = world.engine().find("Player")->getComponent<Player>();
    animator = player->animator.get();
    world.frameSeconds = 0.02;  // one physics step per frame
  }
  static Json tool(const char* name, const char* uniqueId, int level) {
    return testing::toolObject(name, uniqueId, level, Json::array({{{"name", "Trail"}, {"active", false}}}));
  }

  // The path must name an object of the loaded scene, because the result is dereferenced without a
  // check. The helpers below likewise expect the component they ask for.
  GameObject& object(const std::string& path) { return *world.scene().findPath(path); }
  int pieces(const std::string& path) { return object(path).getComponent<InteractableBase>()->piecesRemaining; }
  float health(const std::string& path) { return object(path).getComponent<HealthSystem>()->currentHealth; }
  GameObject& iconFrame() { return object("Player/Insufficient"); }
  /// The state of the animator's layer of swings.
  std::string action() { return animator->currentStateName(animator->getLayerIndex("Actions")); }
  int playerUnits(size_t index) { return player->getComponent<InventorySystem>()->containers[index].amount; }

  HeadlessWorld world;
  // Installed on the world's engine, so world has to be declared before it, and the references to
  // its lists after it.
  testing::GameHooks& hooks = testing::GameHooks::install(world.engine());
  Player* player = nullptr;
  Animator* animator = nullptr;
  const std::vector<std::string>& panels = hooks.panels;
  const std::vector<FloatingTextRequest>& texts = hooks.floatingTexts;
};

TEST_F(PlayerActionsTest, StandingAtATreeSwingsAtTheCooldownsPaceAndEachSwingCutsOnePiece) {
  load({nodeAt("Tree", "InteractableTree", {0.5f, 0, 0}, 10)});
  // Swings start every 0.65 s; the chop clip lands its hit 0.3 s in.
  const std::vector<std::pair<double, int>> expected = {{0.2, 10}, {0.5, 9}, {1.2, 8}, {1.8, 7}, {2.5, 6}};
  // The table holds times since the start while runFor takes a duration, so each round runs only
  // the difference: from 0.5 to 1.2 it runs 0.7 s. Swings near 0, 0.65, 1.3 and 1.95 hit near 0.3,
  // 0.95, 1.6 and 2.25, which gives 9, 8, 7 and 6 pieces at the later checks.
  double elapsed = 0;
  for (auto [at, remaining] : expected) {
    world.runFor(at - elapsed);
    elapsed = at;
    EXPECT_EQ(pieces("Tree"), remaining) << "at " << at << " s";
  }
  EXPECT_TRUE(object("Player/Axe").activeSelf());
  EXPECT_FALSE(object("Player/Pickaxe").activeSelf());
  // Taken away after the fourth hit and before the swing due near 2.6 s, so the extra second for
  // the pickups adds no fifth hit.
  object("Tree").transform().setPosition({30, 0, 0});
  world.runFor(1.0);  // the last pickups land
  EXPECT_EQ(playerUnits(0), 4 * 2) << "two units a hit at axe level 1";
  // What the player gained is missing from the tree: 20 units at the start less 8 leaves 12.
  EXPECT_EQ(object("Tree").getComponent<InventorySystem>()->containers.front().amount, 10 * 2 - 4 * 2);
}

TEST_F(PlayerActionsTest, TheCharacterKeepsWalkingWhileItSwings) {
  load({nodeAt("Tree", "InteractableTree", {0.5f, 0, 0}, 10)});
  world.stepFrames(2);
  // The stick is pushed while the tree is still in reach, so both the walk and the chop have a
  // reason to play.
  object("Stick").getComponent<Joystick>()->setAxes(0, 0.4f);
  world.runFor(0.2);
  EXPECT_EQ(action(), "Chop");
  EXPECT_EQ(animator->currentStateName(), "Walk");
}

// One row for each tag that starts a swing. The cooldown is in seconds, and pickaxeInHand false
// means that the axe is shown instead.
struct SwingCase {
  const char* tag;
  int layer;
  float cooldown;
  const char* state;
  bool pickaxeInHand;
};

class SwingKinds : public PlayerActionsTest, public ::testing::WithParamInterface<SwingCase> {};

// Uses bare volumes with no tree, enemy or chest behind them, so the tag alone has to choose the
// swing, the tool and the cooldown.
TEST_P(SwingKinds, EachTagStartsItsSwingWithItsToolAndCooldown) {
  const SwingCase& c = GetParam();
  load({volume("Volume", c.tag, c.layer, {0.5f, 0, 0})});
  world.stepFrames(3);
  ASSERT_TRUE(player->onCooldown);
  EXPECT_EQ(action(), c.state);
  EXPECT_EQ(object("Player/Pickaxe").activeSelf(), c.pickaxeInHand);
  EXPECT_EQ(object("Player/Axe").activeSelf(), !c.pickaxeInHand);
  object("Volume").setActive(false);  // out of the volume: no further swing restarts the cooldown
  // The swing began somewhere in the three frames above, that is within 0.06 s. The first check
  // comes 0.04 s short of the full cooldown and the second 0.06 s past it, so both hold wherever
  // in those frames it began.
  world.runFor(c.cooldown - 0.1);
  EXPECT_TRUE(player->onCooldown);
  world.runFor(0.1);
  EXPECT_FALSE(player->onCooldown);
}

// The tag names each case in the test's output, so the tags must stay unique and free of
// characters that a test name does not allow.
INSTANTIATE_TEST_SUITE_P(Tags, SwingKinds,
                         ::testing::Values(SwingCase{"Tree", kInteractables, 0.65f, "Chop", false},
                                           SwingCase{"Mine", kInteractables, 0.7f, "Mine", true},
                                           SwingCase{"Enemy", kEnemies, 0.75f, "Attack", false},
                                           SwingCase{"Breakable", kBreakables, 0.75f, "Attack", false},
                                           SwingCase{"Container", kChests, 0.75f, "Attack", false}),
                         [](const auto& info) { return std::string(info.param.tag); });

// Two reasons for not swinging, one after the other in the same scene: first a living character in
// a volume without a meaningful tag, then a dead one beside a real tree.
TEST_F(PlayerActionsTest, AnUntaggedVolumeOrADeadCharacterStartsNoSwing) {
  load({volume("Plain", "Untagged", 0, {0.5f, 0, 0}), nodeAt("Tree", "InteractableTree", {30, 0, 0})});
  world.runFor(1);
  EXPECT_FALSE(player->onCooldown);
  object("Tree").transform().setPosition({0.5f, 0, 0});
  // Set before the next frame runs, so the character is already dead when the tree's arrival is
  // noticed.
  player->healthSystem->isDead = true;
  world.runFor(1);
  EXPECT_FALSE(player->onCooldown);
  EXPECT_EQ(pieces("Tree"), 4);
}

// The tree starts the chop, but the blow goes to the enemy in reach and the tree is spared.
TEST_F(PlayerActionsTest, AnEnemyWithinReachTakesTheBlowEvenDuringAChop) {
  load({nodeAt("Tree", "InteractableTree", {0.5f, 0, 0}), enemyAt("Goblin", {0, 0, 1.0f})});
  // Long enough for the hit of the first swing, near 0.3 s, and too short for that of a second.
  world.runFor(0.5);
  EXPECT_EQ(health("Goblin"), 50 - kDamage);
  EXPECT_EQ(pieces("Tree"), 4);
}

// Tree and rock share the interactables layer, and the hit serves both instead of stopping at the
// first: each goes from 4 pieces to 3.
TEST_F(PlayerActionsTest, OneSwingHitsATreeAndARockBothWithinReach) {
  load({nodeAt("Tree", "InteractableTree", {0.6f, 0, 0}), nodeAt("Rock", "InteractableMine", {-0.6f, 0, 0})});
  world.runFor(0.5);
  EXPECT_EQ(pieces("Tree"), 3);
  EXPECT_EQ(pieces("Rock"), 3);
}

TEST_F(PlayerActionsTest, AHitThatFindsNothingDoesNothing) {
  load({nodeAt("Tree", "InteractableTree", {5, 0, 0}), enemyAt("Goblin", {0, 0, -5})});
  // Called directly, as no volume is near enough to start a swing. The masks then match nothing
  // within reach, which must be harmless.
  player->Hit();
  world.stepFrames(1);
  EXPECT_EQ(pieces("Tree"), 4);
  EXPECT_EQ(health("Goblin"), 50);
}

struct DispatchCase {
  const char* name;
  std::vector<Json> targets;
  /// What each target shows afterwards, in the order of `targets` (see `taken`).
  std::vector<std::string> after;
};

class HitDispatch : public PlayerActionsTest, public ::testing::WithParamInterface<DispatchCase> {
protected:
  /// What one target took: a breakable or door its hit count and how the first piece went
  /// ("whole" pushed, "halves" split, "still" untouched); a chest or crate the hits it counted.
  std::string taken(const std::string& name) {
    GameObject& o = object(name);
    if (auto* b = o.getComponent<BreakableBase>()) {
      const auto* piece = object(name + "/P0").getComponent<Rigidbody>();
      const auto* half = object(name + "/P0/Half").getComponent<Rigidbody>();
      const char* how = !piece->isKinematic() ? "whole" : half->useGravity() ? "halves" : "still";
      return name + " hit " + std::to_string(b->hitCount) + " " + how;
    }
    if (auto* chest = o.getComponent<Chest>()) return name + " took " + std::to_string(Chest::HITS_TO_OPEN - chest->hitsRemaining);
    if (auto* crate = o.getComponent<Crate>()) return name + " took " + std::to_string(Crate::HITS_TO_OPEN - crate->hitsRemaining);
    return name + " ?";
  }
};

TEST_P(HitDispatch, BreakablesDoorsChestsAndCratesGetTheirOperation) {
  load(GetParam().targets);
  world.stepFrames(2);  // chests and crates wait a frame at start
  player->onCooldown = true;  // no swing of its own: only the hit below lands
  player->Hit();
  std::vector<std::string> after;
  for (const Json& t : GetParam().targets) after.push_back(taken(t["name"].get<std::string>()));
  EXPECT_EQ(after, GetParam().after);
}

/// A kinematic piece with a first child ("Half") that has its own kinematic body and an idle collider.
Json piece(const std::string& name) {
  auto body = [](const std::string& n, Json children) {
    return Json{{"name", n},
                {"components", Json::array({{{"component", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}})},
                {"children", children}};
  };
  Json collider = {{"name", "Collider"},
                   {"components", Json::array({{{"component", "SphereCollider"}, {"enabled", false}, {"radius", 0.1}}})}};
  return body(name, Json::array({body("Half", Json::array({collider})), body("Other", Json::array())}));
}

Json target(const std::string& name, int layer, const std::string& type, bool is2To1 = false) {
  Json component = {{"component", type}};
  Json t;
  if (type == "Chest" || type == "Crate") {
    component["uniqueId"] = name + "Opened";
    t = volume(name, "Container", layer, {0.5f, 0, 0}, Json::array({stockOf("Items/Gold", 5), component}));
  } else {
    component["uniqueId"] = name + "Broken";
    component["breakablePieces"] = Json::array({name + "/P0", name + "/P1"});
    if (type == "Breakable") component["is2To1"] = is2To1;
    t = volume(name, "Breakable", layer, {0.5f, 0, 0}, Json::array({component}));
    t["children"] = Json::array({piece("P0"), piece("P1")});
  }
  return t;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HitDispatch,
    ::testing::Values(
        DispatchCase{"Barricade", {target("Barricade", kBreakables, "Breakable")}, {"Barricade hit 1 whole"}},
        DispatchCase{"TwoStep", {target("Fence", kBreakables, "Breakable", true)}, {"Fence hit 1 halves"}},
        DispatchCase{"Doors",
                     {target("Cage", kBreakables, "DoorOnePiece"), target("Gate", kBreakables, "DoorTwoPiece")},
                     {"Cage hit 1 whole", "Gate hit 1 whole"}},
        DispatchCase{"ChestBeforeCrate",
                     {target("Chest", kChests, "Chest"), target("Crate", kCrates, "Crate")},
                     {"Chest took 1", "Crate took 0"}},
        DispatchCase{"BreakableBeforeChest",
                     {target("Chest", kChests, "Chest"), target("Barricade", kBreakables, "Breakable")},
                     {"Chest took 0", "Barricade hit 1 whole"}},
        DispatchCase{"Crate", {target("Crate", kCrates, "Crate")}, {"Crate took 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerActionsTest, WithoutAPickaxeARockShowsTheIconOnceAndNeverSwings) {
  load({nodeAt("Rock", "InteractableMine", {0.5f, 0, 0})}, /*pickaxeLevel=*/0);
  // Longer than two mining cooldowns of 0.7 s, so a swing that was merely late would have started
  // by now.
  world.runFor(1.5);
  EXPECT_FALSE(player->onCooldown);
  EXPECT_NE(action(), "Mine");
  EXPECT_EQ(pieces("Rock"), 4);
  ASSERT_TRUE(iconFrame().activeSelf());
  SpriteRenderer& icon = *object("Player/Insufficient/Icon").getComponent<SpriteRenderer>();
  // The sprite is the one that the scene gives as pickaxeIcon, not one taken from the rock.
  EXPECT_EQ(icon.spritePath, "Icons/Stone");
  EXPECT_NEAR(iconFrame().transform().localScale().x, 0.06f, 1e-4f) << "grown once, not restarted every step";

  // Shown already: another request keeps the sprite.
  player->showInsufficientInventory(true, {"Icons/Wood", nullptr});
  EXPECT_EQ(icon.spritePath, "Icons/Stone");

  object("Rock").setActive(false);  // walked away
  // Gives the icon time to go, since it is checked after a short wait and not in the frame in
  // which the rock disappears.
  world.runFor(0.3);
  EXPECT_FALSE(iconFrame().activeSelf());
}

struct ExitCase {
  const char* tag;
  const char* trigger;
  // Whether leaving the volume clears the trigger named above it. The chest is the one case where
  // a pending attack is kept.
  bool resetOnExit;
};

class LeavingAVolume : public PlayerActionsTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(LeavingAVolume, ResetsThePendingSwingExceptAtAChest) {
  const ExitCase& c = GetParam();
  // All the volumes sit on the enemies' layer whatever their tag, so the result depends on the tag
  // alone.
  load({volume("Volume", c.tag, kEnemies, {0.5f, 0, 0})});
  world.stepFrames(2);
  player->onCooldown = true;  // no swing of its own; the trigger below stands for a pending one
  animator->setEnabled(false);  // holds its parameters
  // With the animator disabled no transition can consume the trigger, so if it is gone after the
  // frame, leaving the volume cleared it.
  animator->setTrigger(c.trigger);
  object("Volume").setActive(false);
  world.stepFrames(1);
  EXPECT_EQ(animator->isTriggerSet(c.trigger), !c.resetOnExit);
}

INSTANTIATE_TEST_SUITE_P(Tags, LeavingAVolume,
                         ::testing::Values(ExitCase{"Tree", "Chop", true}, ExitCase{"Mine", "Mine", true},
                                           ExitCase{"Enemy", "Attack", true}, ExitCase{"Breakable", "Attack", true},
                                           ExitCase{"Container", "Attack", false}),
                         [](const auto& info) { return std::string(info.param.tag); });

// The two kinds of buff behave differently when repeated: starting or ending a cooldown buff twice
// gives the same value as once, while speed and damage add up with each call.
TEST_F(PlayerActionsTest, BuffsSetAbsoluteCooldownsAndAddSpeedAndDamage) {
  load({});
  // A value unlike both 0.43 and 0.65 shows that the start does not scale the current cooldown and
  // that the end does not bring back the earlier one.
  player->cd_chop = 0.5f;  // whatever the scene said
  player->ChopSpeedBuffStart();
  player->ChopSpeedBuffStart();
  EXPECT_FLOAT_EQ(player->cd_chop, 0.43f);
  player->ChopSpeedBuffEnd();
  EXPECT_FLOAT_EQ(player->cd_chop, 0.65f);
  player->MiningSpeedBuffStart();
  EXPECT_FLOAT_EQ(player->cd_mine, 0.47f);
  player->MiningSpeedBuffEnd();
  player->MiningSpeedBuffEnd();
  EXPECT_FLOAT_EQ(player->cd_mine, 0.7f);

  // Read first because the amounts are added to whatever speed the animator has: 0.15 and 0.3
  // together raise it by 0.45.
  const float speed = animator->speed;
  player->IncreaseMoveSpeed(0.15f);
  player->IncreaseMoveSpeed(0.3f);
  EXPECT_FLOAT_EQ(animator->speed, speed + 0.45f);
  player->IncreaseAttackDamage(3);
  EXPECT_FLOAT_EQ(player->attackDamage, kDamage + 3);
}

TEST_F(PlayerActionsTest, ABuffedChopSwingsFaster) {
  load({nodeAt("Tree", "InteractableTree", {0.5f, 0, 0}, 10)});
  // Started before a frame has run, so even the first swing uses the shorter cooldown. Hits fall
  // near 0.3, 0.73, 1.16 and 1.59 s; the fifth, near 2.02, is just past the end of the run, hence
  // four pieces.
  player->ChopSpeedBuffStart();
  world.runFor(2.0);  // swings at 0, 0.43, 0.86, 1.29, 1.72; hits 0.3 s after each
  EXPECT_EQ(pieces("Tree"), 10 - 4);
}

TEST_F(PlayerActionsTest, PowerUpAndEatPlayOnTheCharacter) {
  load({});
  world.stepFrames(1);
  auto& haptics = *world.engine().service<Haptics>().recording();
  // Compared as a difference, so haptics played while the scene came up do not matter and the
  // effect must add exactly one record.
  const size_t before = haptics.records().size();
  player->PowerUpEffect();
  ASSERT_EQ(haptics.records().size(), before + 1);
  EXPECT_EQ(haptics.records().back().pattern, HapticPattern::Success);
  // The effect is a copy of the PowerUp template made as a child of the player, hence the
  // "(Clone)" in its name. With the player at height 0 the copy sits at 0.75.
  GameObject* effect = object("Player").findChild("PowerUp(Clone)");
  ASSERT_NE(effect, nullptr);
  EXPECT_NEAR(effect->transform().position().y, 0.75f, 1e-4f);
  player->EatAnimation();
  // The state is read a frame later, because the animator has to update before it leaves its
  // previous state.
  world.stepFrames(1);
  EXPECT_EQ(action(), "Eat");
}

// Follows the pickup through time: the level is stored at once, then controls are locked while the
// Raise and Mine clips play, and at the end both the controls and the camera return to normal.
TEST_F(PlayerActionsTest, PickingUpThePickaxeStoresItAndPlaysTheRaiseScene) {
  load({}, /*pickaxeLevel=*/0);
  world.stepFrames(2);
  ASSERT_TRUE(player->userInteractionEnabled);
  player->OnPickUpPickaxe();
  // Checked before a frame runs: the new level must not depend on the scene playing to its end.
  EXPECT_EQ(world.store().getInt("PickaxeLevel", 0), 1);
  EXPECT_EQ(player->pickaxe->currentLevel, 1);
  world.stepFrames(1);
  EXPECT_FALSE(player->userInteractionEnabled);
  EXPECT_TRUE(object("Player/Pickaxe").activeSelf());
  EXPECT_FALSE(object("Player/Axe").activeSelf());
  EXPECT_EQ(action(), "Raise");
  auto* camera = object("Camera").getComponent<FollowCamera>();
  // The camera takes a special offset for the scene; the last check below expects the normal one
  // again.
  EXPECT_EQ(camera->offset, glm::vec3(0, 6, 5));
  // Far enough for Raise to have given way to Mine, yet before the controls come back. The further
  // second below passes the end of the whole scene.
  world.runFor(2.2);
  EXPECT_EQ(action(), "Mine");
  EXPECT_FALSE(player->userInteractionEnabled);
  world.runFor(1.0);
  EXPECT_TRUE(player->userInteractionEnabled);
  EXPECT_EQ(camera->offset, FollowCamera::kNormalOffset);
}

TEST_F(PlayerActionsTest, TradeVolumesOpenTheirWindowsAndCloseThemOnLeaving) {
  // The volumes wait 30 apart and out of reach, and the loop brings them in one at a time, so each
  // window's entries stay together in the list.
  load({volume("Stand", "MerchantStand", 9, {30, 0, 0}), volume("Board", "OrderBoard", 9, {60, 0, 0}),
        volume("Chest", "MerchantChest", 9, {90, 0, 0})});
  for (const char* name : {"Stand", "Board", "Chest"}) {
    // Seen from above, a volume of radius 0.5 at 1.1 still meets the sphere of 0.7, which reaches
    // 1.2 in all, but no longer the one of 0.5, which reaches 1.0.
    for (float x : {0.5f, 1.1f, -300.0f}) {  // both of the character's volumes in, then one, then none
      object(name).transform().setPosition({x, 0, 0});
      world.stepFrames(2);
    }
  }
  // One "shown" and one "hidden" for each window: had the character's two volumes been counted
  // separately, there would be repeated entries.
  EXPECT_EQ(panels, (std::vector<std::string>{"Merchant shown", "Merchant hidden", "OrderBoard shown",
                                              "OrderBoard hidden", "MerchantChest shown", "MerchantChest hidden"}));
}

// --- the advert chest ---

struct ChestCase {
  const char* item;
  int amount;
  const char* counter;  // null: counts nothing
  size_t stack;         // the player's stack that receives the reward
};

class AdvertChest : public PlayerActionsTest, public ::testing::WithParamInterface<ChestCase> {
protected:
  /// The chest far away (the player walks up to it with `reach`), and a core whose analytics log
  /// every event they send.
  void loadChest() {
    // The resources form a chain: the core below looks in Test/ChestAnalytics for this manager,
    // and the manager looks in Test/ChestProviders for its provider. They have to be written
    // before load() brings up the core that reads them.
    kilntest::writeResource("Test/ChestAnalytics/AnalyticsManager",
                            R"({"name": "AnalyticsManager", "components": [{"component": "AnalyticsManager",
                                 "_providerFolder": "Test/ChestProviders"}]})");
    kilntest::writeResource("Test/ChestProviders/GAAnalyticsProvider",
                            R"({"name": "GAAnalyticsProvider", "components": [{"component": "GAAnalyticsProvider"}]})");
    const ChestCase& c = GetParam();
    // The chest has a gold stack of its own that starts empty; what it gives comes from
    // rewardResources, filled from the case's item and amount.
    Json chest = volume("ChestAD", "ADObject", 9, {40, 0, 0},
                        Json::array({{{"component", "InventorySystem"},
                                      {"containers", Json::array({{{"item", "Items/Gold"}, {"amount", 0}}})}},
                                     {{"component", "ChestAD"},
                                      {"lid", "ChestAD/Lid"},
                                      {"collectibleSpawnerPrefab", "Collectibles/CollectibleSpawner"},
                                      {"rewardResources", Json::array({{{"inventoryItem", c.item}, {"amount", c.amount}}})}}}));
    chest["children"] = Json::array({{{"name", "Lid"}}});
    Json core = {{"name", "KilnCore"},
                 {"components", Json::array({{{"component", "KilnCore"}, {"_initializerFolder", "Test/ChestAnalytics"}}})}};
    load({chest, core});
    world.stepFrames(2);
  }
  // Moves the chest and leaves the player at the origin, which makes the volumes meet just as if
  // the player had walked. The frames let the entry be reported and the offer be made.
  void reach() {
    object("ChestAD").transform().setPosition({0.5f, 0, 0});
    world.stepFrames(2);
  }
  void leave() {
    object("ChestAD").transform().setPosition({40, 0, 0});
    world.stepFrames(2);
  }
};

// First declines one advert, then watches two with the chest's return in between. The second round
// shows that the chest works again and that stack and counter go on from the first instead of
// starting over.
TEST_P(AdvertChest, AWatchedAdvertGivesTheRewardsOpensTheChestAndCountsGoldAndScroll) {
  const ChestCase& c = GetParam();
  loadChest();
  reach();
  ASSERT_TRUE(hooks.advertOffer) << "the offer waits for the advert";
  // The argument says whether the advert was watched to its end; with false the player's stack
  // must stay at 0.
  hooks.advertOffer(false);  // closed early: nothing
  EXPECT_EQ(playerUnits(c.stack), 0);
  leave();
  EXPECT_FALSE(hooks.advertOffer) << "leaving withdraws the offer";

  for (int opened = 1; opened <= 2; ++opened) {
    reach();
    ASSERT_TRUE(hooks.advertOffer);
    // Calls a copy, so the function stays alive even if the hook is cleared or replaced while it
    // runs.
    auto watched = hooks.advertOffer;
    watched(true);
    world.stepFrames(1);
    // The total grows with each opening: for gold 50 after the first and 100 after the second.
    EXPECT_EQ(playerUnits(c.stack), c.amount * opened);
    // An opened chest has its collider's centre moved 1000 up, out of the player's reach, while
    // the object itself stays where it is. A centre back at zero is how the test tells that the
    // chest has returned.
    EXPECT_EQ(object("ChestAD").getComponent<CapsuleCollider>()->center(), glm::vec3(0, 1000, 0)) << "opened";
    // Each opening adds a single floating text. The check also guards the back() calls below
    // against an empty list.
    ASSERT_EQ(texts.size(), size_t(opened));
    EXPECT_EQ(texts.back().text, "+" + std::to_string(c.amount));
    EXPECT_EQ(texts.back().duration, 3);
    if (c.counter) {
      EXPECT_EQ(world.store().getInt(c.counter, 0), opened);
      // The event carries the running count, so gold sends ADChestsOpenedGold_1 on the first
      // opening and ADChestsOpenedGold_2 on the second.
      EXPECT_TRUE(world.log().contains("Sending " + std::string(c.counter) + "_" + std::to_string(opened) +
                                       " to the provider GAAnalyticsProvider"));
    }
    // The chest is moved away before it comes back, so the next reach() is a fresh entry and
    // produces a new offer.
    leave();
    world.runFor(63);  // opens, shrinks away and comes back a minute later
    EXPECT_EQ(object("ChestAD").getComponent<CapsuleCollider>()->center(), glm::vec3(0)) << "back";
  }
  // A reward that counts nothing must leave neither key in the store. The log is searched for the
  // prefix that both events share, so one check covers the two.
  if (!c.counter) {
    EXPECT_FALSE(world.store().hasKey("ADChestsOpenedGold"));
    EXPECT_FALSE(world.store().hasKey("ADChestsOpenedScroll"));
    EXPECT_FALSE(world.log().contains("Sending ADChests"));
  }
}

// Wood stands for the rewards that are not counted. Its counter is null and cannot be turned into
// a string, so that case is named "Other".
INSTANTIATE_TEST_SUITE_P(Rewards, AdvertChest,
                         ::testing::Values(ChestCase{"Items/Gold", 50, "ADChestsOpenedGold", 2},
                                           ChestCase{"Items/Scroll", 3, "ADChestsOpenedScroll", 3},
                                           ChestCase{"Items/Wood", 10, nullptr, 0}),
                         [](const auto& info) { return std::string(info.param.counter ? info.param.counter : "Other"); });

// --- the boost offer ---

TEST_F(PlayerActionsTest, ABoostOfferGrantsItsBoostForAWatchedAdvertOnly) {
  const Json badge = {
      {"name", "Row"},
      {"components", Json::array({{{"component", "RectTransform"}}})},
      {"children", Json::array({{{"name", "ChopBoost"},
                                 {"components", Json::array({{{"component", "RectTransform"}},
                                                             {{"component", "Skill"},
                                                              {"duration", 45},
                                                              {"onStart", Json::array({{{"target", "Player"}, {"component", "Player"}, {"operation", "ChopSpeedBuffStart"}}})},
                                                              {"onEnd", Json::array({{{"target", "Player"}, {"component", "Player"}, {"operation", "ChopSpeedBuffEnd"}}})}}})}}})}};
  load({badge, volume("Stump", "ADObject", 9, {40, 0, 0}, Json::array({{{"component", "SkillAD"}, {"skill", "Row/ChopBoost"}}}))});
  const Skill& boost = *object("Row/ChopBoost").getComponent<Skill>();
  auto reach = [&](float x) {
    object("Stump").transform().setPosition({x, 0, 0});
    world.stepFrames(2);
  };
  reach(0.5f);
  ASSERT_TRUE(hooks.advertOffer) << "the offer waits for the advert";
  hooks.advertOffer(false);  // closed early
  world.runFor(5);
  EXPECT_EQ(boost.remainingSeconds(), 0);
  EXPECT_FLOAT_EQ(player->cd_chop, 0.65f);
  reach(40);
  EXPECT_FALSE(hooks.advertOffer) << "leaving withdraws the offer";

  reach(0.5f);
  ASSERT_TRUE(hooks.advertOffer) << "offered again on the way back";
  auto watched = hooks.advertOffer;
  watched(true);
  world.runFor(5);  // the announcement, then the bonus
  EXPECT_GT(boost.remainingSeconds(), 35);
  EXPECT_FLOAT_EQ(player->cd_chop, 0.43f);
  world.engine().service<SystemClock>().shift(std::chrono::seconds(45));  // boosts count on the wall clock
  world.runFor(2);
  EXPECT_FLOAT_EQ(player->cd_chop, 0.65f) << "over after its 45 s";
}

}  // namespace
}  // namespace dw::testing_actions
