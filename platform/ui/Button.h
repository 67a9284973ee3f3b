#pragma once
// A clickable widget: raises onClick when the pointer is pressed and released over it.

#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Reached by the pointer through the graphics on its object and below it.
class Button : public Component {
public:
  bool interactable = true;
  /// Raised by a click on an interactable, active button.
  Event<> onClick;

  static void reflect(TypeBuilder& t);

  /// Its own flag and every CanvasGroup above allow interaction.
  bool isInteractable() const;
  void setInteractable(bool on) { interactable = on; }
  /// Raises onClick if the button is active, enabled and interactable; returns whether it did.
  bool click();
  /// The operation scripts and wired events call; same as `click`.
  void clickOperation() { click(); }
};

}  // namespace dw
