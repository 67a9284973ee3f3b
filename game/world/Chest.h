#pragma once
// Treasure chests: three hits open the lid and throw out the contents, one pickup per stack.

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

/// A chest on its own trigger volume (tagged "Container"). It shows open at start once its contents'
/// first stack has been saved, that is once the contents were taken.
class Chest : public Component, public IMissionItem<MissionObjective> {
public:
  static constexpr int HITS_TO_OPEN = 3;

  /// Store key of the opened flag.
  std::string uniqueId;
  /// The contents; found on the same object at start.
  Ref<InventorySystem> inventorySystem;
  Ref<GameObject> lid;
  /// One launcher per stack of the contents, in the same order.
  std::vector<TemplateRef> collectibleSpawnerPrefabs;
  /// Hit effect.
  TemplateRef decalPrefab;
  /// Activated when the chest opens.
  Ref<GameObject> coinsEffect;
  /// The object named "RespawnHandlers", found at start.
  Ref<GameObject> respawnHandlersTransform;
  /// The trigger volume, found at start.
  Ref<CapsuleCollider> trigger;
  int hitsRemaining = HITS_TO_OPEN;
  /// The lid opens about its x axis, else about its z axis.
  bool lidOpenX = true;
  // Chests do not come back; these are kept for the scene data that sets them.
  TemplateRef respawnHandlerPrefab;
  Ref<GameObject> chestCollider;
  float respawnTime = 0;

  bool isOpened() const;
  bool completed(const MissionObjective& objective) const override;

  void start() override;
  /// One landed swing of `_interactor`, the player's object.
  void interact(GameObject* _interactor);

  static void reflect(TypeBuilder& t);

private:
  Routine startRoutine_();
  void openFor(GameObject* interactor);
  void openLid();
};

}  // namespace dw
