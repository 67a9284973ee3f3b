#include "game/world/DoorTwoPiece.h"

#include "platform/core/GameObject.h"

namespace dw {

void DoorTwoPiece::swingOpen() {
  if (doorLeft) swingLeaf(doorLeft->transform(), {0, -95, 0}, {0, -80, 0}, 1.0f);
  if (doorRight) swingLeaf(doorRight->transform(), {0, 110, 0}, {0, 95, 0}, 1.5f);
}

void DoorTwoPiece::reflect(TypeBuilder& t) {
  t.base<LockedDoor>().field("doorLeft", &DoorTwoPiece::doorLeft).field("doorRight", &DoorTwoPiece::doorRight);
}

DW_REGISTER_COMPONENT(DoorTwoPiece);

}  // namespace dw
