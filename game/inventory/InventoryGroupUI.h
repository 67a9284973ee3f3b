#pragma once
// A category group of the player's resource bar.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Holds the entries of one item category and the line that separates it from the next group.
class InventoryGroupUI : public Component {
public:
  /// The separator line, a child of the group.
  Ref<GameObject> resourcesLine;

  static void reflect(TypeBuilder& t) { t.field("resourcesLine", &InventoryGroupUI::resourcesLine); }
};

}  // namespace dw
