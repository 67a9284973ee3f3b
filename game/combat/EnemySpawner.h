#pragma once
// Places one goblin or skeleton at a random one of its spawn points when the scene starts.

#include <vector>

#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// A post with several possible spawn points (its children); the enemy it places comes back to its
/// own spawn point after each death.
class EnemySpawner : public Component {
public:
  enum class EnemyType { Goblin = 0, Skeleton = 1 };

  EnemyType enemyType = EnemyType::Goblin;
  TemplateRef goblinPrefab;
  TemplateRef skeletonPrefab;
  /// Filled from the children, in child order.
  std::vector<Ref<GameObject>> spawnPoints;
  /// Seconds a dead enemy of this post stays away.
  float respawnTime = 120;

  /// On first activation: places the enemy.
  void start() override;

  /// The enemy placed, or null before the start or without a template.
  GameObject* spawned() const { return spawned_.get(); }

  static void reflect(TypeBuilder& t);

private:
  void SpawnOnRandomPoint();

  Ref<GameObject> spawned_;
};

DW_ENUM_NAMES(EnemySpawner::EnemyType, "Goblin", "Skeleton")

}  // namespace dw
