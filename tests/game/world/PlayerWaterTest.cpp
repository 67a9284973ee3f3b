// Lakes, the sea, stamina, drowning, death and the respawn.

#include "PlayerTesting.h"
#include "game/world/BiomeManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/RecordingHapticsBackend.h"

namespace dw::testing_player {
namespace {

// Both points lie on the surface of their strip: x 30 is the middle of the lake (20 .. 40, top
// 0.1), x 60 is in the eastern sea (from 40 on, top -0.2).
constexpr glm::vec3 kLake{30, 0.1f, 0};
constexpr glm::vec3 kSea{60, -0.2f, 0};

class PlayerWaterTest : public PlayerTest {
protected:
  /// One physics step with the stick barely deflected (the probe runs), then the stick at rest.
  void probe() {
    // 0.2 is above the idle threshold of 0.1, so this one step probes the ground. Resting the
    // stick afterwards keeps later steps from probing again, and the flags set here stay as they
    // are.
    steer(0.2f, 0);
    world.stepFrames(1);
    steer(0, 0);
  }
  // Counts the clones of the "Splash" template that exist at this moment, not those ever made, so
  // callers compare a count before with one after.
  int splashes() {
    int n = 0;
    world.engine().forEachObject([&n](GameObject& o) { n += o.name() == "Splash(Clone)"; });
    return n;
  }
  // Death plays a Failure pattern, so the number of recorded ones tells how often the character
  // died.
  size_t failures() {
    size_t n = 0;
    for (auto& r : world.engine().service<Haptics>().recording()->records())
      n += r.pattern == HapticPattern::Failure;
    return n;
  }
};

TEST_F(PlayerWaterTest, ALakeNeverDrainsStamina) {
  loadSteering(kLake);
  probe();
  ASSERT_TRUE(animator->getBool("IsOnLake"));
  // 30 s is well past the 20 s that would drown the character in the sea.
  world.runFor(30);
  EXPECT_EQ(player->swimtime, 0);
  EXPECT_FALSE(health->isDead);
}

TEST_F(PlayerWaterTest, TheSeaDrainsStaminaWhileIdle) {
  loadSteering(kSea);
  probe();
  ASSERT_TRUE(animator->getBool("IsOnWater"));
  // With the step inside probe() this makes 50 steps of 0.02 s, so swimtime is 1 s and the bar
  // shows (20 - 1) / 20 = 0.95.
  world.stepFrames(49);
  EXPECT_NEAR(player->swimtime, 50 * 0.02f, 1e-4f);
  HealthBar* stamina = player->staminaBar.get();
  EXPECT_TRUE(stamina->fill()->gameObject().activeSelf());
  EXPECT_NEAR(stamina->fill()->fillAmount, (20 - player->swimtime) / 20, 1e-5f);
}

TEST_F(PlayerWaterTest, DrownsAtTheFirstStepAboveTwentySeconds) {
  loadSteering(kSea);
  probe();
  // Set after the probe, which has already put the character in the sea. One step brings the time
  // to exactly 20, the next goes above it; the limit itself must not kill.
  player->swimtime = 19.98f;
  world.stepFrames(1);
  ASSERT_EQ(player->swimtime, 20.0f);
  EXPECT_FALSE(health->isDead) << "exactly 20 s is still allowed";
  EXPECT_FALSE(object("Serpent").activeSelf());
  world.stepFrames(1);
  EXPECT_TRUE(health->isDead);
  EXPECT_FALSE(player->userInteractionEnabled);
  const GameObject& serpent = object("Serpent");
  EXPECT_TRUE(serpent.activeSelf());
  const glm::vec3 p = position();
  EXPECT_EQ(serpent.transform().position(), glm::vec3(p.x - 9.5f, p.y, p.z));
  // Long enough for the hiding after 1 s, yet short of the respawn at 4 s, which would show the
  // body again. A second death in these steps would add another failure record.
  world.runFor(2);
  EXPECT_EQ(failures(), 1u) << "one death";
  EXPECT_FALSE(object("Player/Body").activeSelf()) << "the drowned character is hidden after 1 s";
}

TEST_F(PlayerWaterTest, DyingAgainWhileDeadIsIgnored) {
  loadSteering(kSea);
  player->Die(true);
  player->Die(false);
  // Stops just before the respawn at 4 s, so isDead still holds.
  world.runFor(3.9);
  EXPECT_EQ(failures(), 1u);
  EXPECT_TRUE(health->isDead);
}

TEST_F(PlayerWaterTest, RespawnsAfterFourSecondsOnTheStartBeachWithoutAStoredPoint) {
  load(kSea);  // a new game: no stored point
  world.stepFrames(1);
  // A new game opens the gate only after its get-up scene; opening it by hand lets the probe run
  // at once.
  player->EnableUserInteraction();
  probe();
  player->swimtime = 20.5f;
  world.stepFrames(1);
  ASSERT_TRUE(health->isDead);
  // 3.98 s and then 0.04 s more put the checks on either side of the 4 s delay.
  world.runFor(3.98);
  EXPECT_TRUE(health->isDead);
  EXPECT_NE(position(), Player::kDefaultRespawn);
  world.runFor(0.04);
  EXPECT_FALSE(health->isDead);
  EXPECT_EQ(position(), Player::kDefaultRespawn);
  EXPECT_EQ(player->targetPosition, Player::kDefaultRespawn);
  EXPECT_TRUE(player->userInteractionEnabled);
  EXPECT_EQ(player->swimtime, 0);
  EXPECT_FALSE(animator->getBool("IsOnWater"));
  // The new game had lowered health to 10, so a value of 100 shows that the respawn refills it;
  // the bar's fill is hidden again at full health.
  EXPECT_FLOAT_EQ(health->currentHealth, 100);
  EXPECT_FALSE(health->healthBar->fill()->gameObject().activeSelf());
  EXPECT_TRUE(object("Player/Body").activeSelf());
}

TEST_F(PlayerWaterTest, RespawnsAtTheStoredPointInTheStoredArea) {
  // The area objects have to be in the scene before it loads, so this test bypasses load() and
  // sets the pointers and the frame time it needs itself.
  Json scene = sceneJson(kSea);
  scene["objects"].push_back(
      {{"name", "Areas"},
       {"components",
        Json::array({{{"component", "BiomeManager"}, {"island0", "Island"}, {"mineshaft1", "Mine"}}})}});
  scene["objects"].push_back({{"name", "Island"}});
  scene["objects"].push_back({{"name", "Mine"}, {"active", false}});
  const glm::vec3 checkpoint{5, 0, 3};
  world.store().setString("PlayerPosition", R"({"x": 5, "y": 0, "z": 3})");
  // With this value the mine is the stored area: Mine is switched on and Island off at the start.
  world.store().setInt("CheckpointType", 1);
  ASSERT_TRUE(world.loadScene(scene.dump(), "player.json"));
  player = world.engine().find("Player")->getComponent<Player>();
  health = player->healthSystem.get();
  world.frameSeconds = 0.02;
  world.stepFrames(1);
  EXPECT_EQ(position(), checkpoint);
  EXPECT_TRUE(object("Mine").activeSelf());
  EXPECT_FALSE(object("Island").activeSelf());
  // Switched off by hand so that the last check can pass only if the respawn activates the area
  // again.
  object("Mine").setActive(false);
  player->transform().setPosition(kSea);
  player->Die(false);
  world.runFor(4.02);
  EXPECT_EQ(position(), checkpoint);
  EXPECT_TRUE(object("Mine").activeSelf()) << "the stored area again";
}

TEST_F(PlayerWaterTest, DeathByDamageMovesTheCapsuleAwayUntilTheRespawn) {
  loadSteering(kLake);
  probe();
  // More than the full 100 of a continued game, so a single hit kills.
  health->TakeDamage(150, false);
  auto* capsule = player->getComponent<CapsuleCollider>();
  EXPECT_TRUE(health->isDead);
  EXPECT_EQ(capsule->center(), glm::vec3(0, 1000, 0));
  EXPECT_FALSE(player->userInteractionEnabled);
  world.runFor(4.02);
  EXPECT_EQ(capsule->center(), Player::kCapsuleCenter);
  EXPECT_FALSE(health->isDead);
  // The stick has been at rest since the first probe, so nothing has probed the ground again and
  // the lake flag keeps its value through death and respawn.
  EXPECT_TRUE(animator->getBool("IsOnLake")) << "only the sea flag is cleared";
  EXPECT_FALSE(player->onGround);
  EXPECT_TRUE(object("Player/Body").activeSelf()) << "only a drowned character is hidden";
}

struct CrossingCase {
  const char* name;
  float swimtimeBefore;  // seconds already spent in the sea
  glm::vec3 from;        // where the character was last probed
  float expectedSwimtime;
  int expectedSplashes;
};

class PlayerCrossingTest : public PlayerWaterTest, public ::testing::WithParamInterface<CrossingCase> {};

// Entering the sea from land restarts the clock; from a lake it keeps running, without a splash.
TEST_P(PlayerCrossingTest, EnteringTheSea) {
  const CrossingCase& c = GetParam();
  loadSteering(c.from);
  probe();
  world.runFor(0.2);
  // Taken after the first probe, so a splash from reaching the starting place is not counted as
  // one from entering the sea.
  const int before = splashes();
  player->swimtime = c.swimtimeBefore;
  player->transform().setPosition(kSea);
  // The target has to move along with the character; otherwise the pull would draw it back by half
  // the gap in each step.
  player->targetPosition = kSea;
  probe();
  EXPECT_NEAR(player->swimtime, c.expectedSwimtime, 1e-4f);
  EXPECT_FALSE(player->onGround);
  EXPECT_TRUE(animator->getBool("IsOnWater"));
  world.runFor(0.1);
  EXPECT_EQ(splashes() - before, c.expectedSplashes);
}

// The probing step itself adds 0.02 s: from land the clock goes 7 -> 0 -> 0.02, from the lake 7 ->
// 7.02.
INSTANTIATE_TEST_SUITE_P(From, PlayerCrossingTest,
                         ::testing::Values(CrossingCase{"Land", 7, {0, 0, 0}, 0.02f, 1},
                                           CrossingCase{"Lake", 7, kLake, 7.02f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The 100 steps at sea leave about 2 s on the clock. Landing only resets the bar; the clock
// restarts on the next entry into the sea from land, as PlayerCrossingTest checks.
TEST_F(PlayerWaterTest, LandRefillsTheBarButKeepsTheSwimTime) {
  loadSteering(kSea);
  probe();
  world.stepFrames(99);
  const float swum = player->swimtime;
  player->transform().setPosition({0, 0, 0});
  player->targetPosition = {0, 0, 0};
  probe();
  EXPECT_TRUE(player->onGround);
  EXPECT_EQ(player->swimtime, swum);
  EXPECT_FALSE(player->staminaBar->fill()->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(player->staminaBar->fill()->fillAmount, 1);
}

struct OceanCase {
  const char* name;
  glm::vec3 at;
  float volume;
};

class PlayerOceanTest : public PlayerTest, public ::testing::WithParamInterface<OceanCase> {};

// The shore point is at (-10, 0, 0); the sound volume spans x -20 .. 0.
TEST_P(PlayerOceanTest, TheSeaSoundFollowsTheDistanceToTheShore) {
  loadSteering(GetParam().at);
  world.runFor(3);
  EXPECT_NEAR(world.engine().find("OceanSound")->getComponent<AudioSource>()->volume, GetParam().volume,
              1e-3f);
}

// At (-9, 0, 0) the shore point is 1 unit away and the sound is at full volume. (-4, 0, 8) is
// sqrt(6² + 8²) = 10 units away and gives half. x 5 is beyond the volume's edge at 0, so the sound
// is silent however near the shore is.
INSTANTIATE_TEST_SUITE_P(Distances, PlayerOceanTest,
                         ::testing::Values(OceanCase{"AtTheShore", {-9, 0, 0}, 1},
                                           OceanCase{"TenUnitsAway", {-4, 0, 8}, 0.5f},
                                           OceanCase{"OutsideTheVolume", {5, 0, 0}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dw::testing_player
