#pragma once
// Shared by the player tests: a headless world with a small strip of ground (land with a step, a
// lake, the sea on both sides), the player, its joystick and the camera follower.
//
//   x:  -300 .. -10   -10 .. 20   20 .. 40   40 .. 300
//       sea (y -0.2)  land (y 0)  lake (0.1) sea (y -0.2)
// The step (top 0.4) crosses the land at z -6 .. -4.

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>

#include "game/combat/HealthBar.h"
#include "game/combat/HealthSystem.h"
#include "game/world/FollowCamera.h"
#include "game/world/Player.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Joystick.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "support/GameHooks.h"
#include "support/Expect.h"
#include "support/HeadlessWorld.h"
#include "support/PlayerScene.h"

namespace dw::testing_player {

/// A box whose top face is at `top`.
inline Json ground(const std::string& name, int layer, float x0, float x1, float z0, float z1, float top) {
  return {{"name", name},
          {"layer", layer},
          {"position", vec((x0 + x1) / 2, top - 0.5f, (z0 + z1) / 2)},
          {"components", Json::array({{{"component", "BoxCollider"}, {"size", vec(x1 - x0, 1, z1 - z0)}}})}};
}

/// A bar with its fill, border and glow children.
inline Json bar(const std::string& name) {
  auto image = [](const char* n) {
    return Json{{"name", n}, {"components", Json::array({{{"component", "Image"}, {"type", "Filled"}}})}};
  };
  return {{"name", name},
          {"components", Json::array({{{"component", "HealthBar"}}})},
          {"children", Json::array({image("Fill"), image("Border"), image("Glow")})}};
}

inline Json sceneJson(const glm::vec3& start) {
  const Json player = testing::playerObject(
      {.position = start,
       .layer = 8,
       .steered = true,
       .stacks = {},
       .components = Json::array({{{"component", "HealthSystem"}, {"healthBar", "Player/HealthBar"}, {"maxHealth", 100}},
                                  {{"component", "Animator"}, {"controller", "Animation/Player"}},
                                  {{"component", "CapsuleCollider"},
                                   {"center", vec(0, 0.06f, 0.03f)},
                                   {"radius", 0.35},
                                   {"height", 1}}}),
       .fields = {{"staminaBar", "Player/StaminaBar"},
                  {"splashPrefab", "Splash"},
                  {"shadow", "Player/Shadow"},
                  {"seaSerpent", "Serpent"},
                  {"objectsToHide", Json::array({"Player/Body"})},
                  {"oceanLine", "Shore"},
                  {"oceanAudioSource", "OceanSound"},
                  {"tutorial8", "Tutorial"}},
       .children = Json::array({{{"name", "Body"}},
                                {{"name", "Shadow"}},
                                bar("HealthBar"),
                                bar("StaminaBar")})});
  return {
      {"name", "PlayerTest"},
      {"templates", {{"Splash", {{"name", "Splash"}}}}},
      {"objects",
       Json::array(
           {{{"name", "Camera"},
             {"components", Json::array({{{"component", "FollowCamera"}, {"followTransform", "Player"}}})}},
            ground("WestSea", 4, -300, -10, -50, 50, -0.2f),
            ground("Land", 11, -10, 20, -50, 50, 0),
            ground("Step", 11, -10, 20, -6, -4, 0.4f),
            ground("Lake", 16, 20, 40, -50, 50, 0.1f),
            ground("EastSea", 4, 40, 300, -50, 50, -0.2f),
            {{"name", "OceanVolume"},
             {"tag", "OceanSoundTrigger"},
             {"layer", 9},
             {"position", vec(-10, 0, 0)},
             {"components",
              Json::array({{{"component", "BoxCollider"}, {"isTrigger", true}, {"size", vec(20, 10, 20)}}})}},
            {{"name", "Shore"}, {"children", Json::array({{{"name", "P"}, {"position", vec(-10, 0, 0)}}})}},
            {{"name", "OceanSound"}, {"components", Json::array({{{"component", "AudioSource"}}})}},
            {{"name", "Serpent"}, {"active", false}},
            {{"name", "Tutorial"}, {"active", false}},
            {{"name", "Stick"},
             {"active", false},
             {"components", Json::array({{{"component", "Joystick"}}})}},
            player})}};
}

class PlayerTest : public ::testing::Test {
protected:
  /// Builds the world with the player at `start`; with `stored`, as a continued game saved there.
  void load(const glm::vec3& start, const glm::vec3* stored = nullptr) {
    if (stored)
      world.store().setString("PlayerPosition",
                              Json{{"x", stored->x}, {"y", stored->y}, {"z", stored->z}}.dump());
    ASSERT_TRUE(world.loadScene(sceneJson(start).dump(), "player.json"));
    GameObject* o = world.engine().find("Player");
    ASSERT_NE(o, nullptr);
    player = o->getComponent<Player>();
    health = o->getComponent<HealthSystem>();
    animator = o->getComponent<Animator>();
    camera = world.engine().find("Camera")->getComponent<FollowCamera>();
    world.frameSeconds = 0.02;  // one physics step per frame
  }
  /// A continued game at `at`, gate open, ready to steer.
  void loadSteering(const glm::vec3& at) {
    load(at, &at);
    world.stepFrames(1);
    ASSERT_TRUE(player->userInteractionEnabled);
  }
  /// An object by path, active or not.
  GameObject& object(const std::string& path) { return *world.scene().findPath(path); }
  Joystick& stick() { return *object("Stick").getComponent<Joystick>(); }
  void steer(float x, float y) { stick().setAxes(x, y); }
  glm::vec3 position() const { return player->transform().position(); }

  HeadlessWorld world;
  Player* player = nullptr;
  HealthSystem* health = nullptr;
  Animator* animator = nullptr;
  FollowCamera* camera = nullptr;
};

}  // namespace dw::testing_player
