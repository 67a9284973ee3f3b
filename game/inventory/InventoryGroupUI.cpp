#include "game/inventory/InventoryGroupUI.h"

namespace dw {

DW_REGISTER_COMPONENT(InventoryGroupUI);

}  // namespace dw
