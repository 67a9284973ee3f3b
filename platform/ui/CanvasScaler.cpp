#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace dw {

void CanvasScaler::reflect(TypeBuilder& t) {
  t.field("scaleMode", &CanvasScaler::scaleMode)
      .field("constantScale", &CanvasScaler::constantScale)
      .field("referenceResolution", &CanvasScaler::referenceResolution)
      .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::scaleFor(const glm::vec2& screen) const {
  if (scaleMode == ScaleMode::ConstantPixelSize || referenceResolution.x <= 0 || referenceResolution.y <= 0 ||
      screen.x <= 0 || screen.y <= 0)
    return constantScale;
  if (scaleMode == ScaleMode::FitInside)
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  // Blending in log space keeps a 2x wider and 2x shorter screen at scale 1 for match 0.5.
  const float logWidth = std::log2(screen.x / referenceResolution.x);
  const float logHeight = std::log2(screen.y / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

DW_REGISTER_COMPONENT(CanvasScaler);

}  // namespace dw
