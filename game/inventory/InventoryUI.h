#pragma once
// The display of one inventory's stacks.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class InventorySystem;
class InventoryUI;

/// What draws the inventory displays. It is the engine's scene singleton of this kind
/// (SceneSingletons); until one is registered, the engine's stand-in ignores every refresh.
class InventoryDisplays {
public:
  virtual ~InventoryDisplays() = default;
  /// `display` is to show the current amounts of `inventory`.
  virtual void sync(InventoryUI& /*display*/, InventorySystem& /*inventory*/) {}
};

/// Shows the stacks of an inventory; inventories refresh it after their changes.
class InventoryUI : public Component {
public:
  /// Shows the current amounts of `inventory`.
  void sync(InventorySystem& inventory);

  static void reflect(TypeBuilder&) {}
};

}  // namespace dw
