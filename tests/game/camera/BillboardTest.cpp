// World-space sprites turn to face the way the main camera looks.

#include "game/world/Billboard.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "support/Expect.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

void expectSameDirection(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(glm::dot(actual, expected), 1, 1e-4f) << actual.x << " " << actual.y << " " << actual.z;
}

class BillboardTest : public ::testing::TestWithParam<glm::vec3> {};

TEST_P(BillboardTest, FacesTheSameWayAsTheMainCamera) {
  // A second, untagged camera comes first in the scene; the sprite hangs under a turned parent.
  const Json scene = {
      {"objects",
       {{{"name", "Side Camera"}, {"rotation", vec({0, 90, 0})}, {"components", {{{"component", "Camera"}}}}},
        {{"name", "Main Camera"},
         {"tag", "MainCamera"},
         {"position", vec({27, 19.6f, 137})},
         {"rotation", vec(GetParam())},
         {"components", {{{"component", "Camera"}}}}},
        {{"name", "Holder"},
         {"position", vec({20, 1, 100})},
         {"rotation", vec({0, 30, 10})},
         {"children",
          {{{"name", "Bar"},
            {"position", vec({0, 2, 0})},
            {"rotation", vec({5, 70, 15})},
            {"components", {{{"component", "Billboard"}}}}}}}}}}};
  HeadlessWorld world;
  ASSERT_TRUE(world.loadScene(scene.dump()));
  world.stepFrames(1);
  Transform& camera = world.engine().find("Main Camera")->transform();
  Transform& bar = world.engine().find("Holder/Bar")->transform();
  expectSameDirection(bar.forward(), camera.forward());
  expectSameDirection(bar.up(), camera.up());

  // It keeps facing the camera when the camera turns.
  camera.setEulerAngles(GetParam() + glm::vec3(10, -40, 0));
  world.stepFrames(1);
  expectSameDirection(bar.forward(), camera.forward());
}

INSTANTIATE_TEST_SUITE_P(CameraTurns, BillboardTest,
                         ::testing::Values(glm::vec3(48, 180, 0),  // the island's camera
                                           glm::vec3(30, 45, 0), glm::vec3(10, -70, 0)));

}  // namespace
}  // namespace dw
