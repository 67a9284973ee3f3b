/*
 * Changes the amounts of an inventory's stacks and announces the changes. Both addInventory
 * overloads find a stack by item name, let it apply the amount and call notify, which wraps the
 * change in a result that transfer passes to the display, the work menus, the mission check and
 * the listeners. transferAmount builds on the first overload, so a successful move is announced
 * twice: by the receiver, then by the giver.
 */
#include "game/inventory/InventorySystem.h"

#include <algorithm>

#include "game/inventory/InventoryUI.h"
#include "game/production/ObjectMenuUtil.h"
#include "game/progression/Missions.h"
#include "platform/core/TypeRegistry.h"
#include "platform/log/Log.h"

namespace dw {

void InventorySystem::reflect(TypeBuilder& t) {
  t.field("inventoryUI", &InventorySystem::inventoryUI)
      .field("autoSyncUI", &InventorySystem::autoSyncUI)
      .field("isSaved", &InventorySystem::isSaved)
      .field("onTransfer", &InventorySystem::onTransfer)
      .field("containers", &InventorySystem::containers)
      .op("syncUI", &InventorySystem::syncUI);
}

void InventorySystem::awake() {
  for (size_t i = 0; i < containers.size(); ++i) {
    InventoryItemContainer& stack = containers[i];
    const std::string where =
        gameObject().path() + ": InventorySystem: containers[" + std::to_string(i) + "]";
    if (!stack.item) logError(where + ": no item; the stack never takes units");
    if (isSaved && stack.uniqueId.empty())
      logError(where + ": no uniqueId in a saved inventory; the stack is not saved");
    if (stack.amount < 0) {
      logError(where + ": amount " + std::to_string(stack.amount) + " is negative; using 0");
      stack.amount = 0;
    }
    // Loading comes after the clamp because load keeps the current amount when the store has no
    // usable value, so that fallback must already be valid.
    stack.load();
  }
  syncUI();
}

int InventorySystem::findByName(const std::string& itemName) const {
  auto it = std::find_if(containers.begin(), containers.end(),
                         [&](const InventoryItemContainer& s) { return s.item && s.item->name == itemName; });
  return it == containers.end() ? -1 : int(it - containers.begin());
}

bool InventorySystem::addInventory(const InventoryItemContainer& container, int amount, GameObject* source) {
  if (!container.item) return false;
  const int index = findByName(container.item->name);
  if (index < 0) return false;
  InventoryItemContainer& stack = containers[size_t(index)];
  // The sum is widened so that it cannot overflow an int. With 8 of 10 units held, adding 2 passes
  // and adding 3 is refused.
  if (!stack.isUnlimited() && static_cast<long long>(stack.amount) + amount > stack.fullAmount) return false;
  if (!stack.add(amount, isSaved)) return false;
  notify(stack, amount, source, gameObject());
  return true;
}

bool InventorySystem::addInventory(const InventoryItem& item, int amount) {
  const int index = findByName(item.name);
  if (index < 0) return false;
  InventoryItemContainer& stack = containers[size_t(index)];
  const bool accepted = stack.add(amount, isSaved);
  notify(stack, amount, nullptr, gameObject());
  return accepted;
}

bool InventorySystem::transferAmount(InventorySystem& receiver, int amount) {
  if (amount <= 0 || receiver.isFull()) return false;
  // Only a stack that can give all `amount` units is offered: the receiver takes them first.
  size_t chosen = containers.size();
  for (size_t i = 0; i < containers.size(); ++i) {
    if (containers[i].amount < amount) continue;
    // There is no partial move: if 5 units are asked for and the matching stack has room for 4,
    // the next stack of this inventory is tried.
    if (receiver.addInventory(containers[i], amount, &gameObject())) {
      chosen = i;
      break;
    }
  }
  if (chosen == containers.size()) return false;
  InventoryItemContainer& stack = containers[chosen];
  stack.add(-amount, isSaved);
  // The amount is reported as positive although this stack shrank; source and target carry the
  // direction.
  notify(stack, amount, &gameObject(), receiver.gameObject());
  return true;
}

void InventorySystem::notify(const InventoryItemContainer& stack, int amount, GameObject* source, GameObject& target) {
  InventoryEventResult result;
  result.source = source;
  result.target = &target;
  result.addTotransferedInventories(stack, amount);
  transfer(result);
}

void InventorySystem::transfer(InventoryEventResult& result) {
  if (autoSyncUI) syncUI();
  ObjectMenuUtil::syncAll();
  // Set before the listeners run, so they can read from the result whether this change filled or
  // emptied the inventory.
  result.completed = isFull() || isEmpty();
  if (result.completed) Missions::checkObjective();
  onTransfer.invoke(result);
}

void InventorySystem::syncUI() {
  if (InventoryUI* display = inventoryUI.get()) display->sync(*this);
}

bool InventorySystem::isFull() const {
  // A single unlimited stack keeps the whole inventory from ever counting as full.
  return std::all_of(containers.begin(), containers.end(), [](const InventoryItemContainer& s) {
    return !s.isUnlimited() && s.amount >= s.fullAmount;
  });
}

bool InventorySystem::isEmpty() const {
  return std::none_of(containers.begin(), containers.end(),
                      [](const InventoryItemContainer& s) { return s.amount > 0; });
}

bool InventorySystem::completed(const MissionObjective&) const { return isFull() || isEmpty(); }

DW_REGISTER_COMPONENT(InventorySystem);

}  // namespace dw
