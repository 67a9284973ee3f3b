#pragma once
// A fishing spot on the shore: a school of fish in a trigger volume that the player fishes by
// walking in, and that rests after a catch.

#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Player;

/// On F, the child of the object P whose inventory's first stack says whether the spot is stocked;
/// F's first child S is the visible school, whose inventory the catch comes from.
class FishingSpot : public Component {
public:
  /// Remembered when the player enters.
  Ref<Player> player;
  /// The rest timer.
  TemplateRef respawnHandlerPrefab;
  /// Parent of the timer; the top of the scene unless set.
  Ref<GameObject> respawnHandlersTransform;
  /// Seconds of rest after a catch.
  float respawnTime = 0;

  /// Runs when a collider meets the volume: a stocked spot offers the player fishing.
  void onTriggerEnter(Collider& other) override;
  /// Runs when a collider leaves: the player's fishing is called off.
  void onTriggerExit(Collider& other) override;
  /// After a catch: closed for `respawnTime`, then stocked and shown again.
  void StartRespawnTimer();

  /// The visible school, S.
  GameObject* school() const;

  static void reflect(TypeBuilder& t);

private:
  void respawn();
};

}  // namespace dw
