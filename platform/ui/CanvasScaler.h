#pragma once
// Drives a screen-space canvas's scale factor from the screen size.

#include <glm/glm.hpp>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"

namespace dw {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, FitInside };
DW_ENUM_NAMES(ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize", "FitInside")

/// Sits beside a Canvas. With ScaleWithScreenSize a layout made for `referenceResolution` keeps its
/// proportions on any screen: the scale follows the width (match 0), the height (match 1) or a
/// logarithmic blend of both. With FitInside the whole reference area fits on the screen: the scale
/// follows whichever side is shorter for it, so a window laid out for it is never cut off.
class CanvasScaler : public Component {
public:
  ScaleMode scaleMode = ScaleMode::ConstantPixelSize;
  float constantScale = 1.0f;
  glm::vec2 referenceResolution{800.0f, 600.0f};
  float matchWidthOrHeight = 0.0f;

  static void reflect(TypeBuilder& t);

  /// The scale factor for a screen of this size in pixels.
  float scaleFor(const glm::vec2& screen) const;
};

}  // namespace dw
