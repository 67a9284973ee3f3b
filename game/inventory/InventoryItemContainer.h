#pragma once
// A stack: one item type, an amount and an optional capacity, optionally kept in the store.

#include <string>

#include "game/inventory/InventoryItem.h"

namespace dw {

/// One stack of an inventory, configured in scene data as an element of its `containers` list.
struct InventoryItemContainer {
  /// Store key of `amount`; the player's stacks carry "Player" in it.
  std::string uniqueId;
  AssetRef<InventoryItem> item;
  /// Units held; never negative.
  int amount = 0;
  /// Capacity; negative means unlimited and never full.
  int fullAmount = -1;

  /// Changes the amount by `delta` (negative takes away). Refused, changing nothing, when the
  /// amount would drop below 0 or leave the int range. Player stacks report their quest counters;
  /// `save` stores the new amount. Capacity is not looked at here.
  bool add(int delta, bool save);
  /// Refills to capacity; an unlimited stack has no refill level and keeps its amount.
  void reset();
  /// Takes the stored amount, if there is a sound one under `uniqueId`.
  void load();
  /// Stores the amount under `uniqueId`.
  void save() const;
  /// Whether the store holds a value under `uniqueId`: the stack has been saved at least once.
  bool isFirstUsed() const;

  bool isUnlimited() const { return fullAmount < 0; }
  bool isPlayerStack() const { return uniqueId.find("Player") != std::string::npos; }

  static void reflect(TypeBuilder& t) {
    t.field("uniqueId", &InventoryItemContainer::uniqueId)
        .field("item", &InventoryItemContainer::item)
        .field("amount", &InventoryItemContainer::amount)
        .field("fullAmount", &InventoryItemContainer::fullAmount);
  }
};

}  // namespace dw
