// Only water is drawn with the program that moves vertices in waves: the sea shows its swell and
// glint, while the shapes beside it keep their own faces' light.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/MeshRenderer.h"
#include "render/RenderTesting.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

using namespace testing_render;

TEST(WaveProgramTest, TheSeaWavesWhileABoxAndAFlatPlaneBesideItKeepTheirOwnLight) {
  HeadlessWorld world;
  auto player = openOffscreen(world.engine());
  ASSERT_TRUE(player);
  Scene& scene = world.scene();
  GameObject& cameraObject = scene.createObject("Main Camera");
  cameraObject.setTag("MainCamera");
  cameraObject.transform().setPosition({0, 9, -12});
  cameraObject.transform().setEulerAngles({35, 0, 0});
  Camera* camera = cameraObject.addComponent<Camera>();
  camera->useSkyColor = true;
  scene.createObject("Sun").addComponent<Light>()->transform().setEulerAngles({50, 30, 0});
  auto add = [&](const char* name, MeshShape shape, glm::vec3 at, glm::vec3 size, Color color) {
    auto* r = scene.createObject(name).addComponent<MeshRenderer>();
    r->shape = shape;
    r->transform().setPosition(at);
    r->size = size;
    r->color = color;
    return r;
  };
  add("Box", MeshShape::Box, {-4, 1, 0}, glm::vec3(2.5f), {0.7f, 0.7f, 0.7f, 1});
  add("Flat", MeshShape::Plane, {-4, 0, -5}, {5, 1, 3}, {0.8f, 0.5f, 0.3f, 1});
  add("Sea", MeshShape::Plane, {4, 0, 3}, {8, 1, 12}, {0.14f, 0.47f, 0.74f, 1})->waveHeight = 0.3f;
  const Png shot(renderToPng(*player, "driftwood-wave-program.png", 3));
  ASSERT_GT(shot.width, 0);
  auto at = [&](glm::vec3 p) {
    const glm::vec3 s = camera->worldToScreenPoint(p, {float(shot.width), float(shot.height)});
    return glm::ivec2(int(s.x), shot.height - int(s.y));
  };
  // The spread of brightness over a square round a point.
  auto spread = [&](glm::ivec2 c, int reach) {
    int lo = 255 * 3, hi = 0;
    for (int y = c.y - reach; y <= c.y + reach; ++y)
      for (int x = c.x - reach; x <= c.x + reach; ++x) {
        const glm::ivec3 p = shot.at(x, y);
        lo = std::min(lo, p.x + p.y + p.z);
        hi = std::max(hi, p.x + p.y + p.z);
      }
    return hi - lo;
  };
  EXPECT_GT(spread(at({4, 0, 3}), 40), 30) << "the sea lies flat";
  EXPECT_LE(spread(at({-4, 0, -5}), 15), 3) << "the flat plane shows a swell or a glint";
  // The sun from above lights the box's top more than its front; lit as water, both would face up.
  const glm::ivec3 top = shot.at(at({-4, 2.25f, 0}).x, at({-4, 2.25f, 0}).y);
  const glm::ivec3 front = shot.at(at({-4, 1, -1.25f}).x, at({-4, 1, -1.25f}).y);
  EXPECT_GT(std::abs((top.x + top.y + top.z) - (front.x + front.y + front.z)), 30) << "the box's faces share one light";
}

}  // namespace
}  // namespace dw
