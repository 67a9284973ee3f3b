#pragma once
// Supply crates: three hits burst the planks apart and throw out one pickup worth the crate's stock.

#include <string>
#include <vector>

#include "game/progression/IMissionItem.h"
#include "game/progression/MissionObjective.h"
#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class CapsuleCollider;
class InventorySystem;

/// A crate on its own trigger volume (tagged "Container") with a one-stack inventory; it holds as
/// many units as its launcher template's `spawnCount` says, and is gone at every start after it broke.
class Crate : public Component, public IMissionItem<MissionObjective> {
public:
  static constexpr int HITS_TO_OPEN = 3;

  /// Store key of the broken flag.
  std::string uniqueId;
  /// Found on the same object at start.
  Ref<InventorySystem> inventorySystem;
  /// The planks, each with a rigid body.
  std::vector<Ref<GameObject>> pieces;
  TemplateRef collectibleSpawnerPrefab;
  TemplateRef decalPrefab;
  /// The object named "RespawnHandlers", found at start.
  Ref<GameObject> respawnHandlersTransform;
  /// The trigger volume, found at start.
  Ref<CapsuleCollider> trigger;
  /// The solid collider.
  Ref<GameObject> crateCollider;
  int hitsRemaining = HITS_TO_OPEN;
  float force = 100;
  float torque = 300;
  // Crates do not come back; these are kept for the scene data that sets them.
  TemplateRef respawnHandlerPrefab;
  float respawnTime = 0;

  bool isBroken() const;
  bool completed(const MissionObjective& objective) const override;

  void start() override;
  /// One landed swing of `_interactor`, the player's object.
  void interact(GameObject* _interactor);

  static void reflect(TypeBuilder& t);

private:
  Routine startRoutine_();
  void breakFor(GameObject* interactor);
};

}  // namespace dw
