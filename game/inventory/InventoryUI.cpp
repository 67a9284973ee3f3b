#include "game/inventory/InventoryUI.h"

#include "platform/core/TypeRegistry.h"

namespace dw {

InventoryUI::Sink InventoryUI::sink;

void InventoryUI::sync(InventorySystem& inventory) {
  if (sink) sink(*this, inventory);
}

DW_REGISTER_COMPONENT(InventoryUI);

}  // namespace dw
