/*
 * Keeps a canvas registered with the UI system while it is enabled, and answers questions about
 * nesting by walking up the parents.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace dw {

void Canvas::reflect(TypeBuilder& t) {
  t.field("renderMode", &Canvas::renderMode)
      .field("sortOrder", &Canvas::sortOrder)
      .field("scaleFactor", &Canvas::scaleFactor)
      .field("overrideSorting", &Canvas::overrideSorting);
}

void Canvas::awake() { requireRect(*this); }

void Canvas::onEnable() { engine().service<UiSystem>().addCanvas(*this); }

// Looks the service up with findService and checks for null, so disabling also works when there is
// no UI system.
void Canvas::onDisable() {
  if (auto* ui = engine().findService<UiSystem>()) ui->removeCanvas(*this);
}

bool Canvas::isRootCanvas() const {
  const GameObject* parent = gameObject().parent();
  return !parent || !parent->getComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  // Does not stop at the first match: each canvas found higher up replaces the last, which leaves
  // the outermost.
  for (GameObject* o = gameObject().parent(); o; o = o->parent())
    if (auto* c = o->getComponent<Canvas>()) root = c;
  return root;
}

bool Canvas::worldSpace() const {
  // The root decides for the whole tree, so a nested canvas's own renderMode has no effect here.
  const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
  return root->renderMode == RenderMode::WorldSpace;
}

RectTransform& Canvas::rect() { return requireRect(*this); }

DW_REGISTER_COMPONENT(Canvas);

}  // namespace dw
