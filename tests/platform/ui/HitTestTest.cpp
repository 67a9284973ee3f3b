#include <gtest/gtest.h>

#include <cmath>

#include "UiTesting.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/CanvasGroup.h"

namespace dw {
namespace {

using testing::UiWorld;

// Two buttons of the same size on top of each other in the middle of the screen; B is drawn last.
class OverlapTest : public ::testing::Test {
protected:
  UiWorld u;
  GameObject& canvas = u.canvas();
  int clicksA = 0, clicksB = 0;
  Button& a = u.button("A", canvas, {0, 0}, {100, 100}, clicksA);
  Button& b = u.button("B", canvas, {0, 0}, {100, 100}, clicksB);
  const glm::vec2 centre{640, 360};

  void tapCentre() {
    u.layout();
    u.tap(centre);
  }
};

TEST_F(OverlapTest, TheLastSiblingIsOnTop) {
  tapCentre();
  EXPECT_EQ(clicksA, 0);
  EXPECT_EQ(clicksB, 1);
  b.gameObject().setSiblingIndex(0);
  tapCentre();
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 1);
}

TEST_F(OverlapTest, AHigherSortOrderCanvasIsOnTopWhateverTheCreationOrder) {
  GameObject& front = u.canvas("Front", 5);
  int clicksFront = 0;
  u.button("F", front, {0, 0}, {100, 100}, clicksFront);
  canvas.getComponent<Canvas>()->sortOrder = 10;
  tapCentre();
  EXPECT_EQ(clicksB, 1);
  EXPECT_EQ(clicksFront, 0);
  canvas.getComponent<Canvas>()->sortOrder = 0;
  tapCentre();
  EXPECT_EQ(clicksFront, 1);
}

struct BlockCase {
  const char* name;
  void (*change)(Button& b);
  int expectA, expectB;
};

TEST(HitTest, WhatTheTopButtonLetsThrough) {
  // A disabled button still covers what is below it; only a widget the pointer cannot hit
  // (inactive, not a raycast target, in a group that does not block) lets the click through.
  const BlockCase cases[] = {
      {"not interactable", [](Button& b) { b.interactable = false; }, 0, 0},
      {"group not interactable", [](Button& b) { b.gameObject().addComponent<CanvasGroup>()->interactable = false; }, 0, 0},
      {"group does not block raycasts", [](Button& b) { b.gameObject().addComponent<CanvasGroup>()->blocksRaycasts = false; }, 1, 0},
      {"inactive", [](Button& b) { b.gameObject().setActive(false); }, 1, 0},
      {"image is not a raycast target", [](Button& b) { b.getComponent<Image>()->raycastTarget = false; }, 1, 0},
      {"button disabled", [](Button& b) { b.setEnabled(false); }, 0, 0},
      {"scaled to nothing", [](Button& b) { b.transform().setLocalScale(glm::vec3(0)); }, 1, 0},
  };
  for (const BlockCase& c : cases) {
    UiWorld w;
    GameObject& root = w.canvas();
    int hitsA = 0, hitsB = 0;
    w.button("A", root, {0, 0}, {100, 100}, hitsA);
    Button& top = w.button("B", root, {0, 0}, {100, 100}, hitsB);
    c.change(top);
    w.layout();
    w.tap({640, 360});
    EXPECT_EQ(hitsA, c.expectA) << c.name;
    EXPECT_EQ(hitsB, c.expectB) << c.name;
  }
}

TEST_F(OverlapTest, AGroupAboveGatesEveryButtonBelowIt) {
  GameObject& panel = u.widget("Panel", canvas, {0, 0}, {400, 400}).gameObject();
  int clicksInner = 0;
  u.button("Inner", panel, {0, 0}, {50, 50}, clicksInner);
  auto* group = panel.addComponent<CanvasGroup>();
  group->interactable = false;
  tapCentre();
  EXPECT_EQ(clicksInner, 0);
  group->interactable = true;
  tapCentre();
  EXPECT_EQ(clicksInner, 1);
}

TEST_F(OverlapTest, AClickNeedsPressAndReleaseOnTheSameButton) {
  u.layout();
  int clicksSide = 0;
  u.button("Side", canvas, {300, 0}, {100, 100}, clicksSide);
  u.layout();
  EXPECT_TRUE(u.ui().pointerDown(centre));
  EXPECT_FALSE(u.ui().pointerUp(centre + glm::vec2(300, 0)));
  EXPECT_FALSE(u.ui().pointerDown(centre + glm::vec2(0, 300)));  // empty screen
  EXPECT_FALSE(u.ui().pointerUp(centre));
  EXPECT_EQ(clicksB + clicksSide, 0);
  EXPECT_TRUE(u.ui().pointerDown(centre));
  EXPECT_TRUE(u.ui().pointerUp(centre + glm::vec2(40, 40)));  // still inside B
  EXPECT_EQ(clicksB, 1);
}

TEST_F(OverlapTest, TheHitFollowsRotationNotTheBoundingBox) {
  b.gameObject().setActive(false);
  a.transform().setLocalEulerAngles({0, 0, 45});
  u.layout();
  EXPECT_EQ(u.ui().hitTest(centre + glm::vec2(60, 0)), a.getComponent<Image>());  // inside the diamond
  EXPECT_EQ(u.ui().hitTest(centre + glm::vec2(45, 45)), nullptr);                 // a corner of the box
}

TEST(HitTest, WorldCanvasIsHitThroughTheProjector) {
  UiWorld u;
  GameObject& canvas = u.canvas("Menu");
  canvas.getComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  canvas.getComponent<RectTransform>()->sizeDelta = {200, 100};
  canvas.transform().setPosition({1, 0.5f, 0});
  canvas.transform().setLocalScale(glm::vec3(0.01f));
  int clicks = 0;
  u.button("Buy", canvas, {50, 0}, {40, 40}, clicks);
  // A plain orthographic view: one world unit is 100 pixels, the origin at the screen's centre.
  u.ui().setProjector([](const glm::vec3& p) { return std::optional(glm::vec3(640 + p.x * 100, 360 + p.y * 100, 1)); });
  u.layout();
  // The button's centre is at world (1.5, 0.5), so at pixel (790, 410); it is 40 pixels wide.
  EXPECT_TRUE(u.tap({790 + 15, 410}));
  EXPECT_FALSE(u.tap({790 + 25, 410}));
  EXPECT_EQ(clicks, 1);
  u.ui().setProjector([](const glm::vec3&) { return std::optional<glm::vec3>(); });  // out of view
  EXPECT_FALSE(u.tap({790, 410}));
  EXPECT_EQ(clicks, 1);
}

TEST(HitTest, WorldCanvasWithoutAProjectorIsSeenThroughTheMainCamera) {
  UiWorld u;
  Camera* camera = u.scene().createObject("Eye").addComponent<Camera>();  // at the origin, looking along +z
  GameObject& canvas = u.canvas("Sign");
  canvas.getComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  canvas.getComponent<RectTransform>()->sizeDelta = {200, 100};
  canvas.transform().setPosition({0, 0, 10});
  canvas.transform().setLocalScale(glm::vec3(0.01f));
  int clicks = 0;
  Button& button = u.button("Open", canvas, {0, 0}, {40, 40}, clicks);
  u.layout();

  const auto items = u.ui().drawList();
  ASSERT_EQ(items.size(), 1u);
  ASSERT_TRUE(items[0].onScreen);
  const auto corners = button.getComponent<RectTransform>()->worldCorners();
  for (size_t i = 0; i < 4; ++i) {
    const glm::vec3 expected = camera->worldToScreenPoint(corners[i], u.ui().screenSize());
    EXPECT_EQ(items[0].screenCorners[i], glm::vec2(expected)) << "corner " << i;
  }
  // 0.4 world units wide at a distance of 10, seen with a 60 degree field over 720 pixels.
  const float halfWidth = 0.2f / (10 * std::tan(glm::radians(30.0f))) * 360;
  EXPECT_TRUE(u.tap({640 + halfWidth - 2, 360}));
  EXPECT_FALSE(u.tap({640 + halfWidth + 2, 360}));
  EXPECT_EQ(clicks, 1);

  camera->transform().setRotation(eulerToQuat({0, 180, 0}));  // the sign is behind the camera now
  EXPECT_FALSE(u.ui().drawList()[0].onScreen);
  EXPECT_FALSE(u.tap({640, 360}));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace dw
