#pragma once
// Builds small widget trees in code on a headless engine.

#include <string>

#include <glm/glm.hpp>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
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

/// A child's box inside its parent's rectangle: (left, top) offsets measured right and down from
/// the parent's top-left corner, then width and height.
inline glm::vec4 boxInParent(const RectTransform& child) {
  const Rect parent = child.parentRect()->rect();
  const Rect r = child.rectInParent();
  return {r.min.x - parent.min.x, parent.max.y - r.max.y, r.width(), r.height()};
}

}  // namespace dw::testing
