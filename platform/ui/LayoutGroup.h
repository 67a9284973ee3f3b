#pragma once
// Base of the components that place their children's rectangles.

#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Alignment.h"
#include "platform/ui/RectTransform.h"

namespace dw {

/// Space kept free inside a layout group's rectangle, in canvas units.
struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
  static void reflect(TypeBuilder& t) {
    t.field("left", &Padding::left).field("right", &Padding::right).field("top", &Padding::top)
        .field("bottom", &Padding::bottom);
  }
  glm::vec2 total() const { return {left + right, top + bottom}; }
};

/// Places the active children of its object. Children are pinned to the group's top-left corner;
/// positions below are measured from there, y downwards.
class LayoutGroup : public Component {
public:
  Padding padding;
  Alignment childAlignment = Alignment::UpperLeft;

  /// Runs once the object is first active: makes sure a rectangle exists.
  void awake() override;

  /// Places the children's rectangles now; the layout pass (LayoutRebuilder) calls it and then
  /// writes each child's rectangle into its Transform.
  virtual void arrange() = 0;
  /// The size that fits the children without stretching them.
  virtual glm::vec2 preferredSize() const = 0;

  static void reflect(TypeBuilder& t);

protected:
  /// The rectangles of the active children, in sibling order.
  std::vector<RectTransform*> layoutChildren() const;
  /// Places `child` along one axis: `offset` from the group's left (x) or top (y) edge. The
  /// Transform follows when the layout pass syncs the child.
  static void placeChild(RectTransform& child, int axis, float offset, float size);
  RectTransform& ownRect() const;
};

}  // namespace dw
