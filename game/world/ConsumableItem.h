#pragma once
// A world pickup that grows back, such as a bush.

#include <glm/glm.hpp>

#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class CapsuleCollider;
class InventorySystem;
class Player;

/// Launches its first stack's `fullAmount` pickups of one unit when the player walks in, shrinks
/// away and regrows `respawnTime` seconds later; its capsule collider is the trigger.
class ConsumableItem : public Component {
public:
  /// The player who picked it up last.
  Ref<Player> player;
  TemplateRef collectibleSpawnerPrefab;
  /// Timer object carrying a `RespawnHandler`.
  TemplateRef respawnHandlerPrefab;
  float respawnTime = 0;
  /// Parent of the timer objects; top level when unset.
  Ref<GameObject> respawnHandlersTransform;
  Ref<InventorySystem> inventorySystem;

  /// On creation: finds its inventory and capsule and remembers its full size and trigger place.
  void awake() override;
  /// Runs when a collider meets the trigger; only the player's "PlayerCollider" picks it up.
  void onTriggerEnter(Collider& other) override;

  /// Whether it can be picked now: its trigger is in place (not since a pick-up until it has regrown).
  bool ripe() const;

  static void reflect(TypeBuilder& t);

private:
  void pickUp();
  /// Runs when the timer fires: grows back, then the trigger and the stock return.
  void regrow();

  Ref<CapsuleCollider> capsule_;
  glm::vec3 fullScale_{1.0f};
  glm::vec3 triggerCenter_{0.0f};
};

}  // namespace dw
