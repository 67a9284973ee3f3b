#pragma once
// Removes its object a while after it first becomes active.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Destroys its object `timeToDestroy` seconds after first activation.
class AutoDestroy : public Component {
public:
  float timeToDestroy = 3;

  /// Before the first frame, so a timer set at run time after adding it applies: schedules the
  /// destruction.
  void start() override;

  static void reflect(TypeBuilder& t) { t.field("timeToDestroy", &AutoDestroy::timeToDestroy); }
};

}  // namespace dw
