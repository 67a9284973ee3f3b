// The start sequence: a new game's opening scene and a continued game's restore.

#include "PlayerTesting.h"

namespace dw::testing_player {
namespace {

constexpr glm::vec3 kBeach{0, 0, 0};

// The scene sets a maximum of 100, so a loss of 90 leaves 10 and the bar fills to 10 / 100 = 0.1.
TEST_F(PlayerTest, NewGameStartsWithHealthLoweredBy90AndTheBarShowingIt) {
  load(kBeach);
  world.stepFrames(1);
  EXPECT_FLOAT_EQ(health->currentHealth, 10);
  Image* fill = health->healthBar->fill();
  ASSERT_NE(fill, nullptr);
  EXPECT_TRUE(fill->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.1f);
  EXPECT_FALSE(health->isDead);
}

// Times add up over the runFor calls: 0.1, 1.1, 4.3, 7.4, 7.45 and 7.65 s. The gate opens at 4.2 +
// 3.3 = 7.5 s, so the last checks lie close on both sides of it; changing one duration shifts the
// later ones.
TEST_F(PlayerTest, NewGameKeepsTheGateClosedUntilTheGetUpClipOpensIt) {
  load(kBeach);
  world.runFor(0.1);
  EXPECT_EQ(animator->currentStateName(), "GetUp");
  world.runFor(1);
  EXPECT_EQ(animator->speed, 0) << "the get-up pose is held";
  EXPECT_FALSE(player->userInteractionEnabled);
  EXPECT_FALSE(object("Stick").activeSelf());
  world.runFor(3.2);  // 4.3 s
  EXPECT_EQ(animator->speed, 1);
  // The clip resumes at 4.2 s and its closing event fires 3.3 s later.
  world.runFor(3.1);  // 7.4 s
  EXPECT_FALSE(player->userInteractionEnabled);
  // The stick's object is still inactive here, but object() finds it all the same, so its axes can
  // be set while the gate is closed.
  steer(0, 1);
  world.runFor(0.05);
  EXPECT_EQ(animator->getFloat("Speed"), 0) << "no steering through a closed gate";
  world.runFor(0.2);  // 7.65 s
  EXPECT_TRUE(player->userInteractionEnabled);
  EXPECT_TRUE(object("Stick").activeSelf());
}

// The glide runs from 4.2 to 13.2 s and takes the offset from (0, 20, 16) to (0, 10, 9). The
// middle check, at 8.22 s, only asks for a height strictly between the ends, so the shape of the
// easing stays free.
TEST_F(PlayerTest, NewGameGlidesTheCameraDownOverNineSeconds) {
  load(kBeach);
  world.runFor(1);
  EXPECT_EQ(camera->followSpeed, 0.5f);
  world.runFor(3.22);  // the glide starts at 4.2 s
  expectNear(camera->offset, {0, 20, 16}, 0.1f);
  world.runFor(4);
  EXPECT_LT(camera->offset.y, 19.9f);
  EXPECT_GT(camera->offset.y, 10.1f);
  EXPECT_EQ(camera->followSpeed, 0.5f);
  world.runFor(5.02);  // 13.24 s
  expectNear(camera->offset, {0, 10, 9}, 1e-3f);
  EXPECT_EQ(camera->followSpeed, 3);
  EXPECT_TRUE(object("Tutorial").activeSelf());
  world.runFor(5);
  EXPECT_FALSE(object("Tutorial").activeSelf());
}

TEST_F(PlayerTest, ContinuedGamePlacesTheCharacterAndTheCameraAtTheStoredPoint) {
  const glm::vec3 stored{5, 0, 3};
  // The scene still puts the player at kBeach, so arriving here shows that the store overrides the
  // scene.
  load(kBeach, &stored);
  world.stepFrames(1);
  expectNear(position(), stored, 1e-3f);
  expectNear(player->targetPosition, stored, 1e-3f);
  expectNear(camera->transform().position(), stored + 1.5f * glm::vec3(0, 10, 9), 0.5f);
  EXPECT_TRUE(player->userInteractionEnabled);
  EXPECT_FLOAT_EQ(health->currentHealth, 100);
  EXPECT_EQ(camera->followSpeed, 3);
}

TEST_F(PlayerTest, ContinuedGameRunsTheMissionCheckOnce) {
  // Installed before the scene loads, so that a check made during loading would count too; three
  // frames then give a repeated check time to show up.
  const testing::GameHooks& hooks = testing::GameHooks::install(world.engine());
  const glm::vec3 stored{5, 0, 3};
  load(kBeach, &stored);
  world.stepFrames(3);
  EXPECT_EQ(hooks.missionChecks, 1);
}

struct StoredPositionCase {
  const char* name;
  const char* stored;
  const char* why;
};

class UnreadableStoredPosition : public PlayerTest, public ::testing::WithParamInterface<StoredPositionCase> {};

TEST_P(UnreadableStoredPosition, IsReportedAndTheBeachUsed) {
  // Written straight to the store because load() can only produce well-formed positions; called
  // without a stored point, it leaves this value in place.
  world.store().setString("PlayerPosition", GetParam().stored);
  load(kBeach);
  world.stepFrames(1);
  EXPECT_TRUE(world.log().contains("stored \"PlayerPosition\" is not a position"));
  EXPECT_TRUE(world.log().contains(GetParam().why));
  expectNear(position(), Player::kDefaultRespawn, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Values, UnreadableStoredPosition,
    ::testing::Values(StoredPositionCase{"NotJson", "the beach", "not a position"},
                      // Without y the player would start at 0, under the beach.
                      StoredPositionCase{"MissingMember", R"({"x": 5, "z": 3})", "it needs x, y and z"},
                      // Beyond the float range: the player would start at infinity.
                      StoredPositionCase{"BeyondFloat", R"({"x": 5, "y": 1e39, "z": 3})", "not a finite number"},
                      StoredPositionCase{"NullMember", R"({"x": 5, "y": 0, "z": null})", "not a position"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, MissingPartsAreReportedWithThePlayerObject) {
  Json scene = sceneJson(kBeach);
  for (auto& o : scene["objects"])
    if (o["name"] == "Player") o["components"].erase(o["components"].begin() + 1);  // the HealthSystem
  // load() would build its own complete scene, so the altered one is loaded directly. The
  // fixture's pointers, such as player and health, stay null in this test.
  ASSERT_TRUE(world.loadScene(scene.dump(), "player.json"));
  world.stepFrames(2);
  EXPECT_TRUE(world.log().contains("Player on 'Player': no HealthSystem on the object"));
}

}  // namespace
}  // namespace dw::testing_player
