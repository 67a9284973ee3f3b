/*
 * Turns a pointer drag, or axes set directly, into a direction of length at most 1. Both routes
 * end in apply, which filters the raw value, stores it and moves the handle to match. A drag runs
 * through beginDrag, drag and endDrag, and disabling the stick ends it too.
 */
#include "platform/input/Joystick.h"

#include <cmath>

#include "platform/ui/RectTransform.h"

namespace dw {

void Joystick::reflect(TypeBuilder& t) {
  t.field("handleRange", &Joystick::handleRange)
      .field("deadZone", &Joystick::deadZone)
      .field("axisOptions", &Joystick::axisOptions)
      .field("radius", &Joystick::radius)
      .field("floating", &Joystick::floating)
      .field("background", &Joystick::background)
      .field("handle", &Joystick::handle)
      .op("resetAxes", &Joystick::resetAxes);
}

glm::vec2 Joystick::direction() const { return isActiveAndEnabled() ? input_ : glm::vec2(0.0f); }

RectTransform* Joystick::base() const { return background ? background.get() : getComponent<RectTransform>(); }

// Falls back to 100 units without a usable width, so the result is positive and drag can divide by
// it.
float Joystick::radiusUnits() const {
  if (radius > 0) return radius;
  const RectTransform* b = base();
  const float half = b ? b->size().x * 0.5f : 0.0f;
  return half > 0 ? half : 100.0f;
}

void Joystick::apply(glm::vec2 raw) {
  if (axisOptions == JoystickAxes::Horizontal) raw.y = 0;
  if (axisOptions == JoystickAxes::Vertical) raw.x = 0;
  if (!std::isfinite(raw.x) || !std::isfinite(raw.y)) raw = glm::vec2(0.0f);
  const float length = glm::length(raw);
  // The dead zone cuts without rescaling: with 0.2, a length of 0.25 stays 0.25. Longer input
  // keeps its angle, so (3, 4) becomes (0.6, 0.8).
  input_ = length <= deadZone || length == 0 ? glm::vec2(0.0f) : (length > 1 ? raw / length : raw);
  if (RectTransform* h = handle.get()) h->setAnchoredPosition(input_ * radiusUnits() * handleRange);
}

void Joystick::setAxes(float x, float y) { apply({x, y}); }

void Joystick::beginDrag(const glm::vec2& screen) {
  if (!isActiveAndEnabled()) return;
  dragging_ = true;
  pressAt_ = screen;
  if (RectTransform* b = base(); b && floating) {
    // Saved before the move, since endDrag puts the base back here.
    restPosition_ = b->anchoredPosition;
    b->setPosition({screen, b->position().z});  // screen-space canvases measure in screen pixels
  }
  apply(glm::vec2(0.0f));
}

void Joystick::drag(const glm::vec2& screen) {
  if (!dragging_) return;
  const RectTransform* b = base();
  const float pixelsPerUnit = b ? std::abs(b->transform().lossyScale().x) : 1.0f;
  // Converts canvas units to screen pixels: a radius of 50 at scale 2 needs 100 pixels for full
  // deflection.
  const float pixels = radiusUnits() * (pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f);
  const glm::vec2 offset = screen - pressAt_;
  apply(offset / pixels);
}

void Joystick::endDrag() {
  // Without a drag there is no saved position to restore, and onDisable also calls this when the
  // stick is idle.
  if (dragging_ && floating)
    if (RectTransform* b = base()) b->setAnchoredPosition(restPosition_);
  dragging_ = false;
  apply(glm::vec2(0.0f));
}

void Joystick::onDisable() { endDrag(); }

DW_REGISTER_COMPONENT(Joystick);

}  // namespace dw
