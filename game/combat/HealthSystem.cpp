#include "game/combat/HealthSystem.h"

#include "game/combat/Enemy.h"
#include "game/feedback/AudioManager.h"
#include "game/inventory/InventorySystem.h"
#include "game/progression/MissionSystem.h"
#include "game/progression/Missions.h"
#include "game/progression/QuestsController.h"
#include "game/world/Player.h"
#include "game/world/RespawnHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/haptics/Haptics.h"
#include "platform/log/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/tween/Tweens.h"

namespace dw {

void HealthSystem::reflect(TypeBuilder& t) {
  t.field("healthBar", &HealthSystem::healthBar)
      .field("hitEffectPrefab", &HealthSystem::hitEffectPrefab)
      .field("respawnTime", &HealthSystem::respawnTime)
      .field("currentHealth", &HealthSystem::currentHealth)
      .field("lastTimeBeingHit", &HealthSystem::lastTimeBeingHit)
      .field("isDead", &HealthSystem::isDead)
      .field("isRegenerationEnabled", &HealthSystem::isRegenerationEnabled)
      .field("respawnHandlerPrefab", &HealthSystem::respawnHandlerPrefab)
      .field("maxHealth", &HealthSystem::maxHealth)
      .op("Regenerate", &HealthSystem::Regenerate)
      .op("SetMaxHealth", &HealthSystem::SetMaxHealth)
      .op("RefreshHealth", &HealthSystem::RefreshHealth)
      .op("EnableRegeneration", &HealthSystem::EnableRegeneration);
}

void HealthSystem::awake() {
  // Written as a negation so that NaN is caught too; showFraction divides by this value.
  if (!(maxHealth > 0)) {
    logError("HealthSystem on '" + gameObject().path() + "': maxHealth must be above 0, got " +
             std::to_string(maxHealth) + "; using 1");
    maxHealth = 1;
  }
  RefreshHealth();
}

// Leaves isDead alone, so a dead character still ignores damage after this.
void HealthSystem::RefreshHealth() {
  currentHealth = maxHealth;
  if (healthBar) healthBar->HideHealthBar();
}

void HealthSystem::showFraction() {
  if (healthBar) healthBar->SetHealth(currentHealth / maxHealth);
}

void HealthSystem::update() {
  if (isDead) return;
  if (float(time().time()) - lastTimeBeingHit > kQuietSeconds) Regenerate();
}

void HealthSystem::Regenerate() {
  if (isDead || !isRegenerationEnabled) return;
  if (currentHealth < maxHealth) {
    currentHealth += kRegenerationPerFrame;
    showFraction();
  } else if (currentHealth != maxHealth) {  // passed the maximum: settle on it
    currentHealth = maxHealth;
    showFraction();
    if (healthBar) healthBar->HideHealthBar();
  }
}

void HealthSystem::SetMaxHealth(float healthIncrease) {
  if (!(healthIncrease > 0)) return;
  maxHealth += healthIncrease;
  showFraction();
  if (healthBar) healthBar->Glow();
}

void HealthSystem::TakeDamage(float damage, bool instant) {
  if (isDead) return;
  currentHealth -= damage;
  if (instant) {
    showFraction();
    return;
  }
  if (hitEffectPrefab)
    instantiate(*hitEffectPrefab.tpl, transform().position() + glm::vec3(0, 0.7f, 0), glm::quat(1, 0, 0, 0));
  if (currentHealth <= 0) {
    startRoutine(Die());
    return;
  }
  if (gameObject().compareTag("Enemy")) {
    if (Enemy* enemy = getComponent<Enemy>()) {
      if (AudioManager::instance)
        AudioManager::instance->PlaySFX(enemy->enemyType == Enemy::EnemyType::Skeleton ? 17 : 9);
      engine().service<Haptics>().play(HapticPattern::Light);
      enemy->Knockback();
    }
  } else if (gameObject().compareTag("Player")) {
    if (AudioManager::instance) AudioManager::instance->PlaySFX(11);
    engine().service<Haptics>().play(HapticPattern::Heavy);
    if (Camera* cam = Camera::main(engine())) tween::punchRotation(cam->transform(), {0, 0, 1}, 0.3f, 15, 1);
  }
  showFraction();
  lastTimeBeingHit = float(time().time());
}

Routine HealthSystem::Die() {
  // Out of every trigger, so nothing keeps reacting to the body.
  if (auto* capsule = getComponent<CapsuleCollider>()) capsule->setCenter(Collider::kParkedCenter);
  if (Player* player = getComponent<Player>()) {
    player->Die(false);  // the player's respawn restores the collider, the health and the flag
    co_return;
  }
  Enemy* enemy = getComponent<Enemy>();
  if (!enemy) {  // anything else with health simply stays dead
    if (healthBar) healthBar->HideHealthBar();
    isDead = true;
    co_return;
  }
  const bool skeleton = enemy->enemyType == Enemy::EnemyType::Skeleton;
  if (AudioManager::instance) {
    AudioManager::instance->PlaySFX(skeleton ? 17 : 9);
    AudioManager::instance->PlaySFX(skeleton ? 18 : 13);
  }
  QuestsController::AddQuestData(skeleton ? "SkeletonDefeat" : "GoblinDefeat", 1, true);
  if (healthBar) healthBar->HideHealthBar();
  isDead = true;

  // Whatever objective is current counts the kill.
  MissionSystem* chain = Missions::instance();
  if (MissionObjective* objective = chain ? chain->currentObjective() : nullptr) {
    ++objective->counter;
    Missions::checkObjective();
    Enemy::checkClosestEnemy(false);
  }
  enemy->DropLoot();
  enemy->EnableRagdoll();
  co_await waitSeconds(kRagdollSeconds);

  enemy->DisableRagdoll();
  tween::moveAxis(transform(), Axis::Y, -kSinkDepth, kSinkSeconds).setRelative().setEase(Ease::Linear);
  co_await waitSeconds(kSinkSeconds);

  GameObject* handlers = engine().find("RespawnHandlers");
  if (!handlers) logError("HealthSystem on '" + gameObject().path() + "': no object named 'RespawnHandlers' in the scene");
  Ref<Enemy> back(enemy);
  if (!RespawnHandler::begin(respawnHandlerPrefab, handlers, gameObject(), respawnTime, [back] {
        if (back) back->Respawn();
      }))
    logError("HealthSystem on '" + gameObject().path() + "': respawnHandlerPrefab carries no RespawnHandler; it stays dead");
  if (enemy->inventorySystem && !enemy->inventorySystem->containers.empty())
    enemy->inventorySystem->containers.front().reset();
}

DW_REGISTER_COMPONENT(HealthSystem);

}  // namespace dw
