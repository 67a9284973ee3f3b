/*
 * Supplies what concrete layout groups share: choosing which children take part, and converting an
 * offset from the top-left corner into anchor terms.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/core/GameObject.h"

namespace dw {

void LayoutGroup::reflect(TypeBuilder& t) {
  t.field("padding", &LayoutGroup::padding).field("childAlignment", &LayoutGroup::childAlignment);
}

void LayoutGroup::awake() { requireRect(*this); }

RectTransform& LayoutGroup::ownRect() const { return requireRect(const_cast<LayoutGroup&>(*this)); }

// Children that are inactive, awaiting destruction or without a RectTransform take up no space.
std::vector<RectTransform*> LayoutGroup::layoutChildren() const {
  std::vector<RectTransform*> out;
  for (auto& child : gameObject().children())
    if (child->activeSelf() && !child->destroyPending())
      if (auto* rt = child->getComponent<RectTransform>()) out.push_back(rt);
  return out;
}

void LayoutGroup::placeChild(RectTransform& child, int axis, float offset, float size) {
  // Pinning the anchors to the top-left corner turns the offset into a plain anchored position.
  const float edge = axis == 0 ? 0.0f : 1.0f;
  child.anchorMin[axis] = edge;
  child.anchorMax[axis] = edge;
  child.sizeDelta[axis] = size;
  // Adds the distance from the edge to the pivot. With offset 10, size 100 and pivot 0.5, x is 60
  // and y is -60, negative because anchored y points up.
  child.anchoredPosition[axis] =
      axis == 0 ? offset + child.pivot.x * size : -offset - (1.0f - child.pivot.y) * size;
}

DW_REGISTER_COMPONENT(LayoutGroup);

}  // namespace dw
