#pragma once
// A locked door with one leaf, such as the merchant's cage door.

#include "game/world/LockedDoor.h"

namespace dw {

/// One leaf that swings past its rest and settles at (0, 110, 0).
class DoorOnePiece : public LockedDoor {
public:
  /// The door leaf.
  Ref<GameObject> door;

  static void reflect(TypeBuilder& t);

protected:
  void swingOpen() override;
};

}  // namespace dw
