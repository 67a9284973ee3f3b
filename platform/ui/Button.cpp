/*
 * Lets a click through only when the component is active and enabled, its own flag is on and the
 * CanvasGroups above it allow interaction.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace dw {

void Button::reflect(TypeBuilder& t) {
  t.field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .op("click", &Button::clickOperation)
      .op("setInteractable", &Button::setInteractable);
}

bool Button::isInteractable() const { return interactable && CanvasGroup::interactableFor(gameObject()); }

// The checks run at the moment of the click, and a refused one returns false without invoking
// onClick.
bool Button::click() {
  if (!isActiveAndEnabled() || !isInteractable()) return false;
  onClick.invoke();
  return true;
}

DW_REGISTER_COMPONENT(Button);

}  // namespace dw
