/*
 * Works out which part of the widget's rectangle an image covers: first the aspect fit, then the
 * cut for a linear fill.
 */
#include "platform/ui/Image.h"

#include <algorithm>

namespace dw {

void Image::reflect(TypeBuilder& t) {
  t.base<Graphic>()
      .field("sprite", &Image::sprite)
      .field("type", &Image::type)
      .field("fillMethod", &Image::fillMethod)
      .field("fillAmount", &Image::fillAmount)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillClockwise", &Image::fillClockwise)
      .field("preserveAspect", &Image::preserveAspect);
}

void Image::setFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

// Clamps again because fillAmount is a public field that can be set without setFillAmount.
float Image::visibleFill() const { return type == ImageType::Filled ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f; }

Rect Image::drawRect() const {
  const Rect r = rect().rect();
  if (!preserveAspect || !sprite || sprite->width <= 0 || sprite->height <= 0 || r.height() <= 0) return r;
  const float aspect = sprite->aspect();
  glm::vec2 size = r.size();
  // Shrinks whichever side is too long: a square sprite in a 200x100 rectangle is drawn 100x100.
  if (size.x / size.y > aspect)
    size.x = size.y * aspect;
  else
    size.y = size.x / aspect;
  const glm::vec2 c = r.center();
  return {c - size * 0.5f, c + size * 0.5f};
}

Rect Image::filledRect() const {
  Rect r = drawRect();
  // A radial fill cannot be expressed as a smaller rectangle, so the whole area is returned.
  if (type != ImageType::Filled || fillMethod == FillMethod::Radial360) return r;
  const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
  const float length = r.size()[axis] * visibleFill();
  // Any origin other than 0 keeps the max edge. For x from 0 to 200 filled to 0.25, origin 0 shows
  // 0 to 50 and origin 1 shows 150 to 200.
  if (fillOrigin == 0)
    r.max[axis] = r.min[axis] + length;
  else
    r.min[axis] = r.max[axis] - length;
  return r;
}

DW_REGISTER_COMPONENT(Image);

}  // namespace dw
