/*
 * Gives drawn widgets their rectangle and the colour they finally show.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace dw {

void Graphic::reflect(TypeBuilder& t) {
  t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::awake() { requireRect(*this); }

RectTransform& Graphic::rect() { return requireRect(*this); }

const RectTransform& Graphic::rect() const { return requireRect(const_cast<Graphic&>(*this)); }

// Worked out from the groups on each call and never stored, so color keeps its own alpha and group
// fades do not accumulate.
Color Graphic::effectiveColor() const { return color.withAlpha(color.a * CanvasGroup::alphaFor(gameObject())); }

DW_REGISTER_COMPONENT(Graphic);

}  // namespace dw
