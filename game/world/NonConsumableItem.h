#pragma once
// A one-time find: picked up once, remembered in the store, gone at every later start.

#include <string>

#include "game/progression/IMissionItem.h"
#include "game/progression/MissionObjective.h"
#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class InventorySystem;
class Player;
class SphereCollider;

/// Flies to the player who walks in and, with an inventory, launches its first stack's pickups;
/// stores the int 1 under `uniqueId` as soon as the pickup starts.
class NonConsumableItem : public Component, public IMissionItem<MissionObjective> {
public:
  std::string uniqueId;
  TemplateRef collectibleSpawnerPrefab;
  Ref<SphereCollider> trigger;
  /// Shown followed by " added" when the find carries no inventory.
  std::string itemName;
  /// Handed to the listeners of `OnPicked`.
  int level = 1;
  /// Raised 0.5 s after the find reaches the player.
  Event<int> OnPicked;
  Ref<InventorySystem> inventorySystem;
  /// The player who picked it up.
  Ref<Player> player;

  bool isPickedUp() const;
  void setPickedUp(bool picked) const;

  /// On creation: finds its inventory and trigger.
  void awake() override;
  /// Before its first physics step: a find made before removes itself.
  void start() override;
  /// Runs when a collider meets the trigger; only the player's "PlayerCollider" picks it up.
  void onTriggerEnter(Collider& other) override;
  /// Stores the find, runs the mission check and flies to `owner`.
  void OnPickup(GameObject* owner);
  bool completed(const MissionObjective& objective) const override;

  static void reflect(TypeBuilder& t);

private:
  /// Runs when the flight reaches the player.
  void arrive();
};

}  // namespace dw
