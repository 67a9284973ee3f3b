/*
 * Points are projected to the screen and back through a camera placed in a headless world, and the
 * results are compared with geometry worked out by hand. The fixture builds a fresh world for each
 * test, with one tagged camera aimed at the origin. The last test covers how the main camera is
 * chosen when several exist.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/graphics/Camera.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

const glm::vec2 kScreen(1280, 720);

class CameraFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // The game's follow camera: above and behind the player on the +z side, looking down at it.
    GameObject& o = world.scene().createObject("Main Camera");
    o.setTag("MainCamera");
    o.transform().setPosition({0, 10, 9});
    o.transform().lookAt({0, 0, 0});
    camera = o.addComponent<Camera>();
  }
  HeadlessWorld world;
  Camera* camera = nullptr;
};

// The z of a screen point is its depth, which screenToWorldPoint needs to recover the position.
// The ray gets only x and y, so the point is projected onto it to find the distance along; that
// works because the direction has unit length.
TEST_F(CameraFixture, WorldToScreenAndBackRoundTrips) {
  const glm::vec3 points[] = {{0, 0, 0}, {3, 1, -2}, {-4, 0, 2}, {0.5f, 5, 0}, {7, -1, -6}};
  for (const glm::vec3& p : points) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y << "," << p.z);
    const glm::vec3 screen = camera->worldToScreenPoint(p, kScreen);
    EXPECT_GT(screen.z, 0);
    const glm::vec3 back = camera->screenToWorldPoint(screen, kScreen);
    EXPECT_NEAR(glm::distance(back, p), 0, 1e-3f);
    const Ray ray = camera->screenPointToRay(glm::vec2(screen), kScreen);
    const float along = glm::dot(p - ray.origin, ray.direction);
    EXPECT_NEAR(glm::distance(ray.at(along), p), 0, 1e-3f);
  }
}

TEST_F(CameraFixture, ScreenAxesAndDepthFollowTheView) {
  const glm::vec3 target = camera->worldToScreenPoint({0, 0, 0}, kScreen);
  EXPECT_NEAR(target.x, kScreen.x / 2, 1e-2f);
  EXPECT_NEAR(target.y, kScreen.y / 2, 1e-2f);
  // The camera sits 10 up and 9 back, so the origin is sqrt(100 + 81) away.
  EXPECT_NEAR(target.z, std::sqrt(181.0f), 1e-3f);
  // Looking down from +z, screen right is world -x and screen up is world -z.
  EXPECT_GT(camera->worldToScreenPoint({-1, 0, 0}, kScreen).x, target.x + 10);
  EXPECT_GT(camera->worldToScreenPoint({0, 0, -1}, kScreen).y, target.y + 10);
  EXPECT_LT(camera->worldToScreenPoint({0, 20, 30}, kScreen).z, 0);  // behind the camera

  // The top edge of the screen is half the field of view above the centre line.
  const Ray top = camera->screenPointToRay({kScreen.x / 2, kScreen.y}, kScreen);
  const Ray middle = camera->screenPointToRay(kScreen / 2.0f, kScreen);
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, middle.direction))), camera->fieldOfView / 2, 1e-2f);
  EXPECT_NEAR(glm::distance(middle.direction, camera->transform().forward()), 0, 1e-4f);
}

// The view must follow position and rotation only; letting the uneven scale in would shift the
// projected point.
TEST_F(CameraFixture, ScalingTheCameraObjectDoesNotChangeTheView) {
  const glm::vec3 before = camera->worldToScreenPoint({2, 0, 1}, kScreen);
  camera->transform().setLocalScale({3, 0.5f, 2});
  const glm::vec3 after = camera->worldToScreenPoint({2, 0, 1}, kScreen);
  EXPECT_NEAR(glm::distance(before, after), 0, 1e-3f);
}

TEST_F(CameraFixture, MainIsTheTaggedEnabledCameraElseTheFirstOne) {
  auto* other = world.scene().createObject("Minimap").addComponent<Camera>();
  // Moving the untagged camera to the front makes the next check meaningful: the tag has to win
  // over scene order.
  world.scene().roots().back()->setSiblingIndex(0);
  EXPECT_EQ(Camera::main(world.engine()), camera);
  camera->setEnabled(false);
  EXPECT_EQ(Camera::main(world.engine()), other);
  camera->setEnabled(true);
  camera->gameObject().setActive(false);
  EXPECT_EQ(Camera::main(world.engine()), other);
  other->gameObject().setActive(false);
  EXPECT_EQ(Camera::main(world.engine()), nullptr);
}

}  // namespace
}  // namespace dw
