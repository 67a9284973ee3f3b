#include "game/combat/Enemy.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <limits>

#include "game/combat/HealthSystem.h"
#include "game/feedback/AudioManager.h"
#include "game/inventory/InventorySystem.h"
#include "game/inventory/InventoryUtil.h"
#include "game/progression/MissionSystem.h"
#include "game/progression/Missions.h"
#include "game/world/CollectibleSpawner.h"
#include "game/world/FollowCamera.h"
#include "game/world/Player.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace dw {

namespace {

constexpr float kGroundProbeRadius = 0.3f;
constexpr float kGroundProbeDistance = 10.0f;
/// Closer than this to its post, an enemy stands idle.
constexpr float kAtPost = 0.05f;

}  // namespace

void Enemy::reflect(TypeBuilder& t) {
  t.field("inventorySystem", &Enemy::inventorySystem)
      .field("enemyType", &Enemy::enemyType)
      .field("acquisitionRange", &Enemy::acquisitionRange)
      .field("attackRange", &Enemy::attackRange)
      .field("attackSpeed", &Enemy::attackSpeed)
      .field("attackDamage", &Enemy::attackDamage)
      .field("lootList", &Enemy::lootList)
      .field("stepRayUpper", &Enemy::stepRayUpper)
      .field("groundLayer", &Enemy::groundLayer)
      .field("hipsRB", &Enemy::hipsRB)
      .field("objectsToHide", &Enemy::objectsToHide)
      .field("splashPrefab", &Enemy::splashPrefab)
      .field("layerMask", &Enemy::layerMask)
      .field("target", &Enemy::target)
      .field("spawnPoint", &Enemy::spawnPoint)
      .field("lastAttackTime", &Enemy::lastAttackTime)
      .field("onCooldown", &Enemy::onCooldown)
      .field("targetPosition", &Enemy::targetPosition)
      .field("onGround", &Enemy::onGround)
      .field("targetAcquired", &Enemy::targetAcquired)
      .field("beingKnockedBack", &Enemy::beingKnockedBack)
      .field("knockBackPower", &Enemy::knockBackPower)
      .op("Hit", &Enemy::Hit)
      .op("Respawn", &Enemy::Respawn)
      .op("DropLoot", &Enemy::DropLoot)
      .op("EnableRagdoll", &Enemy::EnableRagdoll)
      .op("DisableRagdoll", &Enemy::DisableRagdoll)
      .op("Knockback", &Enemy::Knockback);
}

void Enemy::awake() {
  inventorySystem = getComponent<InventorySystem>();
  animator = getComponent<Animator>();
  healthSystem = getComponent<HealthSystem>();
  ownCollider_ = getComponent<Collider>();
  for (Rigidbody* body : gameObject().getComponentsInChildren<Rigidbody>(true))
    limbs_.push_back({body, body->transform().localPosition(), body->transform().localRotation()});
  for (Collider* collider : gameObject().getComponentsInChildren<Collider>(true)) colliders_.push_back(collider);
  if (!healthSystem) logError("Enemy on '" + gameObject().path() + "': needs a HealthSystem on its object");
  if (lootList.empty()) logWarning("Enemy on '" + gameObject().path() + "': lootList is empty; it drops nothing");
  // The ragdoll rests until death: its bodies follow the animated pose and only the volume collides.
  DisableRagdoll();
}

void Enemy::start() {
  layerMask = Layers::bit(engine().layers().nameToLayer("Player"));
  spawnPoint = targetPosition = transform().position();
  spawnRotation = transform().rotation();
  checkClosestEnemy(true);
}

void Enemy::onEnable() { onCooldown = false; }

bool Enemy::isDead() const { return healthSystem && healthSystem->isDead; }

HealthSystem* Enemy::targetHealth() const { return target ? target->getComponentInParent<HealthSystem>() : nullptr; }

