#pragma once
// The short-lived launcher that pops pickups out of whatever yields units.

#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class InventorySystem;
class Player;

/// Launches `spawnCount` pickups of `itemValue` units each with a physical kick, then removes itself.
class CollectibleSpawner : public Component {
public:
  Ref<Player> owner;
  Ref<InventorySystem> source;
  /// The pickup object: a `CollectibleScript` with a rigid body.
  TemplateRef objectPrefab;
  int spawnCount = 0;
  int itemValue = 1;
  /// Launch height along the launcher's up axis.
  float spawnPointY = 0;
  /// The source stack whose icon the pickups show.
  int index = 0;
  float force = 200;
  float torque = 100;

  /// Stores the values and launches 0.01 s later.
  void init(Player* _owner, InventorySystem* _source, int _spawnCount, int _itemValue, int _index);

  /// Instantiates a launcher template at a pose and initialises it; false when there is no template
  /// or it carries no `CollectibleSpawner`.
  static bool spawn(const TemplateRef& prefab, const Transform& at, Player* owner, InventorySystem* source,
                    int spawnCount, int itemValue, int index);

  static void reflect(TypeBuilder& t);

private:
  void launch();
};

}  // namespace dw
