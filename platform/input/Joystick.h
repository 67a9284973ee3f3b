#pragma once
// The on-screen stick the player steers with: a 2D direction from a drag, the keyboard, a script
// or code, shown and hidden with its object.

#include <glm/glm.hpp>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace dw {

class RectTransform;

enum class JoystickAxes { Both, Horizontal, Vertical };
DW_ENUM_NAMES(JoystickAxes, "Both", "Horizontal", "Vertical")

/// A virtual stick. Its direction has x to the right and y up, each in -1..1 with length at most 1,
/// and reads as zero while the stick is inactive or disabled.
class Joystick : public Component {
public:
  /// How far the handle travels, as a fraction of the radius.
  float handleRange = 1.0f;
  /// Deflections shorter than this (0..1) read as zero.
  float deadZone = 0.0f;
  JoystickAxes axisOptions = JoystickAxes::Both;
  /// The drag distance of a full deflection in canvas units; 0 uses half the background's width.
  float radius = 0.0f;
  /// The background jumps to where a press starts, and goes back on release.
  bool floating = true;
  /// The stick's base; its own rectangle when unset.
  Ref<RectTransform> background;
  /// Moved with the deflection, for the eye only.
  Ref<RectTransform> handle;

  static void reflect(TypeBuilder& t);

  glm::vec2 direction() const;
  float horizontal() const { return direction().x; }
  float vertical() const { return direction().y; }
  /// Sets the deflection, as a drag would (axis options and dead zone apply, length capped at 1).
  void setAxes(float x, float y);
  /// Centres the stick.
  void resetAxes() { setAxes(0, 0); }

  /// A press at a screen point (pixels from the bottom-left) starts a drag there.
  void beginDrag(const glm::vec2& screen);
  /// The pointer moved while pressed: the deflection follows its offset from the press.
  void drag(const glm::vec2& screen);
  /// The press ended: the stick centres.
  void endDrag();
  bool dragging() const { return dragging_; }
  glm::vec2 pressPosition() const { return pressAt_; }

  /// Runs when the stick stops being active: it centres and forgets any drag.
  void onDisable() override;

private:
  RectTransform* base() const;
  float radiusUnits() const;
  void apply(glm::vec2 raw);

  glm::vec2 input_{0.0f};
  glm::vec2 pressAt_{0.0f};
  glm::vec2 restPosition_{0.0f};
  bool dragging_ = false;
};

}  // namespace dw
