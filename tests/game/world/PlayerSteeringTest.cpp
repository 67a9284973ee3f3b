// Steering in each physics step: the idle threshold, the facing, the ground probe and the pull.

#include <cmath>

#include "PlayerTesting.h"

namespace dw::testing_player {
namespace {

struct IdleCase {
  const char* name;
  float x, y;
  bool probes;
};

class PlayerIdleTest : public PlayerTest, public ::testing::WithParamInterface<IdleCase> {};

// Over the lake, a probe would leave the land behind; at exactly 0.1 none runs.
TEST_P(PlayerIdleTest, DeflectionsUpToOneTenthAreIdle) {
  loadSteering({30, 0.1f, 0});
  steer(GetParam().x, GetParam().y);
  world.stepFrames(1);
  EXPECT_EQ(player->onGround, !GetParam().probes);
  EXPECT_EQ(animator->getBool("IsOnLake"), GetParam().probes);
  EXPECT_FLOAT_EQ(animator->getFloat("Speed"),
                  GetParam().probes ? std::hypot(GetParam().x, GetParam().y) : 0);
}

INSTANTIATE_TEST_SUITE_P(Deflections, PlayerIdleTest,
                         ::testing::Values(IdleCase{"RightExactlyTenth", 0.1f, 0, false},
                                           IdleCase{"UpExactlyTenth", 0, 0.1f, false},
                                           IdleCase{"DiagonalBelow", 0.07f, 0.07f, false},
                                           IdleCase{"JustAbove", 0.1001f, 0, true},
                                           IdleCase{"Full", 0, -1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FacingCase {
  const char* name;
  float x, y;
};

class PlayerFacingTest : public PlayerTest, public ::testing::WithParamInterface<FacingCase> {};

// Screen up is world -z and screen right world -x: the character faces away from the stick's pull.
TEST_P(PlayerFacingTest, TurnsTowardsTheStickAtTwentyTimesTheStepPerStep) {
  loadSteering({0, 0, 0});
  const glm::vec2 d{GetParam().x, GetParam().y};
  const glm::vec3 wanted = glm::normalize(glm::vec3(-d.x, 0, -d.y));
  const float before = std::acos(glm::clamp(glm::dot(player->transform().forward(), wanted), -1.0f, 1.0f));
  steer(d.x, d.y);
  world.stepFrames(1);
  // One step of nlerp with factor 0.02 × 20 = 0.4 from the start towards the target facing.
  const float half = before / 2;
  const float expectedTurn = 2 * std::atan2(0.4f * std::sin(half), 0.6f + 0.4f * std::cos(half));
  const float after = std::acos(glm::clamp(glm::dot(player->transform().forward(), wanted), -1.0f, 1.0f));
  EXPECT_NEAR(before - after, expectedTurn, 1e-3f);
  world.stepFrames(40);
  const glm::vec3 forward = player->transform().forward();
  EXPECT_NEAR(forward.x, wanted.x, 1e-3f);
  EXPECT_NEAR(forward.y, 0, 1e-3f);
  EXPECT_NEAR(forward.z, wanted.z, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Directions, PlayerFacingTest,
                         ::testing::Values(FacingCase{"Right", 1, 0}, FacingCase{"Left", -1, 0},
                                           FacingCase{"UpRight", 0.6f, 0.8f},
                                           FacingCase{"DownLeft", -0.8f, -0.6f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, WalksOnLandByTheClipsAndClimbsTheStep) {
  loadSteering({0, 0, 0});
  player->transform().setEulerAngles({0, 180, 0});  // already facing -z, towards the step at z -6 .. -4
  steer(0, 1);
  auto walkTo = [&](float z) {
    world.stepUntil([&] { return position().z <= z; }, 500 * world.frameSeconds);
  };
  walkTo(-2);
  EXPECT_EQ(animator->currentStateName(), "Run") << "root motion carries the character";
  EXPECT_NEAR(position().y, 0, 1e-3f);
  walkTo(-4.6f);
  EXPECT_NEAR(position().y, 0.4f, 1e-2f) << "up onto the step";
  walkTo(-7.5f);
  EXPECT_NEAR(position().y, 0, 1e-2f) << "and down again";
  EXPECT_NEAR(position().x, 0, 1e-3f);
}

TEST_F(PlayerTest, PullsTowardsTheTargetByHalfTheGapEachStep) {
  loadSteering({0, 0, 0});
  player->targetPosition = {1, 0, 0};
  world.stepFrames(1);
  EXPECT_NEAR(position().x, 0.5f, 1e-5f);
  world.stepFrames(1);
  EXPECT_NEAR(position().x, 0.75f, 1e-5f);
  EXPECT_EQ(player->targetPosition, glm::vec3(1, 0, 0)) << "an idle stick leaves the target alone";
}

TEST_F(PlayerTest, AClosedGateStopsTurningAndThePull) {
  loadSteering({0, 0, 0});
  player->DisableUserInteraction();
  EXPECT_FALSE(object("Stick").activeSelf());
  EXPECT_EQ(stick().direction(), glm::vec2(0));
  player->targetPosition = {1, 0, 0};
  world.stepFrames(5);
  EXPECT_EQ(position(), glm::vec3(0));
  player->EnableUserInteraction();
  EXPECT_EQ(camera->offset, glm::vec3(0, 10, 9));
  world.stepFrames(1);
  EXPECT_NEAR(position().x, 0.5f, 1e-5f);
}

TEST_F(PlayerTest, MovesThroughALakeBySwimSpeed) {
  loadSteering({30, 0.1f, 0});
  steer(-1, 0);  // towards +x
  world.stepFrames(1);
  ASSERT_TRUE(animator->getBool("IsOnLake"));
  const float x = position().x;
  world.stepFrames(10);
  // Each step moves the target SWIM_SPEED past the character and the pull closes half of that.
  EXPECT_NEAR(position().x - x, 10 * Player::SWIM_SPEED / 2, 1e-3f);
  EXPECT_NEAR(position().y, 0.1f - Player::kSwimDepth, 1e-3f) << "the swimmer is in the water, not on it";
}

}  // namespace
}  // namespace dw::testing_player
