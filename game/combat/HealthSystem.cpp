/*
 * Keeps a health pool in step with its bar. TakeDamage subtracts first, then an instant change
 * only redraws the bar, while a normal hit spawns the effect and leads either to die or to the
 * player's feedback, the bar update and the hit time.
 */
#include "game/combat/HealthSystem.h"

#include "game/feedback/AudioManager.h"
#include "game/world/Player.h"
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
      .field("currentHealth", &HealthSystem::currentHealth)
      .field("lastTimeBeingHit", &HealthSystem::lastTimeBeingHit)
      .field("isDead", &HealthSystem::isDead)
      .field("maxHealth", &HealthSystem::maxHealth)
      .op("RefreshHealth", &HealthSystem::RefreshHealth);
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

void HealthSystem::TakeDamage(float damage, bool instant) {
  if (isDead) return;
  currentHealth -= damage;
  // Returns before the death check, so an instant change can take the pool to 0 or below; the next
  // normal hit that leaves it there kills.
  if (instant) {
    showFraction();
    return;
  }
  if (hitEffectPrefab)
    instantiate(*hitEffectPrefab.tpl, transform().position() + glm::vec3(0, 0.7f, 0), glm::quat(1, 0, 0, 0));
  if (currentHealth <= 0) {
    die();
    return;
  }
  if (gameObject().compareTag("Player")) {
    if (AudioManager::instance) AudioManager::instance->PlaySFX(11);
    engine().service<Haptics>().play(HapticPattern::Heavy);
    if (Camera* cam = Camera::main(engine())) tween::punchRotation(cam->transform(), {0, 0, 1}, 0.3f, 15, 1);
  }
  showFraction();
  lastTimeBeingHit = float(time().time());
}

void HealthSystem::die() {
  // Out of every trigger, so nothing keeps reacting to the body.
  if (auto* capsule = getComponent<CapsuleCollider>()) capsule->setCenter(Collider::kParkedCenter);
  // The player branch returns before isDead is set here, leaving the flag to the player's own
  // death and respawn.
  if (Player* player = getComponent<Player>()) {
    player->Die(false);  // the player's respawn restores the collider, the health and the flag
    return;
  }
  if (healthBar) healthBar->HideHealthBar();
  isDead = true;
}

DW_REGISTER_COMPONENT(HealthSystem);

}  // namespace dw
