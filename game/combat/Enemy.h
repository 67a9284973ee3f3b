#pragma once
// A goblin or a skeleton: waits at its post, chases the player who comes near, strikes, wades, is
// knocked back when hit and falls as a ragdoll when its health runs out.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Animator;
class Collider;
class HealthSystem;
class InventorySystem;
class Rigidbody;

/// One enemy; its object also carries a `HealthSystem`, an `InventorySystem` with its loot stock, an
/// animator whose walking clip carries the motion on land, a capsule volume tagged "Enemy", and a
/// ragdoll of child rigid bodies held together by joints.
class Enemy : public Component {
public:
  enum class EnemyType { Goblin = 0, Skeleton = 1 };

  /// World units per physics step while wading or swimming.
  static constexpr float SWIM_SPEED = 0.07f;
  /// Knockback speed at the start of a knockback; each physics step takes `kKnockBackDecay` off it.
  static constexpr float kKnockBackPower = 6.0f;
  static constexpr float kKnockBackDecay = 0.4f;
  /// Ground kinds by the layer of the probed collider.
  static constexpr int kGroundLayer = 11;
  static constexpr int kWaterLayer = 4;

  Ref<InventorySystem> inventorySystem;
  EnemyType enemyType = EnemyType::Goblin;
  /// The chase range; the player is noticed only within `acquisitionRange` − 3.
  float acquisitionRange = 0;
  float attackRange = 0;
  /// Least seconds between attacks, and the pause after each.
  float attackSpeed = 0;
  float attackDamage = 0;
  /// Launchers of the possible loot drops; one is picked at random.
  std::vector<TemplateRef> lootList;
  /// Origin of the downward ground probe.
  Ref<GameObject> stepRayUpper;
  /// What the ground probe may hit.
  LayerMask groundLayer = 0;
  /// The ragdoll's hip body, pushed away from the player at death.
  Ref<Rigidbody> hipsRB;
  /// Parts hidden while dead (a carried club, say).
  std::vector<Ref<GameObject>> objectsToHide;
  TemplateRef splashPrefab;
  /// The "Player" layer, set at start.
  LayerMask layerMask = 0;
  /// The last player found.
  Ref<GameObject> target;
  glm::vec3 spawnPoint{0.0f};
  glm::quat spawnRotation{1, 0, 0, 0};
  Ref<Animator> animator;
  Ref<HealthSystem> healthSystem;
  float lastAttackTime = 0;
  bool onCooldown = false;
  /// Where each physics step pulls the body.
  glm::vec3 targetPosition{0.0f};
  bool onGround = true;
  /// The chase has started and its sound played.
  bool targetAcquired = false;
  bool beingKnockedBack = false;
  float knockBackPower = kKnockBackPower;

  /// On creation: finds the inventory, animator and health; the ragdoll rests.
  void awake() override;
  /// On first activation: remembers the post and points a kill objective at the nearest enemy.
  void start() override;
  void onEnable() override;
  /// Each physics step: knockback, or look for the player, chase, strike or go home.
  void fixedUpdate() override;

  /// The blow of an attack, called by the attack clip at its impact moment.
  void Hit();
  /// Back at the post with full health; listener of the enemy's respawn timer.
  void Respawn();
  void DropLoot();
  void EnableRagdoll();
  void DisableRagdoll();
  /// Starts a knockback; called by the health system at each hit that does not kill.
  void Knockback();

  /// Makes the nearest living enemy the current objective's camera target when that objective is
  /// about an enemy; with `cameraShow`, the camera tours to it.
  static void checkClosestEnemy(bool cameraShow);

  bool isDead() const;
  /// The target's health, on it or on a parent (the player's volumes are children of the player).
  HealthSystem* targetHealth() const;

  static void reflect(TypeBuilder& t);

private:
  void StepClimb();
  void MoveTowardsPlayer();
  void ReturnToSpawnPosition();
  /// Walking motion comes from the animation on land; in water the body wades at `SWIM_SPEED`.
  void moveTowards(const glm::vec3& goal, float speed);
  void lookAtFlat(const glm::vec3& at);
  void Attack();
  Routine EnterCooldown();
  void Splash();
  /// Every body of the ragdoll simulated with gravity and every collider on, or all held and off.
  void simulateRagdoll(bool on);

  /// The ragdoll's pieces, found when created, and the pose of each body in its parent.
  struct Limb {
    Ref<Rigidbody> body;
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1, 0, 0, 0};
  };
  std::vector<Limb> limbs_;
  std::vector<Ref<Collider>> colliders_;
  Ref<Collider> ownCollider_;
};

DW_ENUM_NAMES(Enemy::EnemyType, "Goblin", "Skeleton")

}  // namespace dw
