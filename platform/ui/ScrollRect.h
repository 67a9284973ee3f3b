#pragma once
// A vertical scroll view: a content rectangle that moves up and down inside a viewport.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class RectTransform;

/// Scrolls `content` vertically inside `viewport` (its own rectangle when unset) by pointer drags
/// and the mouse wheel, and keeps it in bounds: the content's top never comes below the viewport's
/// top, its bottom never above the viewport's bottom, and content shorter than the viewport sits
/// at the top. Pair the viewport with a RectMask so that rows outside it neither draw nor take
/// clicks; give it a graphic (an Image) so that drags between rows reach the view.
class ScrollRect : public Component {
public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  /// Canvas units moved per wheel notch.
  float scrollSensitivity = 40.0f;

  static void reflect(TypeBuilder& t);

  /// Keeps the content in bounds after this frame's changes (rows added or removed, a resize).
  void lateUpdate() override { clampContent(); }

  /// Moves the content up by `units` of its parent's space (positive brings later rows into view),
  /// within bounds.
  void scrollBy(float units);
  /// Follows a drag of `pixels` on the screen (y up): the content moves with the pointer.
  void dragBy(float pixels);
  /// Wheel notches, positive away from the user: the content moves down, towards the first rows.
  void scrollWheel(float notches);
  /// 1 at the top, 0 at the bottom; 1 when the content fits.
  float verticalNormalizedPosition() const;
  void setVerticalNormalizedPosition(float position);
  /// Moves the content back in bounds.
  void clampContent();

private:
  /// The viewport's and the content's vertical extents in world units, and the content's parent's
  /// world scale; false without content.
  struct Extents {
    float viewBottom, viewTop, contentBottom, contentTop, scale;
  };
  bool extents(Extents& out) const;
  /// Moves the content's anchored position by `world` units upwards.
  void moveContent(float world, float scale);
};

}  // namespace dw
