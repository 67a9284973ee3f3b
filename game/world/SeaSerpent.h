#pragma once
// The sea serpent that rises beside a drowning character and swims off along the shore.

#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Inactive until the character drowns; the player places it 9.5 units on the character's −x side.
class SeaSerpent : public Component {
public:
  TemplateRef splashPrefab;
  Ref<GameObject> splashPosition;

  /// Each physics step while active: turns to face along world x and swims that way.
  void fixedUpdate() override;
  /// Called by its attack clip: a splash where it breaks the surface.
  void Splash();

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
