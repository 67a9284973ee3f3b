#pragma once
// Bushes and grass that shake when the character walks through them.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// On a plant with a trigger volume.
class Foliage : public Component {
public:
  float duration = 0.5f;
  /// Degrees of the shake on each axis.
  float strength = 45;
  int vibrato = 10;
  float randomness = 90;

  /// Runs when a collider meets the volume; the character's "PlayerCollider" shakes the plant.
  void onTriggerEnter(Collider& other) override;

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
