#pragma once
// What chests and crates share: a trigger volume tagged "Container", an inventory of contents, three
// hits to open and a flag in the store once open.

#include <string>

#include "game/progression/IMissionItem.h"
#include "game/progression/MissionObjective.h"
#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class CapsuleCollider;
class InventorySystem;

/// Base of `Chest` and `Crate`; the kinds say what opening does.
class ContainerBase : public Component, public IMissionItem<MissionObjective> {
public:
  static constexpr int HITS_TO_OPEN = 3;

  /// Store key of the opened (or broken) flag.
  std::string uniqueId;
  /// The contents; found on the same object at start.
  Ref<InventorySystem> inventorySystem;
  /// Hit effect.
  TemplateRef decalPrefab;
  /// The object named "RespawnHandlers", found at start.
  Ref<GameObject> respawnHandlersTransform;
  /// The trigger volume, found at start.
  Ref<CapsuleCollider> trigger;
  int hitsRemaining = HITS_TO_OPEN;
  // Containers do not come back; these are kept for the scene data that sets them.
  TemplateRef respawnHandlerPrefab;
  float respawnTime = 0;

  /// The stored flag.
  bool isDone() const;
  bool completed(const MissionObjective& objective) const override;

  static void reflect(TypeBuilder& t);

protected:
  /// Finds the timer parent, the trigger and the contents; three hits to go.
  void findParts();
  /// The sound, haptic and effect of one hit, counted; true when it was the last one. Only while
  /// hits remain: an open container takes no more.
  bool takeHit();
};

}  // namespace dw
