#pragma once
// One entry of an inventory display: an item's icon and a number beside it.

#include <string>

#include "game/inventory/InventoryItem.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Image;
class Text;

/// Shows one item type and its amount; pops briefly when the amount grows.
class InventoryItemUI : public Component {
public:
  Ref<Image> icon;
  /// Holds a whole number: a growing amount is found by comparing against it.
  Ref<Text> valueText;
  AssetRef<InventoryItem> inventoryItem;

  virtual ~InventoryItemUI() = default;
  /// Remembers the item and shows its small icon.
  virtual void init(const AssetRef<InventoryItem>& item);
  /// Writes `amount`; when it is above the number shown, the entry pops first.
  virtual void setAmount(int amount);
  /// Writes the units still missing to `fullAmount`.
  virtual void setAmount(int amount, int fullAmount);
  virtual void setAmountText(const std::string& text);

  /// Whether the entry shows `item` (items are the same when their asset names are).
  bool shows(const InventoryItem& item) const;

  static void reflect(TypeBuilder& t);
};

/// An entry of a building site's display: the units of one item still missing.
class InventoryBuildingItemUI : public InventoryItemUI {
public:
  int remaining = 0;

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
