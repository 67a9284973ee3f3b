#pragma once
// Builds small widget trees in code on a headless engine.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiSystem.h"
#include "support/HeadlessWorld.h"

namespace dw::testing {

class UiWorld {
public:
  HeadlessWorld world;

  UiSystem& ui() { return world.engine().service<UiSystem>(); }
  Scene& scene() { return world.scene(); }

  GameObject& canvas(const std::string& name = "Canvas", int sortOrder = 0) {
    GameObject& o = scene().createObject(name);
    o.addComponent<Canvas>()->sortOrder = sortOrder;
    return o;
  }

  /// A widget with meeting anchors at the parent's centre.
  RectTransform& widget(const std::string& name, GameObject& parent, glm::vec2 position, glm::vec2 size) {
    GameObject& o = scene().createObject(name, &parent);
    auto* rt = o.addComponent<RectTransform>();
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    rt->syncTransform();
    return *rt;
  }

  Image& image(const std::string& name, GameObject& parent, glm::vec2 position, glm::vec2 size) {
    return *widget(name, parent, position, size).gameObject().addComponent<Image>();
  }

  /// An image with a button that counts its clicks.
  Button& button(const std::string& name, GameObject& parent, glm::vec2 position, glm::vec2 size, int& clicks) {
    Button* b = image(name, parent, position, size).gameObject().addComponent<Button>();
    b->onClick.addListener(*b, [&clicks] { ++clicks; });
    return *b;
  }

  void layout() { ui().layout(); }

  /// Press and release at one screen point; returns whether a button was clicked.
  bool tap(glm::vec2 at) {
    ui().pointerDown(at);
    return ui().pointerUp(at);
  }
};

/// A vertical list in a masked 300x200 viewport at the screen's centre (pixels 490-790 across,
/// 260-460 up on a 1280x720 screen): `rows` buttons 280x50, 60 apart from the top, each counting its
/// clicks in `clicks`. Row i's centre starts at y = 435 - 60 i.
struct ScrollList {
  ScrollList(UiWorld& u, GameObject& parent, int rows) : clicks(size_t(rows), 0) {
    Image& back = u.image("Viewport", parent, {0, 0}, {300, 200});
    back.color = {0.2f, 0.2f, 0.25f, 1};
    viewport = &back.rect();
    viewport->gameObject().addComponent<RectMask>();
    view = viewport->gameObject().addComponent<ScrollRect>();
    content = &u.widget("Content", viewport->gameObject(), {0, 0}, {0, 60.0f * float(rows)});
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->syncTransform();
    view->content = content;
    for (int i = 0; i < rows; ++i) {
      Button& b = u.button("Row " + std::to_string(i), content->gameObject(), {0, -60.0f * float(i)}, {280, 50},
                           clicks[size_t(i)]);
      RectTransform& rt = *b.getComponent<RectTransform>();
      rt.anchorMin = rt.anchorMax = {0.5f, 1};
      rt.pivot = {0.5f, 1};
      rt.syncTransform();
      b.getComponent<Image>()->color = {1, 0.5f, 0, 1};
      buttons.push_back(&b);
    }
    u.layout();
  }
  static glm::vec2 rowCentre(int row, float scrolled = 0) { return {640, 435 - 60.0f * float(row) + scrolled}; }

  RectTransform* viewport = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* view = nullptr;
  std::vector<Button*> buttons;
  std::vector<int> clicks;
};

/// A child's box inside its parent's rectangle: (left, top) offsets measured right and down from
/// the parent's top-left corner, then width and height.
inline glm::vec4 boxInParent(const RectTransform& child) {
  const Rect parent = child.parentRect()->rect();
  const Rect r = child.rectInParent();
  return {r.min.x - parent.min.x, parent.max.y - r.max.y, r.width(), r.height()};
}

}  // namespace dw::testing
