#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace dw {

void RectTransform::reflect(TypeBuilder& t) {
  t.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta);
}

RectTransform* RectTransform::parentRect() const {
  GameObject* parent = gameObject().parent();
  return parent ? parent->getComponent<RectTransform>() : nullptr;
}

Rect RectTransform::anchorBox(const Rect& parent) const {
  return {parent.min + anchorMin * parent.size(), parent.min + anchorMax * parent.size()};
}

glm::vec2 RectTransform::anchorReference(const Rect& parent) const {
  const Rect box = anchorBox(parent);
  return box.min + box.size() * pivot;
}

// In a parent spanning -100 to 100, anchors 0 and 1, pivot 0.5, offset 0 and a size delta of -20
// give a width of 180, from -90 to 90.
Rect RectTransform::rectInParent() const {
  const RectTransform* p = parentRect();
  const Rect parent = p ? p->rect() : Rect{};
  const glm::vec2 size = anchorBox(parent).size() + sizeDelta;
  const glm::vec2 pivotAt = anchorReference(parent) + anchoredPosition;
  return {pivotAt - pivot * size, pivotAt + (glm::vec2(1.0f) - pivot) * size};
}

Rect RectTransform::rect() const {
  const glm::vec2 s = size();
  return {-pivot * s, (glm::vec2(1.0f) - pivot) * s};
}

void RectTransform::setSizeAlongAxis(int axis, float size) {
  const RectTransform* p = parentRect();
  const float parentSize = p ? p->size()[axis] : 0.0f;
  // Inverts the size formula of rectInParent(): a size of 150 between anchors 0 and 1 of a 200
  // wide parent needs a delta of -50.
  sizeDelta[axis] = size - (anchorMax[axis] - anchorMin[axis]) * parentSize;
  syncTransform();
}

void RectTransform::setSize(const glm::vec2& size) {
  setSizeAlongAxis(0, size.x);
  setSizeAlongAxis(1, size.y);
}

void RectTransform::setAnchoredPosition(const glm::vec2& position) {
  // Any outside move is recorded first, or the sync below would adopt it over the position set
  // here.
  adoptTransform();
  anchoredPosition = position;
  syncTransform();
}

void RectTransform::setSizeDelta(const glm::vec2& delta) {
  sizeDelta = delta;
  syncTransform();
}

glm::vec3 RectTransform::position() const { return transform().position(); }

void RectTransform::setPosition(const glm::vec3& world) {
  transform().setPosition(world);
  // Taken into the model at once, also for a widget whose model was never written (one that is
  // still inactive), which would otherwise go back to its data's place when it is first laid out.
  if (const RectTransform* p = parentRect()) {
    anchoredPosition = glm::vec2(transform().localPosition()) - anchorReference(p->rect());
    syncTransform();
  }
}

std::array<glm::vec3, 4> RectTransform::worldCorners(const Rect& r) const {
  const Transform& t = transform();
  return {t.transformPoint({r.min.x, r.min.y, 0.0f}), t.transformPoint({r.min.x, r.max.y, 0.0f}),
          t.transformPoint({r.max.x, r.max.y, 0.0f}), t.transformPoint({r.max.x, r.min.y, 0.0f})};
}

std::array<glm::vec3, 4> RectTransform::worldCorners() const { return worldCorners(rect()); }

Canvas* RectTransform::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

void RectTransform::adoptTransform() {
  const RectTransform* p = parentRect();
  if (!p) return;
  const glm::vec2 local(transform().localPosition());
  // A new parent changes the anchor reference, so the offset is worked out again even if the local
  // position is unchanged.
  const bool reparented = written_ && lastParent_.get() != gameObject().parent();
  // Before the first sync there is no written position to compare with, so the model wins over the
  // Transform.
  if (!reparented && (!written_ || local == lastWritten_)) return;
  anchoredPosition = local - anchorReference(p->rect());
  lastWritten_ = local;
  lastParent_ = gameObject().parent();
}

void RectTransform::syncTransform() {
  if (!parentRect()) return;  // a root is placed by its Transform (or its canvas)
  adoptTransform();
  const glm::vec2 local = anchorReference(parentRect()->rect()) + anchoredPosition;
  // The model is flat, so the depth is carried over.
  const float z = transform().localPosition().z;
  transform().setLocalPosition({local, z});
  written_ = true;
  lastWritten_ = local;
  lastParent_ = gameObject().parent();
}

RectTransform& requireRect(Component& c) {
  if (auto* rt = c.getComponent<RectTransform>()) return *rt;
  return *c.gameObject().addComponent<RectTransform>();
}

DW_REGISTER_COMPONENT(RectTransform);

}  // namespace dw
