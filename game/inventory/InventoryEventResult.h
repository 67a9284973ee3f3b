#pragma once
// The change record every inventory change produces and hands to its listeners.

#include <string>
#include <vector>

#include "game/inventory/InventoryItemContainer.h"
#include "platform/core/GameObject.h"

namespace dw {

/// One item type moved by a change.
struct InventoryInfo {
  AssetRef<InventoryItem> inventoryItem;
  /// The units of the first mention of this item in the record.
  int amount = 0;
  /// Units the stack still missed until full right after the change, as decimal text; negative for
  /// an unlimited stack. A building's display shows it.
  std::string info;
};

/// What one change did; listeners may keep a copy.
struct InventoryEventResult {
  /// Set by the change notification: the inventory that raised it is now full or empty.
  bool completed = false;
  /// Where the units came from; none for direct adds and takes.
  Ref<GameObject> source;
  /// Where the units went; for the giving side of a transfer, the receiving inventory's object.
  Ref<GameObject> target;
  /// One entry per item type, in order of first mention.
  std::vector<InventoryInfo> transferedInventories;

  /// Records `amount` units of the stack's item; `container` has already been changed.
  void addTotransferedInventories(const InventoryItemContainer& container, int amount);
};

}  // namespace dw
