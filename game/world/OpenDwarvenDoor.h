#pragma once
// The four-leaf dwarven gate between the mineshaft and the second dungeon.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Opened by an event of the scene data; once open it shows `trigger`.
class OpenDwarvenDoor : public Component {
public:
  Ref<GameObject> doorLeftAbove;
  Ref<GameObject> doorLeftBelow;
  Ref<GameObject> doorRightAbove;
  Ref<GameObject> doorRightBelow;
  /// Activated when the gate stands open.
  Ref<GameObject> trigger;

  /// After 0.5 s, turns the four leaves open over 2 s.
  void OpenDoor();

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
