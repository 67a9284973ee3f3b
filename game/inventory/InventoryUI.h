#pragma once
// The display of one inventory's stacks.

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class InventorySystem;

/// Shows the stacks of an inventory; inventories refresh it after their changes.
class InventoryUI : public Component {
public:
  using Sink = std::function<void(InventoryUI& display, InventorySystem& inventory)>;
  /// Receives every refresh until the display itself is in place; empty drops them.
  static Sink sink;

  /// Shows the current amounts of `inventory`.
  void sync(InventorySystem& inventory);

  static void reflect(TypeBuilder&) {}
};

}  // namespace dw
