#pragma once
// Shared by the tests of the world's breakables, containers, fishing and small creatures: a headless
// world on the shipped assets with a player (stacks of gold, fish and crystal, the shipped animator,
// health, a "PlayerCollider" volume), the "RespawnHandlers" parent, and restarts on the same store.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/inventory/InventorySystem.h"
#include "game/world/CollectibleScript.h"
#include "game/world/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/RecordingHapticsBackend.h"
#include "support/Expect.h"
#include "support/GameHooks.h"
#include "support/HeadlessWorld.h"
#include "support/PlayerScene.h"

namespace dw::testing_world {

/// Builds a scene object in a line: name, position, components, children.
inline Json obj(const std::string& name, glm::vec3 at, Json components = Json::array(), Json children = Json::array()) {
  Json o = {{"name", name}, {"position", vec(at.x, at.y, at.z)}, {"components", components}};
  if (!children.empty()) o["children"] = children;
  return o;
}

/// `o`, starting inactive.
inline Json hidden(Json o) {
  o["active"] = false;
  return o;
}

/// Whether a rotation is the one of these Euler angles (degrees), to within about a degree.
inline ::testing::AssertionResult turnedTo(const glm::quat& actual, const glm::vec3& euler) {
  const float dot = std::abs(glm::dot(glm::normalize(actual), eulerToQuat(euler)));
  if (dot > 0.99995f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "turned to (" << quatToEuler(actual).x << ", " << quatToEuler(actual).y << ", "
                                       << quatToEuler(actual).z << "), not (" << euler.x << ", " << euler.y << ", " << euler.z << ")";
}

/// A trigger capsule of radius `radius`.
inline Json triggerCapsule(float radius = 0.5f) {
  return {{"component", "CapsuleCollider"}, {"isTrigger", true}, {"radius", radius}};
}

/// An inventory of saved stacks, (item, amount) each with capacity `amount`.
inline Json savedStock(const std::string& owner, const std::vector<std::pair<std::string, int>>& stacks) {
  Json containers = Json::array();
  for (const auto& [item, amount] : stacks)
    containers.push_back({{"uniqueId", owner + item}, {"item", "Items/" + item}, {"amount", amount}, {"fullAmount", amount}});
  return {{"component", "InventorySystem"}, {"isSaved", true}, {"containers", containers}};
}

/// A kinematic piece whose first child carries an idle collider.
inline Json kinematicPiece(const std::string& name, glm::vec3 at = {0, 0, 0}) {
  return obj(name, at, Json::array({{{"component", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}}),
                Json::array({obj("Collider", {0, 0, 0},
                                    Json::array({{{"component", "SphereCollider"}, {"enabled", false}, {"radius", 0.1}}}))}));
}

class WorldTest : public ::testing::Test {
protected:
  static constexpr glm::vec3 kAway{0.0f, 0.0f, 40.0f};

  /// Starts the game with the player at `playerAt` and `objects`; a second call is the next start of
  /// the game on the same store. Runs the first frame unless told not to.
  void load(const std::vector<Json>& objects, glm::vec3 playerAt = kAway, bool firstFrame = true) {
    const Json body = testing::playerObject(
        {.position = playerAt,
         .stacks = {"Gold", "Fish", "Crystal"},
         .components = Json::array({{{"component", "HealthSystem"}, {"maxHealth", 100}},
                                    {{"component", "Animator"}, {"controller", "Animation/Player"}},
                                    {{"component", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.4}}}),
         .fields = fields,
         .children = Json::array(
             {obj("LeftHand", {0.3f, 1.0f, 0.2f}),
              pickupVolume(),
              hidden(obj("Bar", {0, 2.2f, 0}, Json::array(),
                     Json::array({obj("Fill", {0, 0, 0}, Json::array({{{"component", "Image"}}})),
                                  obj("Icon", {0, 0, 0}, Json::array({{{"component", "Image"}}}))})))})});
    Json all = Json::array({body, {{"name", "RespawnHandlers"}}});
    for (auto& o : objects) all.push_back(o);
    std::vector<Scene*> previous;
    for (auto& s : world.engine().scenes()) previous.push_back(s.get());
    for (Scene* s : previous) world.engine().unloadScene(*s);
    world.store().setString("PlayerPosition", vec(playerAt).dump());
    Json scene = {{"name", "World"},
                  {"templates", {{"Decal", {{"name", "Decal"}}}, {"Net", net()}}},
                  {"objects", all}};
    ASSERT_TRUE(world.loadScene(scene.dump(), "world.json")) << lastLogLine();
    player = world.engine().find("Player")->getComponent<Player>();
    world.frameSeconds = 0.02;  // one physics step per frame
    if (firstFrame) {
      world.stepFrames(1);
      hooks.clear();  // the continued game's own start runs a mission check
    }
  }

  /// Puts the character at `at` and keeps it there.
  void moveTo(const glm::vec3& at) {
    player->transform().setPosition(at);
    player->targetPosition = at;
  }

  std::string lastLogLine() {
    const auto& lines = world.log().lines();
    return lines.empty() ? "" : lines.back().message;
  }
  GameObject& object(const std::string& path) { return *world.scene().findPath(path); }
  bool exists(const std::string& path) { return world.scene().findPath(path) != nullptr; }
  int playerUnits(size_t stackIndex) { return player->getComponent<InventorySystem>()->containers[stackIndex].amount; }
  /// Pickups in the air, with the units each carries.
  std::vector<int> pickupValues() {
    std::vector<int> out;
    for (auto* p : world.engine().findObjectsOfType<CollectibleScript>()) out.push_back(p->itemValue);
    return out;
  }
  size_t haptics() { return world.engine().service<Haptics>().recording()->records().size(); }

  /// The Player component's fields: its fishing parts.
  Json fields = {{"leftHand", "Player/LeftHand"},
                 {"progressBarGO", "Player/Bar"},
                 {"fishNetPrefab", "Net"},
                 {"fishIcon", "Icons/Fish"}};

  HeadlessWorld world;
  testing::GameHooks& hooks = testing::GameHooks::install(world.engine());
  Player* player = nullptr;

private:
  /// The character's second volume, the one pickups and plants look for.
  static Json pickupVolume() {
    Json v = obj("Volume", {0, 0, 0}, Json::array({{{"component", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.5}}}));
    v["tag"] = "PlayerCollider";
    return v;
  }
  static Json net() {
    return {{"name", "Net"},
            {"components", Json::array({{{"component", "MeshRenderer"},
                                         {"shape", "Sphere"},
                                         {"size", vec(0.1f, 0.1f, 0.1f)},
                                         {"blendShapes", Json::array({{{"name", "Closed"}}, {{"name", "Spread"}}})}}})}};
  }
};

}  // namespace dw::testing_world
