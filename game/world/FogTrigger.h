#pragma once
// The fog over the goblin camp, lifted for good the first time the player walks into it.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class ParticleSystem;

/// On a child of the fog's particle object, with a trigger volume.
class FogTrigger : public Component {
public:
  /// Store key of the lifted flag.
  std::string uniqueId;
  /// The parent's particle system, found at start.
  Ref<ParticleSystem> ps;

  bool isLifted() const;

  /// Before the first update: a fog lifted before lifts again at once.
  void start() override;
  /// Runs when a collider meets the volume; the player lifts the fog.
  void onTriggerEnter(Collider& other) override;

  static void reflect(TypeBuilder& t);

private:
  /// Stops new fog, lets the rest thin out and removes the fog 5 s later.
  void lift();
};

}  // namespace dw
