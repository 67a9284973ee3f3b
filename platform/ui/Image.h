#pragma once
// A picture (or a plain colour block) filling its rectangle, optionally cut by a fill amount.

#include "platform/assets/Resources.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

namespace dw {

enum class ImageType { Simple, Filled };
DW_ENUM_NAMES(ImageType, "Simple", "Filled")
/// How a filled image grows with its fill amount.
enum class FillMethod { Horizontal, Vertical, Radial360 };
DW_ENUM_NAMES(FillMethod, "Horizontal", "Vertical", "Radial360")

/// Draws `sprite` tinted by the colour; without a sprite, a block of the colour.
class Image : public Graphic {
public:
  AssetRef<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// 0..1 of the image shown when `type` is Filled.
  float fillAmount = 1.0f;
  /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  /// Radial fills sweep clockwise from the origin when set.
  bool fillClockwise = true;
  /// Shrinks the drawn area to the sprite's aspect, centred in the rectangle.
  bool preserveAspect = false;

  static void reflect(TypeBuilder& t);

  void setSprite(const AssetRef<Sprite>& s) { sprite = s; }
  void setFillAmount(float amount);
  /// The fill amount that applies: 1 unless the image is Filled.
  float visibleFill() const;
  /// The drawn area in the widget's local space (the rectangle, or its aspect-fitted part).
  Rect drawRect() const;
  /// For horizontal and vertical fills, the visible part of `drawRect()`; the whole for others.
  Rect filledRect() const;
};

}  // namespace dw
