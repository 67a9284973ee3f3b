// The world's small reactions: rabbits that bolt, plants that shake, the torch, healing spots and the
// sea serpent.

#include <gtest/gtest.h>

#include "game/combat/HealthSystem.h"
#include "game/world/SeaSerpent.h"
#include "platform/animation/Animator.h"
#include "platform/tween/Tweens.h"
#include "game/world/WorldTesting.h"

namespace dw::testing_world {
namespace {

class AmbientTest : public WorldTest {};

Json rabbit() {
  Json ears = obj("Ears", {0, 0, 0}, Json::array({triggerCapsule(1.0f), {{"component", "Rabbit"}}}));
  return obj("Rabbit", {0, 0.5f, 0}, Json::array({{{"component", "Animator"}, {"controller", "Animation/Player"}}}),
             Json::array({ears}));
}

TEST_F(AmbientTest, ARabbitRunsStraightAwayAndIsGoneWhenItsLastRunEnds) {
  load({rabbit()});
  moveTo({0, 0.5f, 0.8f});  // level with it, on its +z side
  world.stepFrames(2);
  world.runFor(4);
  const glm::vec3 half = object("Rabbit").transform().position();
  expectNear(half, {0, 0.5f, -25}, 0.6f);
  // Startled again from its +x side: a new 8 s run from where it is.
  moveTo(half + glm::vec3(0.8f, 0, 0));
  world.stepFrames(2);
  world.runFor(6);
  ASSERT_TRUE(exists("Rabbit")) << "the second run is not over";
  EXPECT_NEAR(object("Rabbit").transform().position().x, -37.5f, 1);
  EXPECT_NEAR(object("Rabbit").transform().position().z, half.z, 0.1f);
  world.runFor(2.2);
  EXPECT_FALSE(exists("Rabbit"));
}

TEST_F(AmbientTest, APlantShakesWhenWalkedThroughAndSettlesWhereItWas) {
  Json plant = obj("Fern", {0, 0, 0}, Json::array({triggerCapsule(0.3f), {{"component", "Foliage"}}}));
  load({plant});
  world.stepFrames(2);
  EXPECT_FALSE(tween::isTweening(object("Fern").transform()));
  moveTo({0, 0, 0});
  world.stepFrames(2);
  EXPECT_TRUE(tween::isTweening(object("Fern").transform()));
  world.runFor(0.6);
  EXPECT_FALSE(tween::isTweening(object("Fern").transform()));
  EXPECT_TRUE(turnedTo(object("Fern").transform().rotation(), {0, 0, 0})) << "back where it was";
}

TEST_F(AmbientTest, TheTorchTellsTheCharacterToHoldItWhileItIsOn) {
  Json torch = hidden(obj("Torch", {0, 0, 0}, Json::array({{{"component", "Torch"}}})));
  load({torch});
  const Animator& animator = *player->getComponent<Animator>();
  EXPECT_FALSE(animator.getBool("IsHoldingTorch"));
  object("Torch").setActive(true);
  EXPECT_TRUE(animator.getBool("IsHoldingTorch"));
  object("Torch").setActive(false);
  EXPECT_FALSE(animator.getBool("IsHoldingTorch"));
}

TEST_F(AmbientTest, AHealingSpotShowsItsEffectWhileTheLivingCharacterStandsInIt) {
  Json spring = obj("Spring", {0, 0, 0}, Json::array({triggerCapsule(1.0f), {{"component", "EffectTrigger"}, {"effect", "Glow"}}}));
  load({spring, hidden(obj("Glow", {0, 0, 0}))});
  moveTo({0, 0, 0});
  world.stepFrames(2);
  EXPECT_TRUE(object("Glow").activeSelf()) << "even at full health";
  moveTo(kAway);
  world.stepFrames(2);
  EXPECT_FALSE(object("Glow").activeSelf());
  player->getComponent<HealthSystem>()->isDead = true;
  moveTo({0, 0, 0});
  world.stepFrames(3);
  EXPECT_FALSE(object("Glow").activeSelf());
}

TEST_F(AmbientTest, TheSeaSerpentTurnsAlongTheShoreAndSwimsThatWay) {
  Json serpent = obj("SeaSerpent", {0, -0.7f, 0}, Json::array({{{"component", "SeaSerpent"}, {"splashPrefab", "Decal"}}}));
  load({serpent});
  world.runFor(1);
  const Transform& t = object("SeaSerpent").transform();
  EXPECT_TRUE(turnedTo(t.rotation(), {0, 90, 0}));
  // 0.3 units a step pulled by half: 0.15 units per 0.02 s step.
  EXPECT_NEAR(t.position().x, 0.15f * 50, 0.2f);
  EXPECT_NEAR(t.position().z, 0, 1e-4f);
  object("SeaSerpent").getComponent<SeaSerpent>()->Splash();
  world.stepFrames(1);
  bool splashed = false;
  world.engine().forEachObject([&](GameObject& o) { splashed |= o.name() == "Decal(Clone)" && std::abs(o.transform().position().y) < 1e-3f; });
  EXPECT_TRUE(splashed) << "0.7 above the serpent's own place when no splash point is set";
}

}  // namespace
}  // namespace dw::testing_world
