// Camera volumes hold the camera on themselves while the character is inside.

#include "game/world/CameraTrigger.h"

#include <gtest/gtest.h>

#include "CameraWorld.h"

namespace dw::testing {
namespace {

const glm::vec3 kHold = CameraTrigger::kHoldOffset;

class CameraTriggerTest : public CameraWorld {
protected:
  // Places the object directly, with no path in between, then steps three frames so that the
  // overlap can be noticed and acted on.
  void walk(const std::string& who, const glm::vec3& to) {
    object(who)->transform().setPosition(to);
    world.stepFrames(3);
  }
  // The centre of the box, which spans z 57 to 63. At z = 80 even the wider sphere, reaching down
  // to 78.5, is well clear.
  const glm::vec3 inside{-60, 0, 60};
  const glm::vec3 outside{-60, 0, 80};
};

TEST_F(CameraTriggerTest, FindsTheMainCamerasFollower) {
  EXPECT_EQ(object("Lookout")->getComponent<CameraTrigger>()->cam.get(), cam);
}

TEST_F(CameraTriggerTest, HoldsTheCameraOnTheVolumeWhileTheCharacterIsInside) {
  walk("Player", inside);
  EXPECT_EQ(follows(), "Lookout");
  EXPECT_EQ(cam->offset, kHold);
  world.runFor(10);
  EXPECT_NEAR(glm::distance(cam->transform().position(), object("Lookout")->transform().position() + kHold),
              0, 1e-3f);

  walk("Player", outside);
  EXPECT_EQ(follows(), "Player");
  EXPECT_EQ(cam->offset, FollowCamera::kNormalOffset);
}

TEST_F(CameraTriggerTest, HoldsUntilTheCharactersLastColliderHasLeft) {
  // The volume reaches to z = 63; at z = 64 the capsule (radius 0.5) is out, the sphere (1.5) still in.
  const glm::vec3 edge{-60, 0, 64};
  walk("Player", edge);
  EXPECT_EQ(follows(), "Lookout");
  walk("Player", inside);
  walk("Player", edge);
  EXPECT_EQ(follows(), "Lookout");
  EXPECT_EQ(cam->offset, kHold);

  walk("Player", outside);
  EXPECT_EQ(follows(), "Player");
  EXPECT_EQ(cam->offset, FollowCamera::kNormalOffset);
}

TEST_F(CameraTriggerTest, IgnoresEverythingButTheCharacter) {
  walk("Crab", inside);
  walk("Crab", outside);
  EXPECT_EQ(follows(), "Player");
  EXPECT_EQ(cam->offset, FollowCamera::kNormalOffset);

  walk("Player", inside);
  walk("Crab", inside);
  walk("Crab", outside);
  EXPECT_EQ(follows(), "Lookout");
  EXPECT_EQ(cam->offset, kHold);
}

TEST_F(CameraTriggerTest, ATourStartedInsideEndsOnTheCharacter) {
  walk("Player", inside);
  cam->ShowPOIClass(objects({"A"}));
  world.runFor(4);
  EXPECT_EQ(follows(), "Player");
  EXPECT_EQ(cam->offset, FollowCamera::kNormalOffset);
}

}  // namespace
}  // namespace dw::testing
