#pragma once
// The pickaxe lying in the world.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

enum class PickableObjectType { pickaxe = 0 };
DW_ENUM_NAMES(PickableObjectType, "pickaxe")

/// Hands the player its tool when walked over; gone at start once the tool is owned.
class PickableObject : public Component {
public:
  PickableObjectType type = PickableObjectType::pickaxe;
  /// Raised on pickup, and at start when the tool was picked up before.
  Event<> onPickup;

  /// On the first frame, once the player's tool levels are known: removes an owned tool.
  void start() override;
  /// Runs when a collider meets the pickup; only the player's "Player" volume takes it.
  void onTriggerEnter(Collider& other) override;

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
