#include "game/inventory/InventoryItemContainer.h"

#include <limits>

#include "game/progression/QuestsController.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/Store.h"

namespace dw {

namespace {

// Stacks are plain records without an owner, so they reach the store of the running engine. A stack
// without an id never reaches it: every such stack would share the key "".
Store* storeFor(const std::string& uniqueId) {
  Engine* engine = Engine::current();
  return engine && !uniqueId.empty() ? &engine->store() : nullptr;
}

std::string describe(const StoreValue& value) {
  if (const int* i = std::get_if<int>(&value)) return "the int " + std::to_string(*i);
  if (const float* f = std::get_if<float>(&value)) return "the float " + std::to_string(*f);
  return "the string \"" + std::get<std::string>(value) + "\"";
}

}  // namespace

bool InventoryItemContainer::add(int delta, bool save) {
  const long long next = static_cast<long long>(amount) + delta;
  if (next < 0 || next > std::numeric_limits<int>::max()) return false;
  amount = static_cast<int>(next);
  if (item && isPlayerStack()) {
    if (delta > 0) QuestsController::AddQuestData(item->name + "Collect", delta, true);
    QuestsController::AddQuestData(item->name + "Have", amount, false);
  }
  if (save) this->save();
  return true;
}

void InventoryItemContainer::reset() {
  if (!isUnlimited()) amount = fullAmount;
}

void InventoryItemContainer::load() {
  Store* store = storeFor(uniqueId);
  if (!store) return;
  const auto stored = store->get(uniqueId);
  if (!stored) return;
  if (const int* value = std::get_if<int>(&*stored); value && *value >= 0) {
    amount = *value;
    return;
  }
  // Left in the store as found: the next change of the stack overwrites it.
  logError("Inventory stack \"" + uniqueId + "\": the stored value is " + describe(*stored) +
           ", not a count of units; keeping the amount " + std::to_string(amount));
}

void InventoryItemContainer::save() const {
  if (Store* store = storeFor(uniqueId)) store->setInt(uniqueId, amount);
}

bool InventoryItemContainer::isFirstUsed() const {
  Store* store = storeFor(uniqueId);
  return store && store->hasKey(uniqueId);
}

}  // namespace dw
