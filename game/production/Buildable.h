#pragma once
// What every building site shares: the parts construction switches on and off.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Base of the components that are built on the island from delivered resources.
class Buildable : public Component {
public:
  /// The delivery zone; camera tours show a site through it.
  Ref<GameObject> interactionArea;

  static void reflect(TypeBuilder& t);

protected:
  Buildable() = default;  // only its kinds are added to objects
};

}  // namespace dw