void Enemy::fixedUpdate() {
  if (isDead()) return;
  if (beingKnockedBack) {
    StepClimb();
    const float step = std::clamp(float(time().fixedDeltaTime), 0.0f, 1.0f);
    const glm::vec3 position = transform().position();
    const glm::vec3 back = position - glm::normalize(transform().forward()) * knockBackPower;
    glm::vec3 moved = position + (back - position) * step;
    moved.y = targetPosition.y;
    transform().setPosition(moved);
    knockBackPower -= kKnockBackDecay;
    if (knockBackPower <= 0) {
      knockBackPower = kKnockBackPower;
      beingKnockedBack = false;
    }
    return;
  }
  if (onCooldown) return;  // pausing after a blow
  if (HealthSystem* victim = targetHealth(); victim && victim->isDead) {
    // Frozen while the player lies dead; the walking clip would carry the body on.
    if (animator) animator->setFloat("Speed", 0);
    return;
  }

  const auto found = engine().service<PhysicsWorld>().overlapSphere(transform().position(), acquisitionRange - 3.0f, layerMask);
  auto first = std::find_if(found.begin(), found.end(), [](const Ref<Collider>& c) { return bool(c); });
  if (first != found.end()) {
    target = &(*first)->gameObject();
    const float d = glm::distance(transform().position(), target->transform().position());
    if (d <= attackRange) {
      Attack();
    } else if (d <= acquisitionRange) {
      if (!targetAcquired) {
        targetAcquired = true;
        if (AudioManager::instance) AudioManager::instance->PlaySFX(enemyType == EnemyType::Skeleton ? 10 : 8);
      }
      MoveTowardsPlayer();
    }
    return;
  }
  if (flatDistance(transform().position(), spawnPoint) > kAtPost) {
    targetAcquired = false;
    ReturnToSpawnPosition();
  } else if (animator) {
    animator->setFloat("Speed", 0);
  }
}

void Enemy::StepClimb() {
  targetPosition = transform().position();
  if (!stepRayUpper) return;
  const auto hit = engine().service<PhysicsWorld>().sphereCast(stepRayUpper->transform().position(), kGroundProbeRadius,
                                                               {0, -1, 0}, kGroundProbeDistance, groundLayer, false);
  if (!hit) return;
  if (hit->layer == kGroundLayer) {
    onGround = true;
    if (animator) animator->setBool("IsOnWater", false);
  } else if (hit->layer == kWaterLayer) {
    if (onGround) {
      onGround = false;
      invoke([this] { Splash(); }, 0.08);
    }
    if (animator) animator->setBool("IsOnWater", true);
  } else {
    return;
  }
  targetPosition.y = hit->point.y;
}

void Enemy::Splash() {
  if (splashPrefab)
    instantiate(*splashPrefab.tpl, transform().position() + glm::vec3(0, 0.7f, 0), glm::quat(1, 0, 0, 0));
}

void Enemy::lookAtFlat(const glm::vec3& at) {
  const glm::vec3 position = transform().position();
  // Upright: a player on a slope or on a step does not tip the body over.
  if (flatDistance(position, at) > 1e-4f) transform().lookAt({at.x, position.y, at.z});
}

void Enemy::moveTowards(const glm::vec3& goal, float speed) {
  StepClimb();
  lookAtFlat(goal);
  if (animator) animator->setFloat("Speed", speed);
  if (animator && animator->getBool("IsOnWater")) {
    glm::vec3 direction = goal - transform().position();
    direction.y = 0;
    if (glm::length(direction) > 1e-6f) {
      direction = glm::normalize(direction);
      targetPosition.x += direction.x * SWIM_SPEED;
      targetPosition.z += direction.z * SWIM_SPEED;
    }
  }
  const float pull = std::clamp(float(time().fixedDeltaTime) * 25.0f, 0.0f, 1.0f);
  const glm::vec3 position = transform().position();
  transform().setPosition(position + (targetPosition - position) * pull);
}

void Enemy::MoveTowardsPlayer() {
  if (target) moveTowards(target->transform().position(), enemyType == EnemyType::Skeleton ? 0.93f : 1.0f);
}

void Enemy::ReturnToSpawnPosition() { moveTowards(spawnPoint, 1.0f); }

void Enemy::Attack() {
  if (!(float(time().time()) - lastAttackTime > attackSpeed)) return;
  if (target) lookAtFlat(target->transform().position());
  lastAttackTime = float(time().time());
  if (animator) {
    animator->setFloat("Speed", 0);
    animator->setTrigger("Attack");
  }
  startRoutine(EnterCooldown());
}

