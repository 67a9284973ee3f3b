// The world drawn at a fraction of the window's size still fills the window, while the widgets over it
// keep the window's full resolution.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/MeshRenderer.h"
#include "render/RenderTesting.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

using namespace testing_render;

/// Ground, a row of round shapes with hard outlines against it and the sky behind, with the pause
/// menu open over the middle; shot at `scale`. Returns the picture and the menu's controls.
Png shootRenderScaleScene(float scale, std::vector<MenuControl>& menu) {
  HeadlessWorld world;
  auto player = openOffscreen(world.engine(), scale);
  if (!player) return Png("");
  Scene& scene = world.scene();
  GameObject& camera = scene.createObject("Main Camera");
  camera.setTag("MainCamera");
  camera.transform().setPosition({0, 4, -12});
  camera.transform().setEulerAngles({12, 0, 0});
  camera.addComponent<Camera>()->useSkyColor = true;
  scene.createObject("Sun").addComponent<Light>()->transform().setEulerAngles({50, 30, 0});
  auto* ground = scene.createObject("Ground").addComponent<MeshRenderer>();
  ground->shape = MeshShape::Box;
  ground->size = {40, 1, 40};
  ground->transform().setPosition({0, -0.5f, 10});
  ground->color = {0.35f, 0.6f, 0.3f, 1};
  for (int i = 0; i < 7; ++i) {
    auto* ball = scene.createObject("Ball " + std::to_string(i)).addComponent<MeshRenderer>();
    ball->shape = MeshShape::Sphere;
    ball->transform().setPosition({float(i - 3) * 2.5f, 1, 0});
    ball->color = {0.9f, 0.3f + 0.1f * float(i), 0.2f, 1};
  }
  player->setPauseMenuOpen(true);
  const Png shot(renderToPng(*player, "driftwood-render-scale-" + std::to_string(int(scale * 100)) + ".png", 2));
  EXPECT_FLOAT_EQ(player->renderScale(), scale);
  menu = player->pauseMenuControls();
  return shot;
}

int channelGap(glm::ivec3 a, glm::ivec3 b) {
  const glm::ivec3 d = glm::abs(a - b);
  return std::max(d.x, std::max(d.y, d.z));
}

TEST(RenderScaleTest, AHalfSizeWorldFillsTheWindowAndTheWidgetsStaySharp) {
  std::vector<MenuControl> fullControls, halfControls;
  const Png full = shootRenderScaleScene(1.0f, fullControls);
  const Png half = shootRenderScaleScene(0.5f, halfControls);
  ASSERT_EQ(full.width, 1280);
  ASSERT_EQ(half.width, full.width);
  ASSERT_EQ(half.height, full.height);
  ASSERT_FALSE(halfControls.empty()) << "the pause menu drew no controls";
  // The menu's window: its controls with its frame and title round them.
  glm::ivec2 menuMin(halfControls.front().min), menuMax(halfControls.front().max);
  for (const MenuControl& c : halfControls) {
    menuMin = glm::min(menuMin, glm::ivec2(c.min));
    menuMax = glm::max(menuMax, glm::ivec2(c.max));
  }
  menuMin -= 60;
  menuMax += 60;
  auto inMenu = [&](int x, int y) { return x >= menuMin.x && x < menuMax.x && y >= menuMin.y && y < menuMax.y; };

  // The world is drawn at half size: away from the menu, every aligned 2x2 block is one colour, which
  // the round outlines at full size are not.
  auto mixedBlocks = [&](const Png& png) {
    int mixed = 0;
    for (int y = 0; y + 1 < png.height; y += 2)
      for (int x = 0; x + 1 < png.width; x += 2) {
        if (inMenu(x, y) || inMenu(x + 1, y + 1)) continue;
        const glm::ivec3 c = png.at(x, y);
        mixed += c != png.at(x + 1, y) || c != png.at(x, y + 1) || c != png.at(x + 1, y + 1);
      }
    return mixed;
  };
  EXPECT_GT(mixedBlocks(full), 200) << "the full-size picture should show outlines finer than two pixels";
  EXPECT_EQ(mixedBlocks(half), 0) << "the world was not drawn at half size";

  // It fills the window: every 16-pixel tile's average matches the full-size picture's.
  int badTiles = 0;
  for (int ty = 0; ty < full.height / 16; ++ty)
    for (int tx = 0; tx < full.width / 16; ++tx) {
      glm::ivec3 a(0), b(0);
      for (int y = ty * 16; y < ty * 16 + 16; ++y)
        for (int x = tx * 16; x < tx * 16 + 16; ++x) {
          a += full.at(x, y);
          b += half.at(x, y);
        }
      badTiles += channelGap(a / 256, b / 256) > 24;
    }
  EXPECT_EQ(badTiles, 0) << "parts of the window show something other than the world";

  // The menu's letters and edges are drawn at the window's resolution, on top of the stretched world.
  ASSERT_EQ(fullControls.front().min, halfControls.front().min);
  const MenuControl& halfMenu = halfControls.front();
  int sharp = 0, differing = 0;
  for (int y = int(halfMenu.min.y); y < int(halfMenu.max.y); ++y)
    for (int x = int(halfMenu.min.x); x < int(halfMenu.max.x); ++x) {
      differing += channelGap(full.at(x, y), half.at(x, y)) > 24;
      sharp += x + 1 < half.width && channelGap(half.at(x, y), half.at(x + 1, y)) > 100;
    }
  EXPECT_LE(differing, 10) << "the menu differs from the full-size picture's: drawn at the world's size?";
  EXPECT_GT(sharp, 20) << "the button's label shows no crisp edges";
}

TEST(RenderScaleTest, AScaleOutsideAQuarterToOneIsRefusedWithTheReason) {
  for (float scale : {0.1f, -1.0f, 1.5f}) {
    HeadlessWorld world;
    PlayerOptions options;
    options.window.offscreen = true;
    options.useDevices = false;
    options.renderScale = scale;
    WindowError error;
    EXPECT_FALSE(DesktopPlayer::open(world.engine(), options, error)) << scale;
    EXPECT_NE(error.message.find("render scale"), std::string::npos) << error.message;
    EXPECT_NE(error.message.find("0.25 to 1"), std::string::npos) << error.message;
  }
}

}  // namespace
}  // namespace dw
