#pragma once
// The display of one inventory's stacks.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class InventorySystem;
class InventoryUI;
struct InventoryEventResult;

/// What draws the inventory displays. It is the engine's scene singleton of this kind
/// (SceneSingletons); until one is registered, the engine's stand-in ignores every refresh.
class InventoryDisplays {
public:
  virtual ~InventoryDisplays() = default;
  /// `display` is to show the current amounts of `inventory`.
  virtual void sync(InventoryUI& /*display*/, InventorySystem& /*inventory*/) {}
  /// `display` is to show what one placed unit of `result` changed.
  virtual void syncResult(InventoryUI& /*display*/, const InventoryEventResult& /*result*/) {}
};

/// Shows the stacks of an inventory; inventories refresh it after their changes.
class InventoryUI : public Component {
public:
  /// Shows the current amounts of `inventory`.
  void sync(InventorySystem& inventory);
  /// Shows what one placed unit changed; a building calls it as each delivered unit lands.
  void syncResult(const InventoryEventResult& result);

  static void reflect(TypeBuilder&) {}
};

}  // namespace dw
