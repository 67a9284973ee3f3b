#pragma once
// An inventory: the ordered stacks a scene object holds, their persistence and the change
// notification every change raises.

#include <string>
#include <vector>

#include "game/inventory/InventoryEventResult.h"
#include "game/inventory/InventoryItemContainer.h"
#include "game/progression/IMissionItem.h"
#include "game/progression/MissionObjective.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace dw {

class InventoryUI;

/// The stacks of the player, a building, a station, a resource node, a chest or an enemy.
class InventorySystem : public Component, public IMissionItem<MissionObjective> {
public:
  /// Display of this inventory, optional.
  Ref<InventoryUI> inventoryUI;
  /// Refresh the display after every change.
  bool autoSyncUI = true;
  /// Every change writes the changed stack's amount to the store.
  bool isSaved = false;
  /// Raised after every change.
  Event<const InventoryEventResult&> onTransfer;
  /// The stacks in their configured order; lookups take the first match.
  std::vector<InventoryItemContainer> containers;

  /// On first activation: reports unusable stacks, loads the stored amounts, refreshes the display.
  void awake() override;

  /// Adds to the first stack holding an item of the same name as `container`'s, unless that would
  /// exceed its capacity; the path of transfers.
  bool addInventory(const InventoryItemContainer& container, int amount, GameObject* source);
  /// Adds to or takes from the first stack holding an item of `item`'s name, ignoring capacity; the
  /// path of prices and rewards. Notifies even when the stack refuses, and yields whether it accepted.
  bool addInventory(const InventoryItem& item, int amount);
  /// Moves `amount` units of the first stack the receiver accepts; false, changing nothing, when
  /// the receiver is full or accepts none of the stacks that hold that many.
  bool transferAmount(InventorySystem& receiver, int amount);
  /// The change notification: display, work menus, full-or-empty mission check, then `onTransfer`.
  void transfer(InventoryEventResult& result);
  void syncUI();

  /// Every stack is limited and at capacity; an inventory without stacks is full.
  bool isFull() const;
  /// No stack holds a unit; an inventory without stacks is empty.
  bool isEmpty() const;
  /// A delivery target is done when filled, a resource source when emptied.
  bool completed(const MissionObjective& objective) const override;

  static void reflect(TypeBuilder& t);

private:
  /// Index of the first stack whose item has this name, or -1.
  int findByName(const std::string& itemName) const;
  /// Raises the change notification for `amount` units of `stack` moving from `source` to `target`.
  void notify(const InventoryItemContainer& stack, int amount, GameObject* source, GameObject& target);
};

}  // namespace dw
