#include <gtest/gtest.h>

#include "platform/animation/Attachment.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

TEST(Attachment, AHeldThingFollowsTheHandWhereverItsParentIsAndStaysPutWithoutOne) {
  HeadlessWorld world;
  ASSERT_TRUE(world.loadScene(R"({"objects": [
    {"name": "Hero", "position": {"x": 2, "y": 0, "z": 5}, "children": [
      {"name": "Arm", "position": {"x": 0.3, "y": 1.4, "z": 0}, "children": [
        {"name": "Hand", "position": {"x": 0, "y": -0.55, "z": 0}}]},
      {"name": "Tools", "position": {"x": 0.5, "y": 0.7, "z": 0.2}, "rotation": {"x": 40, "y": 0, "z": -10}, "children": [
        {"name": "Held", "components": [{"component": "Attachment", "target": "Hero/Arm/Hand"}]}]}]}]})"));
  GameObject& arm = *world.engine().find("Hero/Arm");
  GameObject& hand = *world.engine().find("Hero/Arm/Hand");
  GameObject& held = *world.engine().find("Hero/Tools/Held");
  arm.transform().setLocalEulerAngles({-90, 30, 0});  // raised ahead and turned, as a pose does
  world.stepFrames(1);
  EXPECT_LT(glm::distance(held.transform().position(), hand.transform().position()), 1e-4f);
  EXPECT_GT(std::abs(glm::dot(held.transform().rotation(), hand.transform().rotation())), 1 - 1e-5f);

  held.getComponent<Attachment>()->target = nullptr;
  const glm::vec3 kept = held.transform().position();
  arm.transform().setLocalEulerAngles({0, 0, 0});
  world.stepFrames(1);
  EXPECT_LT(glm::distance(held.transform().position(), kept), 1e-4f);
}

}  // namespace
}  // namespace dw
