#pragma once
// Doors held shut by a lock that the player's attack swings break; then their leaves swing open.

#include "game/world/BreakableBase.h"
#include "platform/core/Event.h"

namespace dw {

/// Base of the one- and two-leaf doors: the lock's pieces break off like a breakable's, and the last
/// one swings the leaves open and raises `onDoorOpened`. A door broken before swings open at start,
/// silently.
class LockedDoor : public BreakableBase {
public:
  /// Raised when the lock breaks; listeners are wired in the scene data.
  Event<> onDoorOpened;

  LockedDoor() { sfxIndex = 2; }

  /// One hit on the lock.
  void BreakLock();

  static void reflect(TypeBuilder& t);

protected:
  /// Turns the leaves to their open rotations.
  virtual void swingOpen() = 0;
  void showBrokenExtras() override { swingOpen(); }
  /// A quick snap to `snap`, then a slow settle to `rest` (world Euler angles).
  static void swingLeaf(Transform& leaf, glm::vec3 snap, glm::vec3 rest, float settleSeconds);
};

}  // namespace dw
