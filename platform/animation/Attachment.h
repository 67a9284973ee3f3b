#pragma once
// Holds its object at another object's position and rotation: a tool in a posed hand. It follows
// after the animators have posed the frame, so what is held never lags the hand.
//
//   {"component": "Attachment", "target": "Player/Body/Torso/ArmR/Hand"}

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class GameObject;

class Attachment : public Component {
public:
  /// The object to follow; while it is missing the object stays where it is.
  Ref<GameObject> target;

  static void reflect(TypeBuilder& t);
  void lateUpdate() override;
};

}  // namespace dw
