#include "game/combat/EnemySpawner.h"

#include "game/combat/HealthSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

namespace dw {

void EnemySpawner::reflect(TypeBuilder& t) {
  t.field("enemyType", &EnemySpawner::enemyType)
      .field("goblinPrefab", &EnemySpawner::goblinPrefab)
      .field("skeletonPrefab", &EnemySpawner::skeletonPrefab)
      .field("spawnPoints", &EnemySpawner::spawnPoints)
      .field("respawnTime", &EnemySpawner::respawnTime);
}

void EnemySpawner::start() { SpawnOnRandomPoint(); }

void EnemySpawner::SpawnOnRandomPoint() {
  spawnPoints.clear();
  for (const auto& child : gameObject().children()) spawnPoints.push_back(child.get());
  const TemplateRef& prefab = enemyType == EnemyType::Skeleton ? skeletonPrefab : goblinPrefab;
  if (spawnPoints.empty() || !prefab) {
    logError("EnemySpawner on '" + gameObject().path() + "': needs spawn points (children) and a " +
             (enemyType == EnemyType::Skeleton ? "skeletonPrefab" : "goblinPrefab") + "; nothing spawned");
    return;
  }
  const Transform& point = spawnPoints[size_t(engine().random().range(0, int(spawnPoints.size())))]->transform();
  GameObject* enemy = instantiate(*prefab.tpl, point.position(), point.rotation(), gameObject().parent());
  if (!enemy) return;
  spawned_ = enemy;
  if (auto* health = enemy->getComponent<HealthSystem>()) health->respawnTime = respawnTime;
}

DW_REGISTER_COMPONENT(EnemySpawner);

}  // namespace dw
