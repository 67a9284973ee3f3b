#pragma once
// One purchasable step of a levelled upgrade.

#include <vector>

#include "game/production/UpgradeLevelDependency.h"
#include "game/production/UpgradeLevelInventory.h"
#include "platform/core/GameObject.h"

namespace dw {

/// The step from level n to n + 1: its requirements, its price and what it switches on.
struct UpgradeLevelDefinition {
  std::vector<UpgradeLevelDependency> dependencies;
  /// Store keys that must all exist, such as "quest_" + id of a claimed quest.
  std::vector<std::string> questDependencies;
  /// The price, taken from the player's inventory.
  std::vector<UpgradeLevelInventory> inventories;
  /// Activated and toured by the camera when the step is bought.
  std::vector<Ref<GameObject>> unlocks;
  /// Working time the work menu runs before it reports the step complete.
  float duration = 1;

  static void reflect(TypeBuilder& t) {
    t.field("dependencies", &UpgradeLevelDefinition::dependencies)
        .field("questDependencies", &UpgradeLevelDefinition::questDependencies)
        .field("inventories", &UpgradeLevelDefinition::inventories)
        .field("unlocks", &UpgradeLevelDefinition::unlocks)
        .field("duration", &UpgradeLevelDefinition::duration);
  }
};

}  // namespace dw
