#include <gtest/gtest.h>

#include "UiTesting.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Text.h"

namespace dw {
namespace {

using testing::UiWorld;

TEST(CanvasGroupTest, AlphaMultipliesDownTheTree) {
  UiWorld u;
  GameObject& canvas = u.canvas();
  GameObject& panel = u.widget("Panel", canvas, {0, 0}, {100, 100}).gameObject();
  GameObject& row = u.widget("Row", panel, {0, 0}, {100, 100}).gameObject();
  Image& icon = u.image("Icon", row, {0, 0}, {10, 10});
  icon.color = {1, 0, 0, 0.8f};
  panel.addComponent<CanvasGroup>()->alpha = 0.5f;
  auto* inner = row.addComponent<CanvasGroup>();
  inner->alpha = 0.5f;
  // 0.8 of the image times 0.5 for each of the two groups is 0.2; only alpha is multiplied, so red
  // stays 1.
  EXPECT_FLOAT_EQ(icon.effectiveColor().a, 0.2f);
  EXPECT_FLOAT_EQ(icon.effectiveColor().r, 1.0f);
  inner->ignoreParentGroups = true;
  // The inner group now cuts off the outer one: 0.8 * 0.5.
  EXPECT_FLOAT_EQ(icon.effectiveColor().a, 0.4f);
  // Disabling the group drops its alpha and its ignoreParentGroups together, so the result is
  // again 0.4, this time from the outer group.
  inner->setEnabled(false);
  EXPECT_FLOAT_EQ(icon.effectiveColor().a, 0.4f);  // the outer group applies again
  u.layout();
  const auto items = u.ui().drawList();
  // Panel and Row have no graphic, so the icon is the only item.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_FLOAT_EQ(items[0].color.a, 0.4f);
}

TEST(DrawListTest, OrderIsWorldThenScreenBySortOrderThenHierarchy) {
  UiWorld u;
  GameObject& top = u.canvas("Top", 3);
  GameObject& bottom = u.canvas("Bottom", 1);
  // The highest sort order in this test, yet its image must come first: world canvases are drawn
  // before screen canvases whatever their order.
  GameObject& world = u.canvas("World", 9);
  world.getComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  u.image("TopImage", top, {0, 0}, {10, 10});
  Image& parent = u.image("Parent", bottom, {0, 0}, {10, 10});
  u.image("Child", parent.gameObject(), {0, 0}, {10, 10});
  u.image("Sibling", bottom, {0, 0}, {10, 10});
  u.image("Sign", world, {0, 0}, {10, 10});
  // A nested canvas that overrides sorting draws with its own order, above "Top".
  GameObject& popup = u.widget("Popup", bottom, {0, 0}, {10, 10}).gameObject();
  auto* nested = popup.addComponent<Canvas>();
  nested->overrideSorting = true;
  nested->sortOrder = 4;
  u.image("PopupImage", popup, {0, 0}, {10, 10});
  u.image("Hidden", bottom, {0, 0}, {10, 10}).gameObject().setActive(false);
  u.layout();
  std::vector<std::string> order;
  for (const UiDrawItem& item : u.ui().drawList()) order.push_back(item.graphic->gameObject().name());
  // Bottom (1) precedes Top (3) although it was created later, and a parent comes before its
  // child, which comes before the next sibling. Hidden is inactive and has no item.
  EXPECT_EQ(order, (std::vector<std::string>{"Sign", "Parent", "Child", "Sibling", "TopImage", "PopupImage"}));
}

TEST(DrawListTest, ImageDrawAreaKeepsAspectAndFillCutsIt) {
  UiWorld u;
  GameObject& canvas = u.canvas();
  Image& bar = u.image("Bar", canvas, {0, 0}, {200, 100});
  auto sprite = std::make_shared<Sprite>();
  sprite->width = 50;
  sprite->height = 50;
  // Sets the asset directly, so no file has to be loaded.
  bar.sprite.asset = sprite;
  bar.preserveAspect = true;
  bar.type = ImageType::Filled;
  bar.fillMethod = FillMethod::Horizontal;
  bar.setFillAmount(0.25f);
  // The square sprite fits the 200 x 100 rect as a centred 100 x 100 area. A fill of 0.25 then
  // keeps 25 units of it: from the left for origin 0, from the right for origin 1, and from the
  // top when vertical with origin 1.
  EXPECT_EQ(bar.drawRect(), (Rect{{-50, -50}, {50, 50}}));
  EXPECT_EQ(bar.filledRect(), (Rect{{-50, -50}, {-25, 50}}));
  bar.fillOrigin = 1;
  EXPECT_EQ(bar.filledRect(), (Rect{{25, -50}, {50, 50}}));
  bar.fillMethod = FillMethod::Vertical;
  EXPECT_EQ(bar.filledRect(), (Rect{{-50, 25}, {50, 50}}));
  u.layout();
  const UiDrawItem item = u.ui().drawList().at(0);
  ASSERT_TRUE(item.onScreen);
  EXPECT_EQ(item.screenCorners[0], glm::vec2(590, 310));
  // The filled strip starts 25 units above the screen's centre: 360 + 25 = 385.
  EXPECT_EQ(item.fillScreenCorners[0], glm::vec2(590, 385));
  EXPECT_EQ(item.image, &bar);
  EXPECT_EQ(item.text, nullptr);
}

TEST(DrawListTest, AnImageFoldedInsideOutDrawsNothing) {
  // A badge folded to nothing: its icon stretches over it with a 15-pixel margin each side, so the
  // icon's rectangle turns inside out once the badge is smaller than 30 pixels.
  UiWorld u;
  GameObject& canvas = u.canvas();
  Image& badge = u.image("Badge", canvas, {0, 0}, {100, 100});
  RectTransform& icon = *u.image("Icon", badge.gameObject(), {0, 0}, {0, 0}).gameObject().getComponent<RectTransform>();
  icon.anchorMin = {0, 0};
  icon.anchorMax = {1, 1};
  icon.sizeDelta = {-30, -30};
  u.layout();
  EXPECT_EQ(u.ui().drawList().size(), 2u) << "badge and icon while open";
  badge.rect().sizeDelta = {20, 20};
  u.layout();
  std::vector<std::string> drawn;
  for (const UiDrawItem& item : u.ui().drawList()) drawn.push_back(item.graphic->gameObject().name());
  EXPECT_EQ(drawn, std::vector<std::string>{"Badge"});
}

TEST(CanvasScalerTest, ScaleFollowsTheReferenceResolution) {
  CanvasScaler s;
  s.scaleMode = ScaleMode::ScaleWithScreenSize;
  s.referenceResolution = {640, 360};
  EXPECT_FLOAT_EQ(s.scaleFor({1280, 720}), 2.0f);
  s.matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(s.scaleFor({1280, 1440}), 4.0f);
  s.matchWidthOrHeight = 0.5f;
  EXPECT_FLOAT_EQ(s.scaleFor({1280, 180}), 1.0f);  // twice as wide, half as tall
  // Fitting inside: the side that is shorter for the reference decides, on wide and tall screens.
  s.scaleMode = ScaleMode::FitInside;
  EXPECT_FLOAT_EQ(s.scaleFor({2560, 360}), 1.0f);
  EXPECT_FLOAT_EQ(s.scaleFor({320, 1280}), 0.5f);
  EXPECT_FLOAT_EQ(s.scaleFor({1280, 720}), 2.0f);
  s.scaleMode = ScaleMode::ConstantPixelSize;
  s.constantScale = 1.5f;
  EXPECT_FLOAT_EQ(s.scaleFor({1280, 720}), 1.5f);
}

TEST(WidgetSceneTest, SceneDataBuildsAWorkingScreen) {
  UiWorld u;
  ASSERT_TRUE(u.world.loadScene(R"({"name": "Ui", "objects": [
    {"name": "Canvas", "components": [
       {"component": "Canvas", "sortOrder": 2},
       {"component": "CanvasScaler", "scaleMode": "ScaleWithScreenSize",
        "referenceResolution": {"x": 640, "y": 360}}],
     "children": [
       {"name": "Label", "components": [
          {"component": "RectTransform", "anchorMin": {"x": 0, "y": 1}, "anchorMax": {"x": 1, "y": 1},
           "pivot": {"x": 0.5, "y": 1}, "sizeDelta": {"x": 0, "y": 40}},
          {"component": "Text", "text": "0", "alignment": "UpperLeft", "raycastTarget": false}]},
       {"name": "Ok", "components": [
          {"component": "RectTransform", "sizeDelta": {"x": 100, "y": 50}},
          {"component": "Image", "color": "#ff8800"},
          {"component": "Button", "onClick": [
             {"target": "Canvas/Label", "component": "Text", "operation": "setText", "arg": "pressed"}]}]}]}]})"))
      << u.world.log().lines().back().message;
  // The scaler has to take effect before sizes are read and taps are made in pixels.
  u.world.stepFrames(1);
  auto* label = u.world.engine().find("Canvas/Label")->getComponent<Text>();
  EXPECT_EQ(label->rect().size(), glm::vec2(640, 40));  // the scaler made the canvas 640 units wide
  EXPECT_FALSE(u.tap({640 + 101, 360}));                // 100 units wide is 200 pixels
  // Half the button is 50 x 25 units, or 100 x 50 pixels, so this point is just inside its corner.
  // The click runs the setText operation named in the scene data.
  EXPECT_TRUE(u.tap({640 + 99, 360 + 49}));
  EXPECT_EQ(label->text, "pressed");
}

TEST(WidgetSceneTest, BadWidgetDataNamesTheField) {
  UiWorld u;
  // The second argument is the name under which errors are reported in the log.
  EXPECT_FALSE(u.world.loadScene(R"({"objects": [{"name": "Canvas", "components": [
    {"component": "Image", "type": "Sliced"}]}]})", "menu.json"));
  EXPECT_TRUE(u.world.log().contains("menu.json"));
  EXPECT_TRUE(u.world.log().contains("unknown value 'Sliced'"));
}

TEST(ButtonTest, ClickNeedsAnActiveInteractableButton) {
  UiWorld u;
  GameObject& canvas = u.canvas();
  int clicks = 0;
  Button& b = u.button("B", canvas, {0, 0}, {10, 10}, clicks);
  EXPECT_TRUE(b.click());
  b.interactable = false;
  EXPECT_FALSE(b.click());
  b.interactable = true;
  // The button itself stays active; an inactive ancestor is enough to refuse the click.
  canvas.setActive(false);
  EXPECT_FALSE(b.click());
  canvas.setActive(true);
  std::string error;
  EXPECT_TRUE(callOperation(b, "click", {}, &error)) << error;
  // The first click and the one called by name count; the two refused ones never reach the
  // listener.
  EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace dw
