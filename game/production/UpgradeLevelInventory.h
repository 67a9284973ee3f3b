#pragma once
// An item type and an amount: a price, a recipe line or a reward.

#include "game/inventory/InventoryItem.h"

namespace dw {

/// One requirement or reward entry: so many units of one item type.
struct UpgradeLevelInventory {
  AssetRef<InventoryItem> inventoryItem;
  int amount = 1;

  static void reflect(TypeBuilder& t) {
    t.field("inventoryItem", &UpgradeLevelInventory::inventoryItem)
        .field("amount", &UpgradeLevelInventory::amount);
  }
};

}  // namespace dw
