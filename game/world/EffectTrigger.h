#pragma once
// Healing spots, such as the spring in the west woods.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// On a spot with a trigger volume: each physics step the character stands in it, its health runs
/// one regeneration tick and the spot's effect shows while the character lives.
class EffectTrigger : public Component {
public:
  /// Shown while the character heals.
  Ref<GameObject> effect;

  /// Runs each physics step a collider is inside the volume.
  void onTriggerStay(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
