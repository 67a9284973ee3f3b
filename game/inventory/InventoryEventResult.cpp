/*
 * Merges changes by item: a repeated item keeps its first amount and only has its info text
 * refreshed.
 */
#include "game/inventory/InventoryEventResult.h"

#include <algorithm>

namespace dw {

void InventoryEventResult::addTotransferedInventories(const InventoryItemContainer& container, int amount) {
  auto entry = std::find_if(transferedInventories.begin(), transferedInventories.end(),
                            [&](const InventoryInfo& e) { return e.inventoryItem == container.item; });
  if (entry == transferedInventories.end())
    entry =
        transferedInventories.insert(transferedInventories.end(), InventoryInfo{container.item, amount, ""});
  // With fullAmount 10 and 7 held, info becomes "3"; widening first avoids int overflow.
  entry->info = std::to_string(static_cast<long long>(container.fullAmount) - container.amount);
}

}  // namespace dw
