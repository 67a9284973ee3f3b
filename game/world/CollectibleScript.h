#pragma once
// One pickup in flight: it hangs in the air after its launch, then darts to the player and delivers.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class InventoryItem;
class InventorySystem;
class Player;

/// A pickup carrying `itemValue` units from `source` to `owner`; its object has a rigid body.
class CollectibleScript : public Component {
public:
  Ref<Player> owner;
  Ref<InventorySystem> source;
  int itemValue = 1;
  /// The source stack whose icon the pickup shows.
  int index = 0;

  /// Stores the values, shows the source stack's icon on the pickup's sprite and starts the flight.
  void init(Player* _owner, InventorySystem* _source, int _itemValue, int _index);

  static void reflect(TypeBuilder& t);

private:
  /// The item of the source stack at `index`, or null.
  const InventoryItem* sourceItem() const;
  Routine flight();
  /// Runs when the pickup reaches the player: the transfer, then the pickup goes.
  void land();
};

}  // namespace dw
