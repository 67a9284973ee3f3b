// Health pools and their bars.

#include "game/combat/HealthSystem.h"

#include <gtest/gtest.h>

#include "game/combat/HealthBar.h"
#include "platform/core/GameObject.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/RecordingHapticsBackend.h"
#include "platform/ui/Image.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

// Applies damage to a crab with 40 health and checks the pool, the death flag, the hit time and
// the bar drawn from them. The bar takes its fill and its gradient colour from the remaining share
// of health, and its parts are hidden at full health and after death. Two further tests load
// faulty scenes and expect a logged message while the load itself still succeeds.
const char* kScene = R"({"name": "Health", "objects": [
  {"name": "Crab", "tag": "Critter", "components": [{"component": "HealthSystem", "healthBar": "Crab/Bar", "maxHealth": 40}],
   "children": [{"name": "Bar", "components": [{"component": "HealthBar", "gradient": [
                   {"time": 0, "color": "#ff0000"}, {"time": 1, "color": "#00ff00"}]}],
                 "children": [{"name": "Fill", "components": [{"component": "Image", "type": "Filled"}]},
                              {"name": "Border"},
                              {"name": "Glow", "components": [{"component": "Image"}]}]}]}]})";

class HealthSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(world.loadScene(kScene, "health.json"));
    health = world.engine().find("Crab")->getComponent<HealthSystem>();
    world.stepFrames(1);
  }
  // Goes through the health system's own link to the bar, so it also relies on the scene path
  // Crab/Bar having been resolved.
  Image& fill() { return *health->healthBar->fill(); }

  HeadlessWorld world;
  HealthSystem* health = nullptr;
};

TEST_F(HealthSystemTest, StartsFullWithTheBarHidden) {
  EXPECT_EQ(health->currentHealth, 40);
  EXPECT_FALSE(fill().gameObject().activeSelf());
  EXPECT_FALSE(world.scene().findPath("Crab/Bar/Border")->activeSelf());
}

// With true as the second argument, damage changes the pool and the bar but leaves death and the
// hit time alone.
TEST_F(HealthSystemTest, InstantDamageOnlyMovesTheBarAndNeverKills) {
  health->TakeDamage(30, true);
  EXPECT_TRUE(fill().gameObject().activeSelf());
  // 40 - 30 leaves 10, and 10 / 40 is 0.25. The gradient from red to green at 0.25 is 0.75 red and
  // 0.25 green.
  EXPECT_FLOAT_EQ(fill().fillAmount, 0.25f);
  EXPECT_EQ(fill().color, (Color{0.75f, 0.25f, 0, 1})) << "the gradient at a quarter";
  health->TakeDamage(30, true);
  // The pool is not clamped at zero: 10 - 30 gives -20.
  EXPECT_EQ(health->currentHealth, -20);
  EXPECT_FALSE(health->isDead);
  EXPECT_EQ(health->lastTimeBeingHit, 0) << "instant changes do not restart the quiet period";
  health->TakeDamage(1, false);
  EXPECT_TRUE(health->isDead) << "the next real hit kills";
  EXPECT_FALSE(fill().gameObject().activeSelf());
}

TEST_F(HealthSystemTest, AHitRecordsItsTimeAndTheDeadTakeNoDamage) {
  // Time has to pass first, or the recorded time could not be told from the initial 0.
  world.runFor(1);
  health->TakeDamage(10, false);
  EXPECT_EQ(health->currentHealth, 30);
  EXPECT_NEAR(health->lastTimeBeingHit, world.engine().time().time(), 1e-4);
  // Takes the pool from 30 to exactly 0, which already counts as dead.
  health->TakeDamage(30, false);
  ASSERT_TRUE(health->isDead);
  health->TakeDamage(5, false);
  // A hit that still counted would have left -5.
  EXPECT_EQ(health->currentHealth, 0);
  health->RefreshHealth();
  EXPECT_EQ(health->currentHealth, 40);
  EXPECT_FALSE(fill().gameObject().activeSelf());
}

// Regeneration waits until more than 8 s of game time have passed since the last real hit; a hit
// within that time starts the wait again.
TEST_F(HealthSystemTest, RegeneratesOnlyAfterTheQuietTime) {
  health->EnableRegeneration();
  world.runFor(9);
  health->TakeDamage(10, false);
  world.runFor(7.9);
  EXPECT_EQ(health->currentHealth, 30) << "still quiet";
  health->TakeDamage(5, false);
  world.runFor(7.95);
  EXPECT_EQ(health->currentHealth, 25) << "the second hit restarted the wait";
  world.runFor(0.2);
  EXPECT_GT(health->currentHealth, 25);
  EXPECT_LT(health->currentHealth, 25 + 0.1f * 12) << "0.1 a frame";
  EXPECT_TRUE(fill().gameObject().activeSelf());
  world.runFor(60);
  EXPECT_EQ(health->currentHealth, 40) << "settles on the maximum";
}

TEST_F(HealthSystemTest, NeverRegeneratesWhileRegenerationIsOff) {
  world.runFor(1);
  health->TakeDamage(10, false);
  world.runFor(20);
  EXPECT_EQ(health->currentHealth, 30);
  health->Regenerate();
  EXPECT_EQ(health->currentHealth, 30) << "a healing spot cannot heal it either";
}

TEST_F(HealthSystemTest, ARaisedMaximumIsFilledByRegeneration) {
  health->EnableRegeneration();
  health->SetMaxHealth(-5);
  EXPECT_EQ(health->maxHealth, 40) << "only increases count";
  health->SetMaxHealth(10);
  EXPECT_EQ(health->maxHealth, 50);
  EXPECT_EQ(health->currentHealth, 40);
  EXPECT_TRUE(world.scene().findPath("Crab/Bar/Glow")->activeSelf()) << "the bar glows";
  world.runFor(1.2);
  EXPECT_FALSE(world.scene().findPath("Crab/Bar/Glow")->activeSelf()) << "and the glow fades out";
  world.runFor(12);
  EXPECT_EQ(health->currentHealth, 50);
}

TEST(HealthBarTest, ReportsAMissingPartWithTheBarsPath) {
  HeadlessWorld world;
  ASSERT_TRUE(world.loadScene(R"({"name": "Bar", "objects": [{"name": "Hud", "children": [
    {"name": "Bar", "components": [{"component": "HealthBar"}], "children": [{"name": "Fill", "components": [{"component": "Image"}]}]}]}]})",
                              "bar.json"));
  // No frame has been stepped, so the report comes from loading. The path names the parent too,
  // which tells bars of the same name apart.
  EXPECT_TRUE(world.log().contains("HealthBar on 'Hud/Bar': needs three children"));
  // Children are counted from 1: the fill is first, the border second.
  EXPECT_TRUE(world.log().contains("missing the border (child 2)"));
}

TEST(HealthSystemSetupTest, ReportsANonPositiveMaximum) {
  HeadlessWorld world;
  ASSERT_TRUE(world.loadScene(
      R"({"name": "H", "objects": [{"name": "Rock", "components": [{"component": "HealthSystem", "maxHealth": 0}]}]})",
      "h.json"));
  // Zero is the boundary case and is refused, since the bar's share divides by the maximum.
  EXPECT_TRUE(world.log().contains("HealthSystem on 'Rock': maxHealth must be above 0"));
}

}  // namespace
}  // namespace dw
