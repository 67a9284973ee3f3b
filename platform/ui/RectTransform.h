#pragma once
// The rectangle of a widget, placed relative to its parent's rectangle by anchors, pivot, an
// anchored position and a size delta (in canvas units, y up).
//
// The rectangle model drives the object's Transform: the pivot's position becomes the local
// position (relative to the parent's pivot), while the Transform's scale and rotation apply to the
// rectangle as they are. A Transform moved from outside (a position tween, a re-parent keeping the
// world position) is adopted back into `anchoredPosition` at the next sync.

#include <array>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Canvas;
class GameObject;

/// An axis-aligned rectangle.
struct Rect {
  glm::vec2 min{0.0f}, max{0.0f};
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  bool contains(const glm::vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool operator==(const Rect&) const = default;
};

/// The layout rectangle of a widget.
class RectTransform : public Component {
public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  /// The pivot's offset from the anchor reference point (the anchors' box, lerped by the pivot).
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  /// The size minus the anchors' box size; the size itself when both anchors meet.
  glm::vec2 sizeDelta{100.0f, 100.0f};

  static void reflect(TypeBuilder& t);

  /// The parent's rectangle component, or null for the root of a widget tree.
  RectTransform* parentRect() const;
  /// The rectangle in the parent's local space (origin at the parent's pivot); a root sits on a
  /// zero-sized parent rectangle at its own origin.
  Rect rectInParent() const;
  /// The rectangle in its own local space: origin at the pivot.
  Rect rect() const;
  glm::vec2 size() const { return rectInParent().size(); }
  /// Sets `sizeDelta` so that the size along the axes becomes `size`, anchors unchanged.
  void setSize(const glm::vec2& size);
  void setSizeAlongAxis(int axis, float size);
  void setAnchoredPosition(const glm::vec2& position);
  void setSizeDelta(const glm::vec2& delta);

  /// The pivot's world position.
  glm::vec3 position() const;
  /// Moves the pivot to a world position; the anchored position follows.
  void setPosition(const glm::vec3& world);
  /// World corners of the rectangle: bottom-left, top-left, top-right, bottom-right.
  std::array<glm::vec3, 4> worldCorners() const;
  /// World corners of a rectangle given in this widget's local space.
  std::array<glm::vec3, 4> worldCorners(const Rect& local) const;

  /// The nearest canvas on this object or above it.
  Canvas* canvas() const;

  /// Writes the rectangle model into the Transform, adopting outside moves first.
  void syncTransform();

private:
  void adoptTransform();
  /// The anchors' box inside the parent's rectangle.
  Rect anchorBox(const Rect& parent) const;
  glm::vec2 anchorReference(const Rect& parent) const;

  bool written_ = false;
  glm::vec2 lastWritten_{0.0f};
  Ref<GameObject> lastParent_;
};

/// The rectangle of `c`'s object, added when missing (widgets always sit on one).
RectTransform& requireRect(Component& c);

}  // namespace dw
