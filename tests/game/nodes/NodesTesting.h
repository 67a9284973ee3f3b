#pragma once
// Shared by the node and pickup tests: a headless world on the shipped assets with a small player
// (inventory, axe and pickaxe levels, its own volume and a "PlayerCollider" one), the "RespawnHandlers"
// parent and builders for nodes and finds. Pickups use the shipped templates under "Collectibles/".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/feedback/FloatingTextSpawner.h"
#include "game/inventory/InventorySystem.h"
#include "game/inventory/InventoryUtil.h"
#include "game/production/UpgradeSystem.h"
#include "game/world/CollectibleScript.h"
#include "game/world/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/RecordingHapticsBackend.h"
#include "platform/physics/CapsuleCollider.h"
#include "support/GameHooks.h"
#include "support/Expect.h"
#include "support/HeadlessWorld.h"
#include "support/PlayerScene.h"

namespace dw::testing_nodes {

/// An inventory with one stack of `item`.
inline Json stock(const std::string& item, int amount, int fullAmount) {
  return {{"component", "InventorySystem"},
          {"containers", Json::array({{{"item", item}, {"amount", amount}, {"fullAmount", fullAmount}}})}};
}

/// Children named P0, P1... for a node's pieces, and the list of their paths.
inline void addPieces(Json& node, int count, Json& field) {
  node["children"] = Json::array();
  field = Json::array();
  for (int i = 0; i < count; ++i) {
    node["children"].push_back({{"name", "P" + std::to_string(i)}});
    field.push_back(node["name"].get<std::string>() + "/P" + std::to_string(i));
  }
}

/// A tree or rock (`kind` "InteractableTree" or "InteractableMine") at the origin with its trigger.
inline Json node(const std::string& name, const std::string& kind, int pieces, int resourcesEveryHit,
                 float respawnTime, const std::string& item = "Items/Wood") {
  Json component = {
      {"component", kind},          {"collectibleSpawnerPrefab", "Collectibles/CollectibleSpawner"},
      {"decalPrefab", "Decal"},     {"respawnHandlerPrefab", "Collectibles/RespawnHandler"},
      {"respawnTime", respawnTime}, {"resourcesEveryHit", resourcesEveryHit}};
  Json n = {{"name", name}, {"tag", kind == "InteractableTree" ? "Tree" : "Mine"}};
  addPieces(n, pieces, component["pieces"]);
  n["components"] =
      Json::array({{{"component", "CapsuleCollider"}, {"isTrigger", true}, {"center", vec(0, 1, 0)}},
                   stock(item, 0, 0),
                   component});
  return n;
}

class NodesTest : public ::testing::Test {
protected:
  static constexpr glm::vec3 kPlayerAt{0.0f, 0.0f, 6.0f};

  /// The player, the timer parent and `objects`, with the axe and pickaxe at these levels; runs the
  /// first frame unless told not to.
  void load(const std::vector<Json>& objects, int axeLevel = 1, int pickaxeLevel = 1,
            bool firstFrame = true) {
    const Json player = testing::playerObject(
        {.position = kPlayerAt,
         .stacks = {"Wood", "Stone", "Berry"},
         .components = Json::array({{{"component", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.4}}}),
         .fields = {{"axe", "Player/Axe"}, {"pickaxe", "Player/Pickaxe"}},
         .children = Json::array(
             {testing::toolObject("Axe", "AxeLevel", axeLevel),
              testing::toolObject("Pickaxe", "PickaxeLevel", pickaxeLevel),
              {{"name", "Volume"},
               {"tag", "PlayerCollider"},
               {"components",
                Json::array({{{"component", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.5}}})}}})});
    Json all = Json::array({player, {{"name", "RespawnHandlers"}}});
    for (auto& o : objects) all.push_back(o);
    // A second load is the next start of the game: same store, fresh scene.
    std::vector<Scene*> previous;
    for (auto& s : world.engine().scenes()) previous.push_back(s.get());
    for (Scene* s : previous) world.engine().unloadScene(*s);
    Json scene = {{"name", "Nodes"}, {"templates", {{"Decal", {{"name", "Decal"}}}}}, {"objects", all}};
    ASSERT_TRUE(world.loadScene(scene.dump(), "nodes.json"));
    this->player = world.engine().find("Player")->getComponent<Player>();
    if (firstFrame) world.stepFrames(1);
  }

  GameObject& object(const std::string& path) { return *world.scene().findPath(path); }
  InventoryItemContainer& stack(const std::string& path) {
    return object(path).getComponent<InventorySystem>()->containers.front();
  }
  int playerUnits(size_t stackIndex = 0) {
    return player->getComponent<InventorySystem>()->containers[stackIndex].amount;
  }
  /// Pickups in the air, with the units each carries.
  std::vector<int> pickupValues() {
    std::vector<int> out;
    for (auto* p : world.engine().findObjectsOfType<CollectibleScript>()) out.push_back(p->itemValue);
    return out;
  }
  size_t haptics() { return world.engine().service<Haptics>().recording()->records().size(); }
  /// Long enough for every pickup in the air to land.
  void settle() { world.runFor(1.0); }

  /// Floating texts shown, each with its icon's path in brackets.
  std::vector<std::string> floatingTexts() const {
    std::vector<std::string> out;
    for (const FloatingTextRequest& r : hooks.floatingTexts)
      out.push_back(r.text + (r.sprite.path.empty() ? "" : " [" + r.sprite.path + "]"));
    return out;
  }

  HeadlessWorld world;
  testing::GameHooks& hooks = testing::GameHooks::install(world.engine());
  Player* player = nullptr;
  int& missionChecks = hooks.missionChecks;
};

}  // namespace dw::testing_nodes
