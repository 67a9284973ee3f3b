#pragma once
// Base of the widgets that draw: a colour and whether the pointer can hit them.

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class RectTransform;

/// A drawn widget (Image, Text). Its rectangle is its object's RectTransform.
class Graphic : public Component {
public:
  Color color;
  /// Whether a pointer over this widget stops there (and reaches the button it belongs to).
  bool raycastTarget = true;

  /// Runs once the object is first active: makes sure a rectangle exists.
  void awake() override;

  RectTransform& rect();
  const RectTransform& rect() const;
  /// The colour with its alpha multiplied by every CanvasGroup above.
  Color effectiveColor() const;
  /// Sets the colour's alpha, keeping its hue.
  void setAlpha(float alpha) { color.a = alpha; }

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
