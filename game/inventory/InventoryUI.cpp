/*
 * Forwards both kinds of display refresh to the scene's InventoryDisplays, which is looked up on
 * each call, so no pointer to it is kept here.
 */
#include "game/inventory/InventoryUI.h"

#include "platform/core/SceneSingletons.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

void InventoryUI::sync(InventorySystem& inventory) {
  engine().service<SceneSingletons>().get<InventoryDisplays>().sync(*this, inventory);
}

void InventoryUI::syncResult(const InventoryEventResult& result) {
  engine().service<SceneSingletons>().get<InventoryDisplays>().syncResult(*this, result);
}

DW_REGISTER_COMPONENT(InventoryUI);

}  // namespace dw
