#include "game/inventory/InventoryUI.h"

#include <algorithm>

#include "game/feedback/NewResourcePopup.h"
#include "game/inventory/InventoryEventResult.h"
#include "game/inventory/InventoryGroupUI.h"
#include "game/inventory/InventoryItemUI.h"
#include "game/inventory/InventorySystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

namespace dw {

namespace {
constexpr float kNewResourceSeconds = 2.0f;
}  // namespace

void InventoryUI::reflect(TypeBuilder& t) {
  t.field("inventoryItemUIPrefab", &InventoryUI::inventoryItemUIPrefab)
      .field("groups", &InventoryUI::groups)
      .field("items", &InventoryUI::items);
}

InventoryItemUI* InventoryUI::findEntry(const InventoryItem& item) const {
  for (const Ref<InventoryItemUI>& entry : items)
    if (entry && entry->shows(item)) return entry.get();
  return nullptr;
}

InventoryItemUI* InventoryUI::createEntry(const AssetRef<InventoryItem>& item, GameObject& parent) {
  if (!inventoryItemUIPrefab) {
    logError(gameObject().path() + ": " + typeName() + ": inventoryItemUIPrefab: no template; the item is not shown");
    return nullptr;
  }
  GameObject* object = instantiate(*inventoryItemUIPrefab.tpl, &parent);
  if (!object) return nullptr;
  InventoryItemUI* entry = object->getComponent<InventoryItemUI>();
  if (!entry) {
    logError(gameObject().path() + ": " + typeName() + ": inventoryItemUIPrefab: the template has no InventoryItemUI");
    engine().destroy(object);
    return nullptr;
  }
  entry->init(item);
  items.emplace_back(entry);
  return entry;
}

InventoryItemUI* InventoryUI::findOrCreateEntry(const AssetRef<InventoryItem>& item) {
  if (!item) return nullptr;
  if (InventoryItemUI* entry = findEntry(*item.get())) return entry;
  return createEntry(item, gameObject());
}

void InventoryUI::removeEntry(InventoryItemUI& entry) {
  std::erase_if(items, [&](const Ref<InventoryItemUI>& e) { return !e || e.get() == &entry; });
  engine().destroy(&entry.gameObject());
}

void InventoryUI::sync(InventorySystem& inventory) {
  for (const InventoryItemContainer& stack : inventory.containers) {
    if (!stack.item || !stack.isFirstUsed()) continue;  // never held: not shown
    InventoryItemUI* entry = findEntry(*stack.item.get());
    if (!entry) {
      NewResourcePopup::show(stack.item, kNewResourceSeconds);
      const int category = stack.item->categoryId;
      GameObject* parent = &gameObject();
      if (category >= 0 && category < int(groups.size()) && groups[size_t(category)])
        parent = &groups[size_t(category)]->gameObject();
      entry = createEntry(stack.item, *parent);
      if (!entry) continue;
    }
    entry->setAmount(stack.amount);
  }
  orderEntries();
  showGroups();
  gameObject().setActive(!items.empty());
}

void InventoryUI::orderEntries() {
  for (const Ref<InventoryItemUI>& entry : items) {
    if (!entry || !entry->inventoryItem) continue;
    GameObject* parent = entry->gameObject().parent();
    const int priority = entry->inventoryItem->priority;
    if (parent && priority >= 0 && priority < int(parent->children().size()))
      entry->gameObject().setSiblingIndex(priority);
  }
}

void InventoryUI::showGroups() {
  std::vector<bool> filled(groups.size(), false);
  for (size_t i = 0; i < groups.size(); ++i) {
    InventoryGroupUI* group = groups[i].get();
    if (!group) continue;
    GameObject& object = group->gameObject();
    filled[i] = object.children().size() > 1;  // the separator line is one child
    object.setActive(filled[i]);
    if (GameObject* line = group->resourcesLine.get()) line->setSiblingIndex(int(object.children().size()) - 1);
  }
  // A line separates its group from a later group that has entries; the last group's never shows.
  for (size_t i = 0; i < groups.size(); ++i) {
    GameObject* line = groups[i] ? groups[i]->resourcesLine.get() : nullptr;
    if (!line) continue;
    const bool laterFilled = std::any_of(filled.begin() + long(i) + 1, filled.end(), [](bool f) { return f; });
    line->setActive(laterFilled && i + 1 < groups.size());
  }
}

void InventoryUI::syncResult(const InventoryEventResult& result) {
  for (const InventoryInfo& info : result.transferedInventories)
    if (InventoryItemUI* entry = findOrCreateEntry(info.inventoryItem)) entry->setAmountText(info.info);
}

void InventoryBuildingUI::sync(InventorySystem& inventory) {
  for (const InventoryItemContainer& stack : inventory.containers) {
    if (!stack.item || stack.isUnlimited()) continue;  // nothing to deliver
    if (stack.amount >= stack.fullAmount) {
      if (InventoryItemUI* done = findEntry(*stack.item.get())) removeEntry(*done);
      continue;
    }
    InventoryItemUI* entry = findOrCreateEntry(stack.item);
    if (!entry) continue;
    entry->setAmount(stack.amount, stack.fullAmount);
    if (auto* building = dynamic_cast<InventoryBuildingItemUI*>(entry)) building->remaining = stack.fullAmount - stack.amount;
  }
}

void InventoryBuildingUI::syncResult(const InventoryEventResult& result) {
  for (const InventoryInfo& info : result.transferedInventories) {
    InventoryItemUI* entry = findOrCreateEntry(info.inventoryItem);
    if (!entry) continue;
    entry->setAmountText(info.info);
    auto* building = dynamic_cast<InventoryBuildingItemUI*>(entry);
    if (!building) continue;
    building->remaining -= info.amount;
    if (building->remaining <= 0) removeEntry(*building);
  }
}

DW_REGISTER_COMPONENT(InventoryUI);
DW_REGISTER_COMPONENT(InventoryBuildingUI);

}  // namespace dw
