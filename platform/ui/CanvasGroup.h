#pragma once
// Fades and gates a whole widget subtree at once.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class GameObject;

/// Alpha multiplies down the tree; a non-interactable group disables the buttons below it, and a
/// group that does not block raycasts lets the pointer through its widgets.
class CanvasGroup : public Component {
public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  /// Stops the walk up: groups above this one no longer apply.
  bool ignoreParentGroups = false;

  static void reflect(TypeBuilder& t);

  /// The product of every enabled group's alpha from this object up.
  static float alphaFor(const GameObject& object);
  static bool interactableFor(const GameObject& object);
  static bool blocksRaycastsFor(const GameObject& object);
};

}  // namespace dw
