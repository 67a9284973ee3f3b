#pragma once
// The advert chest: a chest in the village that opens for a watched rewarded video and comes back a
// minute later. The character's trigger handling offers it and hands out its rewards.

#include <vector>

#include "game/production/UpgradeLevelInventory.h"
#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class CapsuleCollider;
class InventorySystem;

/// A chest whose volume is tagged "ADObject"; opens, shrinks away and reappears 60 s later, as often
/// as the user likes.
class ChestAD : public Component {
public:
  static constexpr float kReappearSeconds = 60;
  static constexpr float kReappearScale = 1.3f;

  Ref<GameObject> lid;
  /// Shown as the chest opens; optional.
  Ref<GameObject> goldEffect;
  /// Its launcher's `spawnCount` sizes the chest's inventory.
  TemplateRef collectibleSpawnerPrefab;
  TemplateRef decalPrefab;
  /// What the chest gives; the first entry is the one offered and counted.
  std::vector<UpgradeLevelInventory> rewardResources;

  /// On first activation: finds its trigger and inventory, sized at the end of the frame.
  void awake() override;
  /// The advert was watched: the chest opens and goes away for a while.
  void OpenChest();
  /// Sound and decal of a hit, for scene bindings.
  void interact(GameObject* interactor);

  static void reflect(TypeBuilder& t);

private:
  Routine sizeInventory();
  /// Lid up, a while open, shrink away, and back a minute later.
  Routine openAndReappear();

  Ref<CapsuleCollider> trigger_;
  Ref<InventorySystem> inventorySystem_;
};

}  // namespace dw
