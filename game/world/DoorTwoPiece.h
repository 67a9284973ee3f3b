#pragma once
// A locked double door, such as the village door and the treasure door.

#include "game/world/LockedDoor.h"

namespace dw {

/// Two leaves that swing apart, each past its rest and back.
class DoorTwoPiece : public LockedDoor {
public:
  Ref<GameObject> doorLeft;
  Ref<GameObject> doorRight;

  static void reflect(TypeBuilder& t);

protected:
  void swingOpen() override;
};

}  // namespace dw
