#include "game/world/DoorOnePiece.h"

#include "platform/core/GameObject.h"

namespace dw {

void DoorOnePiece::swingOpen() {
  if (door) swingLeaf(door->transform(), {0, 160, 0}, {0, 110, 0}, 1.5f);
}

void DoorOnePiece::reflect(TypeBuilder& t) { t.base<LockedDoor>().field("door", &DoorOnePiece::door); }

DW_REGISTER_COMPONENT(DoorOnePiece);

}  // namespace dw
