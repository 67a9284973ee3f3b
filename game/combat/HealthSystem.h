#pragma once
// A character's pool of health points with its bar.

#include "game/combat/HealthBar.h"
#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Health of the player or an enemy: damage, the bar, and the hand-over to the player's death.
class HealthSystem : public Component {
public:
  Ref<HealthBar> healthBar;
  /// Spawned at each non-instant hit.
  TemplateRef hitEffectPrefab;
  float currentHealth = 0;
  /// Game time of the last non-instant hit that did not kill.
  float lastTimeBeingHit = 0;
  /// Also set and cleared by the player's own death and respawn.
  bool isDead = false;
  float maxHealth = 100;

  /// On creation: a full pool, so damage dealt by a sibling's start is never undone.
  void awake() override;

  /// Ignored while dead. An instant change only updates the bar: no effect, no death, no delay.
  void TakeDamage(float damage, bool instant);
  /// Full health, bar hidden.
  void RefreshHealth();

  static void reflect(TypeBuilder& t);

private:
  void showFraction();
  void die();
};

}  // namespace dw
