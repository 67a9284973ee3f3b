#pragma once
// Something that stands in place of a breakable once that breakable is broken.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Breakable;

/// At start: if the linked breakable was broken before, shows `objectToEnable` and removes its own
/// object; otherwise it stays, inert.
class BreakableLink : public Component {
public:
  Ref<Breakable> linkedObject;
  /// Optional.
  Ref<GameObject> objectToEnable;

  void start() override;

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
