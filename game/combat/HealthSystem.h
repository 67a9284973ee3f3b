#pragma once
// A character's pool of health points with its bar.

#include "game/combat/HealthBar.h"
#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Health of the player or an enemy: damage with its feedback, the bar, regeneration after a quiet
/// time, and death: the hand-over to the player's own death, or an enemy's fall, loot and return.
class HealthSystem : public Component {
public:
  /// Regeneration starts once this many game seconds have passed since the last hit.
  static constexpr float kQuietSeconds = 8.0f;
  /// Points regained per frame while regenerating.
  static constexpr float kRegenerationPerFrame = 0.1f;
  /// Seconds a dead enemy lies as a ragdoll, then sinks.
  static constexpr float kRagdollSeconds = 3.0f;
  static constexpr float kSinkSeconds = 3.0f;
  static constexpr float kSinkDepth = 1.5f;

  Ref<HealthBar> healthBar;
  /// Spawned at each non-instant hit.
  TemplateRef hitEffectPrefab;
  /// Seconds before a dead enemy comes back; its spawner overwrites it.
  float respawnTime = 120;
  float currentHealth = 0;
  /// Game time of the last non-instant hit that did not kill.
  float lastTimeBeingHit = 0;
  /// Also set and cleared by the player's own death and respawn.
  bool isDead = false;
  bool isRegenerationEnabled = false;
  /// Carries the `RespawnHandler` that brings a dead enemy back.
  TemplateRef respawnHandlerPrefab;
  float maxHealth = 100;

  /// On creation: a full pool, so damage dealt by a sibling's start is never undone.
  void awake() override;
  /// Each frame: regenerates once the quiet time is over.
  void update() override;

  /// Ignored while dead. An instant change only updates the bar: no effect, no death, no delay.
  void TakeDamage(float damage, bool instant);
  /// One regeneration step; also called by healing spots.
  void Regenerate();
  /// Raises the maximum (increases only); regeneration fills the difference.
  void SetMaxHealth(float healthIncrease);
  /// Full health, bar hidden.
  void RefreshHealth();
  void EnableRegeneration() { isRegenerationEnabled = true; }

  static void reflect(TypeBuilder& t);

private:
  void showFraction();
  Routine Die();
};

}  // namespace dw
