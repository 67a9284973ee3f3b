/*
 * Checks how a widget's anchors, pivot, position and size turn into a rectangle, first in the
 * parent's space and then in screen pixels or world units. The tests build a small tree with
 * UiWorld and change fields directly, then either read a computed rectangle at once or run
 * layout() first where the canvas size or the transforms matter. Data also flows back: a transform
 * that is moved or reparented has to end up with a matching anchoredPosition.
 */
#include <gtest/gtest.h>

#include "UiTesting.h"
#include "platform/ui/LayoutRebuilder.h"
#include "support/Expect.h"

namespace dw {
namespace {

using testing::UiWorld;

struct RectCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expected;  // in the parent's space; the parent is 200 x 100 with a centred pivot
};

TEST(RectTransformTest, RectInParentFollowsAnchorsPivotAndSize) {
  // The parent spans (-100, -50) to (100, 50). Size is the anchor span plus sizeDelta, and
  // anchoredPosition leads from the anchors' reference point to the pivot. In the last case the
  // size is 200 - 20 by 100 - 20 and the pivot sits at (-100 + 10, -50 + 10), which gives (-90,
  // -40) to (90, 40).
  const RectCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {50, 30}, {{-15, 5}, {35, 35}}},
      {"full stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {{-90, -45}, {90, 45}}},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {40, 20}, {{-95, 25}, {-55, 45}}},
      {"horizontal stretch, bottom pivot", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 10}, {-40, 30}, {{-80, 10}, {80, 40}}},
      {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {30, 30}, {{60, -40}, {90, -10}}},
      {"stretch with off-centre pivot", {0, 0}, {1, 1}, {0, 0}, {10, 10}, {-20, -20}, {{-90, -40}, {90, 40}}},
  };
  UiWorld u;
  GameObject& canvas = u.canvas();
  RectTransform& parent = u.widget("Parent", canvas, {0, 0}, {200, 100});
  for (const RectCase& c : cases) {
    RectTransform& rt = u.widget(c.name, parent.gameObject(), c.anchoredPosition, c.sizeDelta);
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    const Rect r = rt.rectInParent();
    expectNear(r.min, c.expected.min, std::string(c.name) + " min", 1e-3f);
    expectNear(r.max, c.expected.max, std::string(c.name) + " max", 1e-3f);
    // rect() is measured from the pivot, so the 40 x 20 box with pivot (0, 1) starts at (0, -20).
    expectNear(rt.rect().min, -c.pivot * r.size(), std::string(c.name) + " local origin at the pivot", 1e-3f);
  }
}

TEST(RectTransformTest, ScreenCanvasMapsCanvasUnitsToPixels) {
  UiWorld u;
  GameObject& canvas = u.canvas();
  canvas.getComponent<Canvas>()->scaleFactor = 2;
  RectTransform& rt = u.widget("Box", canvas, {10, 0}, {50, 20});
  u.layout();
  // The canvas covers 640 x 360 units; (10, 0) from its centre is 20 pixels right of the middle.
  EXPECT_EQ(canvas.getComponent<RectTransform>()->size(), glm::vec2(640, 360));
  const auto corners = rt.worldCorners();
  expectNear(glm::vec2(corners[0]), {640 + 20 - 50, 360 - 20}, "bottom-left", 1e-3f);
  expectNear(glm::vec2(corners[2]), {640 + 20 + 50, 360 + 20}, "top-right", 1e-3f);
}

TEST(RectTransformTest, StretchedChildFollowsParentResize) {
  UiWorld u;
  GameObject& canvas = u.canvas();
  RectTransform& parent = u.widget("Parent", canvas, {0, 0}, {200, 100});
  RectTransform& child = u.widget("Child", parent.gameObject(), {0, 0}, {-20, -20});
  child.anchorMin = {0, 0};
  child.anchorMax = {1, 1};
  // The child's sizeDelta is its difference from the parent, so it becomes 300 - 20 by 50 - 20
  // with no layout() call here.
  parent.setSize({300, 50});
  EXPECT_EQ(child.size(), glm::vec2(280, 30));
  parent.setSizeAlongAxis(0, 120);
  EXPECT_EQ(parent.size(), glm::vec2(120, 50));
  EXPECT_EQ(child.size(), glm::vec2(100, 30));
}

TEST(RectTransformTest, OutsideMovesOfTheTransformAreAdopted) {
  UiWorld u;
  GameObject& canvas = u.canvas();
  RectTransform& rt = u.widget("Box", canvas, {0, 0}, {10, 10});
  rt.anchorMin = rt.anchorMax = {0, 0};  // anchored to the bottom-left of the screen
  // widget() synced the transform while the anchors were still centred; this pass applies the new
  // ones before the transform is moved from outside.
  u.layout();
  rt.transform().setPosition({100, 50, 0});
  u.layout();
  EXPECT_EQ(rt.anchoredPosition, glm::vec2(100, 50));
  EXPECT_EQ(glm::vec2(rt.position()), glm::vec2(100, 50));
  // Going through the RectTransform updates anchoredPosition at once, with no layout pass before
  // the check.
  rt.setPosition({30, 40, 0});
  EXPECT_EQ(rt.anchoredPosition, glm::vec2(30, 40));
}

TEST(RectTransformTest, ReparentingKeepsTheWorldPosition) {
  UiWorld u;
  GameObject& canvas = u.canvas();
  RectTransform& left = u.widget("Left", canvas, {-300, 0}, {100, 100});
  RectTransform& right = u.widget("Right", canvas, {300, 100}, {100, 100});
  RectTransform& item = u.widget("Item", left.gameObject(), {10, 0}, {20, 20});
  u.layout();
  const glm::vec3 before = item.position();
  item.gameObject().setParent(&right.gameObject(), true);
  u.layout();
  expectNear(glm::vec2(item.position()), glm::vec2(before), "world position", 1e-3f);
  // The item stood at -300 + 10 = -290 from the canvas centre; seen from Right at (300, 100) that
  // is (-590, -100).
  expectNear(item.anchoredPosition, {-590, -100}, "anchored position in the new parent", 1e-3f);
}

TEST(RectTransformTest, WorldCanvasKeepsItsOwnTransformAndSize) {
  UiWorld u;
  GameObject& canvas = u.canvas("Menu");
  canvas.getComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  RectTransform& root = *canvas.getComponent<RectTransform>();
  root.sizeDelta = {400, 200};
  canvas.transform().setPosition({5, 3, 0});
  canvas.transform().setLocalScale(glm::vec3(0.01f));
  RectTransform& box = u.widget("Box", canvas, {100, 0}, {50, 50});
  u.layout();
  EXPECT_EQ(canvas.transform().position(), glm::vec3(5, 3, 0));
  // Unlike a screen canvas, this one is not resized to the screen by layout().
  EXPECT_EQ(root.size(), glm::vec2(400, 200));
  // 100 units at a scale of 0.01 are 1 world unit, hence 5 + 1 across.
  expectNear(glm::vec2(box.position()), {6, 3}, "pivot in the world", 1e-3f);
}

}  // namespace
}  // namespace dw
