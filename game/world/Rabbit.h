#pragma once
// Rabbits that bolt away from the character.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Animator;

/// On a child of the rabbit, with a trigger volume: the character coming near sends the rabbit
/// running 50 units straight away from it over 8 s, after which the rabbit is gone.
class Rabbit : public Component {
public:
  /// The rabbit's own state machine (the parent's), found at start.
  Ref<Animator> animator;

  void start() override;
  /// Runs when a collider meets the volume; only the player startles the rabbit.
  void onTriggerEnter(Collider& other) override;

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
