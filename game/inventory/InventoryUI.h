#pragma once
// The displays of an inventory's stacks: the player's resource bar and, derived from it, the display
// of what a building site still misses.

#include <vector>

#include "game/inventory/InventoryItem.h"
#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class InventoryGroupUI;
class InventoryItemUI;
class InventorySystem;
struct InventoryEventResult;

/// The player's resource bar: every item the player has ever held, in category groups separated by
/// lines, each with its amount. Inventories refresh it after their changes.
class InventoryUI : public Component {
public:
  /// One entry.
  TemplateRef inventoryItemUIPrefab;
  /// The category groups, by item `categoryId`; the player's bar has four.
  std::vector<Ref<InventoryGroupUI>> groups;
  /// The entries made so far, at most one per item type.
  std::vector<Ref<InventoryItemUI>> items;

  virtual ~InventoryUI() = default;
  /// Shows the current amounts of `inventory`; items never stored are left out, a new one is announced.
  virtual void sync(InventorySystem& inventory);
  /// Shows what one placed unit changed: each item's units still missing.
  virtual void syncResult(const InventoryEventResult& result);

  static void reflect(TypeBuilder& t);

protected:
  /// The entry showing `item`, or null.
  InventoryItemUI* findEntry(const InventoryItem& item) const;
  /// A new entry for `item` made from the template under `parent`, appended to `items`; null when
  /// the template is missing or holds no entry.
  InventoryItemUI* createEntry(const AssetRef<InventoryItem>& item, GameObject& parent);
  /// The entry of `item`, made under the display when there is none yet.
  InventoryItemUI* findOrCreateEntry(const AssetRef<InventoryItem>& item);
  /// Destroys the entry and forgets it.
  void removeEntry(InventoryItemUI& entry);

private:
  void orderEntries();
  void showGroups();
};

/// Floats above a building site: per required item, the units still missing; an entry goes when
/// its need is met.
class InventoryBuildingUI : public InventoryUI {
public:
  void sync(InventorySystem& inventory) override;
  void syncResult(const InventoryEventResult& result) override;

  static void reflect(TypeBuilder& t) { t.base<InventoryUI>(); }
};

}  // namespace dw
