// The renderer leaves out water the ground stands above; the picture must not change for it.

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/MeshRenderer.h"
#include "render/RenderTesting.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

using namespace testing_render;

/// A 60-unit slope rising out of waving water, 1 in 10, its shore across the view; with `tower`
/// a tall piece of ground far out of view as well, which puts the camera under the ground's
/// highest point, where the renderer leaves all the water in.
struct WaterShoreScene {
  HeadlessWorld world;
  std::unique_ptr<DesktopPlayer> player;
  explicit WaterShoreScene(bool tower) {
    player = openOffscreen(world.engine());
    Scene& scene = world.scene();
    GameObject& camera = scene.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition({0, 12, -28});
    camera.transform().setEulerAngles({35, 0, 0});
    camera.addComponent<Camera>()->useSkyColor = true;
    GameObject& sun = scene.createObject("Sun");
    sun.transform().setEulerAngles({50, 30, 0});
    sun.addComponent<Light>()->shadows = LightShadows::Hard;
    auto ground = [&](const char* name, glm::vec3 at, float width, int columns, auto height) {
      auto* r = scene.createObject(name).addComponent<MeshRenderer>();
      r->transform().setPosition(at);
      r->shape = MeshShape::Heightfield;
      r->size = {width, 1, width};
      r->heightColumns = columns;
      r->color = {0.91f, 0.82f, 0.6f, 1};
      for (int z = 0; z < columns; ++z)
        for (int x = 0; x < columns; ++x) r->heights.push_back(height(at.z + width * (float(z) / float(columns - 1) - 0.5f)));
    };
    ground("Slope", {0, 0, 0}, 60, 61, [](float z) { return (z + 10) / 10; });
    if (tower) ground("Tower", {300, 0, 300}, 4, 2, [](float) { return 50.0f; });
    auto* sea = scene.createObject("Sea").addComponent<MeshRenderer>();
    sea->shape = MeshShape::Plane;
    sea->size = {100, 1, 100};
    sea->waveHeight = 0.1f;
    sea->color = {0.14f, 0.47f, 0.74f, 0.72f};
  }
};

TEST(WaterUnderGroundTest, WaterTheGroundStandsAboveIsLeftOutWithoutChangingThePicture) {
  // One player at a time: each shot is taken and its player closed before the next opens.
  auto shoot = [](bool tower, int& meshes) {
    WaterShoreScene scene(tower);
    if (!scene.player) return Png("");
    const std::string path = renderToPng(*scene.player, tower ? "driftwood-water-whole.png" : "driftwood-water-trimmed.png", 3);
    meshes = scene.player->drawStats().meshInstances;
    return Png(path);
  };
  int trimmedMeshes = 0, wholeMeshes = 0;
  const Png a = shoot(false, trimmedMeshes), b = shoot(true, wholeMeshes);
  ASSERT_GT(a.width, 0);
  ASSERT_EQ(a.rgb.size(), b.rgb.size());
  int differing = 0, water = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      differing += a.at(x, y) != b.at(x, y);
      water += a.at(x, y).b > a.at(x, y).r + 40;
    }
  EXPECT_EQ(differing, 0) << "water that shows was left out, or hidden water drew over the ground";
  EXPECT_GT(water, 20000) << "the shot should show the sea below the shore";
  // Tiles the ground stands wholly above are not drawn at all.
  EXPECT_LT(trimmedMeshes, wholeMeshes);
}

}  // namespace
}  // namespace dw