Routine Enemy::EnterCooldown() {
  onCooldown = true;
  co_await waitSeconds(attackSpeed);
  onCooldown = false;
}

void Enemy::Hit() {
  if (isDead() || !target) return;
  if (glm::distance(transform().position(), target->transform().position()) > attackRange + 1.0f) return;
  if (HealthSystem* victim = targetHealth()) victim->TakeDamage(attackDamage, false);
}

void Enemy::Knockback() {
  if (animator) animator->setTrigger("BeingHit");
  beingKnockedBack = true;
}

void Enemy::DropLoot() {
  if (lootList.empty()) return;
  const TemplateRef& loot = lootList[size_t(engine().random().range(0, int(lootList.size())))];
  Player* owner = target ? target->getComponentInParent<Player>() : nullptr;
  CollectibleSpawner::spawn(loot, transform(), owner, inventorySystem.get(), 1, 1, 0);
}

void Enemy::simulateRagdoll(bool on) {
  for (const Limb& limb : limbs_)
    if (Rigidbody* body = limb.body.get()) {
      body->setKinematic(!on);
      body->setUseGravity(on);
    }
  for (const Ref<Collider>& collider : colliders_)
    if (collider) collider->setEnabled(on);
}

void Enemy::EnableRagdoll() {
  simulateRagdoll(true);
  for (const Ref<GameObject>& part : objectsToHide)
    if (part) part->setActive(false);
  if (animator) animator->setEnabled(false);
  if (hipsRB) {
    const glm::vec3 from = target ? target->transform().position() : transform().position();
    hipsRB->addForce((transform().position() - from) * (enemyType == EnemyType::Skeleton ? 120.0f : 350.0f),
                     ForceMode::Impulse);
  }
}

void Enemy::DisableRagdoll() {
  simulateRagdoll(false);
  if (ownCollider_) ownCollider_->setEnabled(true);
}

void Enemy::Respawn() {
  if (healthSystem) {
    healthSystem->isDead = false;
    healthSystem->RefreshHealth();
  }
  targetAcquired = false;
  if (animator) {
    animator->setEnabled(true);
    animator->setTrigger("Idle");
  }
  if (auto* capsule = getComponent<CapsuleCollider>()) capsule->setCenter({0, 0, 0});
  transform().setPosition(spawnPoint);
  transform().setRotation(spawnRotation);
  targetPosition = spawnPoint;
  // The animation stands the body up again: each ragdoll piece goes back to its place in the pose.
  for (const Limb& limb : limbs_)
    if (Rigidbody* body = limb.body.get()) {
      body->transform().setLocalPosition(limb.localPosition);
      body->transform().setLocalRotation(limb.localRotation);
      body->setVelocity({0, 0, 0});
      body->setAngularVelocity({0, 0, 0});
    }
  for (const Ref<GameObject>& part : objectsToHide)
    if (part) part->setActive(true);
}

void Enemy::checkClosestEnemy(bool cameraShow) {
  Engine* engine = Engine::current();
  MissionSystem* chain = Missions::instance();
  MissionObjective* objective = chain ? chain->currentObjective() : nullptr;
  if (!engine || !objective || !objective->relatedObject || !objective->relatedObject->getComponent<Enemy>()) return;
  const InventorySystem* player = InventoryUtil::playerInventory.get();
  if (!player) return;
  const glm::vec3 from = player->transform().position();
  Enemy* nearest = nullptr;
  float best = 1000.0f;
  for (Enemy* enemy : engine->findObjectsOfType<Enemy>()) {
    if (enemy->isDead()) continue;
    const float d = glm::distance(from, enemy->transform().position());
    if (d < best) {  // strictly nearer: on a tie the first found stays
      best = d;
      nearest = enemy;
    }
  }
  if (!nearest) return;
  objective->cameraTarget = &nearest->gameObject();
  if (cameraShow) FollowCamera::ShowPOI({Ref<GameObject>(&nearest->gameObject())});
}

DW_REGISTER_COMPONENT(Enemy);

}  // namespace dw
