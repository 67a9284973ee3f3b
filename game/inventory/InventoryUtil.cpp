/*
 * Answers what the player can afford and moves items in and out of the player's inventory.
 * Questions about held units go through playerStack, which matches the item asset by address,
 * while changes go through InventorySystem, which matches by name. spend asks hasEnough before it
 * takes anything; gain and gather also run the mission check.
 */
#include "game/inventory/InventoryUtil.h"

#include <algorithm>

#include "game/progression/Missions.h"

namespace dw {

Ref<InventorySystem> InventoryUtil::playerInventory;

namespace {
// Bulk runs never offer more than this.
constexpr int kMaxCount = 100000;
}  // namespace

const InventoryItemContainer* InventoryUtil::playerStack(const InventoryItem* item) {
  InventorySystem* player = playerInventory.get();
  if (!player || !item) return nullptr;
  for (const InventoryItemContainer& stack : player->containers)
    if (stack.item.get() == item) return &stack;
  return nullptr;
}

bool InventoryUtil::transfer(GameObject* source, GameObject* target, int amount) {
  InventorySystem* from = source ? source->getComponent<InventorySystem>() : nullptr;
  InventorySystem* to = target ? target->getComponent<InventorySystem>() : nullptr;
  return from && to && from->transferAmount(*to, amount);
}

const InventoryItem* InventoryUtil::hasEnoughInventory(GameObject* target) {
  InventorySystem* inventory = target ? target->getComponent<InventorySystem>() : nullptr;
  if (!playerInventory || !inventory) return nullptr;
  for (const InventoryItemContainer& needed : inventory->containers) {
    const InventoryItemContainer* held = playerStack(needed.item.get());
    // A stack with 4 of 10 units needs 6, so a player holding 5 gets this item back. An unlimited
    // stack gives a negative need, which no held amount is below.
    if (held && held->amount < static_cast<long long>(needed.fullAmount) - needed.amount)
      return held->item.get();
  }
  return nullptr;
}

int InventoryUtil::maxCount(const std::vector<UpgradeLevelInventory>& list) {
  int count = kMaxCount;
  bool limited = false;
  for (const UpgradeLevelInventory& entry : list) {
    // An entry that costs nothing does not limit the count (and cannot be divided by).
    if (entry.amount <= 0) continue;
    if (const InventoryItemContainer* held = playerStack(entry.inventoryItem.get())) {
      // Integer division drops the remainder: 17 units at a price of 5 pay 3 times. The scarcest
      // entry sets the result.
      count = std::min(count, held->amount / entry.amount);
      limited = true;
    }
  }
  // Without this flag a list that limits nothing would yield kMaxCount instead of 0.
  return limited ? count : 0;
}

bool InventoryUtil::hasEnough(const std::vector<UpgradeLevelInventory>& list, int multiplier) {
  if (!playerInventory || multiplier < 0) return false;
  return std::all_of(list.begin(), list.end(), [multiplier](const UpgradeLevelInventory& entry) {
    // A negative price would turn spending into a reward.
    if (entry.amount < 0) return false;
    const InventoryItemContainer* held = playerStack(entry.inventoryItem.get());
    // The product is widened before the comparison, so a large multiplier cannot overflow. An
    // entry priced at 0 still needs a player stack.
    return held && held->amount >= static_cast<long long>(entry.amount) * multiplier;
  });
}

bool InventoryUtil::spend(const std::vector<UpgradeLevelInventory>& list, int multiplier) {
  if (!hasEnough(list, multiplier)) return false;
  // hasEnough bounds every cost by a held amount, so the products fit an int.
  for (const UpgradeLevelInventory& entry : list)
    playerInventory->addInventory(*entry.inventoryItem.get(), -(entry.amount * multiplier));
  return true;
}

void InventoryUtil::gain(const std::vector<UpgradeLevelInventory>& list) {
  if (!playerInventory) return;
  for (const UpgradeLevelInventory& entry : list) {
    if (entry.inventoryItem) playerInventory->addInventory(*entry.inventoryItem.get(), entry.amount);
    Missions::checkObjective();
  }
}

void InventoryUtil::gather(const InventoryItem& item, int amount) {
  if (!playerInventory) return;
  // This overload ignores capacity, so a product can lift the stack above fullAmount.
  playerInventory->addInventory(item, amount);
  Missions::checkObjective();
}

int InventoryUtil::getTotalAmountByItem(const InventoryItem& item) {
  const InventoryItemContainer* held = playerStack(&item);
  return held ? held->amount : 0;
}

}  // namespace dw
