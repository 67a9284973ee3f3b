// Fishing: the spot that offers it, the net's throw and two-stage haul with the progress bar, the catch
// into the player's stack, the spot's rest, and leaving the spot at any moment.

#include <gtest/gtest.h>

#include "game/world/FishingSpot.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "game/world/WorldTesting.h"

namespace dw::testing_world {
namespace {

/// A spot at the origin: P says whether it is stocked, F has the volume, S is the school with 30 fish.
Json spot(int stocked) {
  Json school = obj("School", {1.5f, 0, 0},
                    Json::array({savedStock("School", {{"Fish", 30}}),
                                 {{"component", "MeshRenderer"}, {"shape", "Sphere"}}}));
  Json volume = obj("Volume", {0, 0, 0},
                    Json::array({triggerCapsule(1.0f),
                                 {{"component", "FishingSpot"},
                                  {"respawnHandlerPrefab", "Collectibles/RespawnHandler"},
                                  {"respawnTime", 10}}}),
                    Json::array({school}));
  return obj("Spot", {0, 0, 0},
             Json::array({{{"component", "InventorySystem"},
                           {"containers", Json::array({{{"item", "Items/Fish"}, {"amount", stocked}, {"fullAmount", 1}}})}}}),
             Json::array({volume}));
}

class FishingTest : public WorldTest {
protected:
  /// Loads the spot and walks the player in; time counts from the entry.
  void fishAt(int stocked = 1) {
    load({spot(stocked)});
    moveTo({0, 0, 0});
    world.stepFrames(1);
  }
  bool netOut() { return player->fishnet.get() != nullptr; }
  bool barShown() { return object("Player/Bar").activeSelf(); }
  float fill() { return object("Player/Bar/Fill").getComponent<Image>()->fillAmount; }
  bool schoolShown() { return object("Spot/Volume/School").activeSelf(); }
  bool volumeOpen() { return object("Spot/Volume").getComponent<CapsuleCollider>()->enabled(); }
  int fish() { return playerUnits(1); }
};

TEST_F(FishingTest, AHaulBringsInThreeFishAndThenTheSpotRests) {
  fishAt();
  world.runFor(0.3);
  ASSERT_TRUE(netOut()) << "the clip took out the net";
  EXPECT_EQ(player->fishnet->parent(), &object("Player/LeftHand"));
  EXPECT_TRUE(barShown());
  EXPECT_EQ(object("Player/Bar/Icon").getComponent<Image>()->sprite.path, "Icons/Fish");
  EXPECT_EQ(fill(), 0);

  world.runFor(0.5);  // thrown at 0.6 s
  EXPECT_EQ(player->fishnet->parent(), nullptr);
  EXPECT_TRUE(tween::isTweening("fishnet1"));
  EXPECT_TRUE(schoolShown());
  world.runFor(0.7);  // the throw's bar tween is done, the net is spread
  EXPECT_NEAR(fill(), 0.33f, 0.01f);
  EXPECT_NEAR(player->fishnet->getComponent<MeshRenderer>()->getBlendShapeWeight(1), 90, 2) << "spreading over 1 s";
  expectNear(player->fishnet->transform().localScale(), glm::vec3(15), 1e-3f);
  world.runFor(0.3);  // the haul began at 1.6 s
  EXPECT_FALSE(schoolShown());
  EXPECT_EQ(fish(), 0);

  world.runFor(3.4);  // 5.2 s: the net came back to the hand at about 5.1 s
  EXPECT_EQ(fish(), 3);
  EXPECT_FALSE(barShown());
  EXPECT_FALSE(volumeOpen()) << "resting";
  ASSERT_EQ(hooks.floatingTexts.size(), 1u);
  EXPECT_EQ(hooks.floatingTexts[0].text, "+3");
  EXPECT_EQ(hooks.floatingTexts[0].sprite.path, "Pictures/Fish");
  world.runFor(0.2);
  EXPECT_FALSE(netOut());

  world.runFor(9.5);
  EXPECT_FALSE(volumeOpen());
  world.runFor(0.5);
  EXPECT_TRUE(volumeOpen());
  EXPECT_TRUE(schoolShown());
  EXPECT_EQ(fish(), 3);
}

struct LeaveCase {
  const char* name;
  double at;
  bool schoolHidden;
};

class LeavingTheSpot : public FishingTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheSpot, CallsItAllOffAndCatchesNothing) {
  fishAt();
  world.runFor(GetParam().at);
  ASSERT_TRUE(netOut());
  moveTo(kAway);
  world.stepFrames(2);
  EXPECT_FALSE(netOut());
  EXPECT_FALSE(barShown());
  for (const char* id : {"fishnet1", "fishnet2", "fishnet3", "fishnet4", "fishnet5", "fishnet6"})
    EXPECT_FALSE(tween::isTweening(id)) << id;
  world.runFor(8);
  EXPECT_EQ(fish(), 0);
  EXPECT_FALSE(barShown()) << "the bar's own tweens only fill a hidden bar";
  EXPECT_EQ(schoolShown(), !GetParam().schoolHidden);
  EXPECT_TRUE(volumeOpen()) << "no rest without a catch";
  EXPECT_TRUE(hooks.floatingTexts.empty());
}

INSTANTIATE_TEST_SUITE_P(Moments, LeavingTheSpot,
                         ::testing::Values(LeaveCase{"WithTheNetInHand", 0.3, false},
                                           LeaveCase{"DuringTheThrow", 1.0, false},
                                           LeaveCase{"DuringTheFirstPull", 2.5, true},
                                           LeaveCase{"DuringTheFinalMove", 4.5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FishingTest, LeavingBeforeTheClipReachesForTheNetLeavesNoNet) {
  fishAt();
  moveTo(kAway);
  world.runFor(1.5);
  EXPECT_FALSE(netOut());
  EXPECT_FALSE(barShown());
}

TEST_F(FishingTest, AnEmptySpotOffersNothing) {
  fishAt(0);
  world.runFor(2);
  EXPECT_FALSE(netOut());
  EXPECT_FALSE(barShown());
  EXPECT_EQ(player->activeFishBiome.get(), nullptr);
}

TEST_F(FishingTest, ARestingSpotCannotBeFishedUntilItsTimeHasPassed) {
  fishAt();
  world.runFor(5.5);
  ASSERT_EQ(fish(), 3);
  moveTo(kAway);
  world.stepFrames(2);
  moveTo({0, 0, 0});
  world.runFor(2);
  EXPECT_FALSE(netOut()) << "its volume is closed";
  moveTo(kAway);
  world.runFor(10);
  moveTo({0, 0, 0});
  world.runFor(5.5);
  EXPECT_EQ(fish(), 6);
}

}  // namespace
}  // namespace dw::testing_world
