/*
 * Keeps one flag per item name in the running engine's store, as 1 or 0; without an engine, reads
 * yield false and writes are dropped.
 */
#include "game/inventory/InventoryItem.h"

#include "platform/core/Engine.h"
#include "platform/store/Store.h"

namespace dw {

namespace {
const std::string kFirstUsedPrefix = "InventoryItemFirst_";
}  // namespace

bool InventoryItem::isFirstUsed() const {
  Engine* engine = Engine::current();
  return engine && engine->store().getInt(kFirstUsedPrefix + name, 0) == 1;
}

void InventoryItem::setFirstUsed(bool used) const {
  if (Engine* engine = Engine::current()) engine->store().setInt(kFirstUsedPrefix + name, used ? 1 : 0);
}

}  // namespace dw
