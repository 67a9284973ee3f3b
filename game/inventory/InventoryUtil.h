#pragma once
// The player-inventory operations: affordability, spending, rewards, products, transfers.

#include <vector>

#include "game/inventory/InventorySystem.h"
#include "game/production/UpgradeLevelInventory.h"

namespace dw {

/// Static operations on the player inventory and between inventories; no instances.
class InventoryUtil {
public:
  /// The scene's player inventory, registered by the player; reads null once it is gone. While
  /// unset, every operation on the player does nothing and yields false, 0 or none.
  static Ref<InventorySystem> playerInventory;

  /// Moves `amount` units from the inventory on `source` to the one on `target`.
  static bool transfer(GameObject* source, GameObject* target, int amount);
  /// The first item of `target`'s stacks that the player holds fewer units of than the stack still
  /// needs, or null.
  static const InventoryItem* hasEnoughInventory(GameObject* target);
  /// How many times over the player can pay `list` (at most 100000); 0 when no entry has a player stack.
  static int maxCount(const std::vector<UpgradeLevelInventory>& list);
  /// Whether the player holds every entry `multiplier` times over; an empty list is affordable, a
  /// negative amount or multiplier never is.
  static bool hasEnough(const std::vector<UpgradeLevelInventory>& list, int multiplier);
  /// Takes `list` `multiplier` times over from the player, all or nothing.
  static bool spend(const std::vector<UpgradeLevelInventory>& list, int multiplier);
  /// Gives every entry to the player, checking the mission after each.
  static void gain(const std::vector<UpgradeLevelInventory>& list);
  /// Gives a finished product to the player and checks the mission.
  static void gather(const InventoryItem& item, int amount);
  /// Units of `item` in the player's first stack of it.
  static int getTotalAmountByItem(const InventoryItem& item);

private:
  /// The player's first stack of this very item asset, or null.
  static const InventoryItemContainer* playerStack(const InventoryItem* item);
};

}  // namespace dw
