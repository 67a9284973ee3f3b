#pragma once
// The character the user steers: the named surface that scene data and animation clips call. It keeps
// the start of a game, the user-interaction gate, death and respawn, buffs and the volumes that open
// panels; movement and water, swings and the advert offer are in their own helpers beside it.

#include <glm/glm.hpp>
#include <vector>

#include "game/world/PlayerAdvertOffer.h"
#include "game/world/PlayerFishing.h"
#include "game/world/PlayerMovement.h"
#include "game/world/PlayerSwings.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Animator;
class AudioSource;
class CapsuleCollider;
class FollowCamera;
class HealthBar;
class HealthSystem;
class Image;
class Joystick;
class SpriteRenderer;
struct Sprite;
class UpgradeSystem;

/// The player's character; lives on the object named and tagged "Player" with its inventory, health,
/// animator, capsule collider and trigger volume.
class Player : public Component {
public:
  /// Target displacement per physics step in a lake or the sea, times the joystick direction.
  static constexpr float SWIM_SPEED = 0.08f;
  /// Seconds in the sea before drowning.
  static constexpr float SWIM_TIME_MAX = 20.0f;
  /// How far below the surface the feet hang while swimming: the water reaches the chest.
  static constexpr float kSwimDepth = 0.8f;
  /// Ground kinds by the layer number of the probed collider.
  static constexpr int kLandLayer = 11;
  static constexpr int kLakeLayer = 16;
  static constexpr int kSeaLayer = 4;
  /// Where the character comes back when no checkpoint has been stored.
  static constexpr glm::vec3 kDefaultRespawn{27.0f, -0.4f, 118.0f};
  /// The capsule's centre in normal play; the health system moves it away on a lethal hit.
  static constexpr glm::vec3 kCapsuleCenter{0.0f, 0.06f, 0.03f};
  /// Reach of a hit around the character.
  static constexpr float kHitRadius = 1.2f;
  /// Default seconds between swing starts; the speed buffs switch between these and faster ones.
  static constexpr float kChopCooldown = 0.65f;
  static constexpr float kChopCooldownBuffed = 0.43f;
  static constexpr float kMineCooldown = 0.7f;
  static constexpr float kMineCooldownBuffed = 0.47f;

  Ref<Joystick> joystick;
  /// Layers the ground probe may hit; must include land, lake and sea.
  LayerMask groundLayer = 0;
  /// The point the ground probe is cast down from.
  Ref<GameObject> stepRayUpper;
  Ref<Animator> animator;
  Ref<HealthSystem> healthSystem;
  Ref<HealthBar> staminaBar;
  Ref<GameObject> progressBarGO;
  Ref<Image> progressBar;
  Ref<Image> progressBarIcon;
  /// The net: a mesh with two blend shapes (0 closes it, 1 spreads it).
  TemplateRef fishNetPrefab;
  /// The net in use; none when not fishing.
  Ref<GameObject> fishnet;
  /// The school being fished; set by the spot.
  Ref<GameObject> activeFishBiome;
  Ref<GameObject> leftHand;
  /// Shown beside the progress bar while fishing.
  AssetRef<Sprite> fishIcon;
  TemplateRef splashPrefab;
  /// The last ground probe hit land.
  bool onGround = true;
  /// The axe and its level; its object is the visible axe.
  Ref<UpgradeSystem> axe;
  /// The pickaxe and its level; level 0 until it is picked up.
  Ref<UpgradeSystem> pickaxe;
  Ref<GameObject> shadow;
  /// Where each physics step pulls the character.
  glm::vec3 targetPosition{0.0f};
  /// The user-interaction gate.
  bool userInteractionEnabled = false;
  /// Seconds in the sea since the last entry from land.
  float swimtime = 0;
  Ref<SpriteRenderer> insufficientInventoryIcon;
  /// Inactive until the character drowns.
  Ref<GameObject> seaSerpent;
  Ref<GameObject> waterDripping;
  /// The character's visible parts, hidden while drowned.
  std::vector<Ref<GameObject>> objectsToHide;
  /// Its children are points along the sea shore.
  Ref<GameObject> oceanLine;
  bool isInsideOceanTrigger = false;
  Ref<AudioSource> oceanAudioSource;
  /// A hint shown once in the opening scene.
  Ref<GameObject> tutorial8;

  // --- actions ---
  /// Layers of the five hit scans, in the order they are tried.
  LayerMask maskEnemies = 0;
  LayerMask maskInteractables = 0;
  LayerMask maskBreakables = 0;
  LayerMask maskChests = 0;
  LayerMask maskCrates = 0;
  /// The first child of each tool's object; found in the start sequence.
  Ref<GameObject> axeTrail;
  Ref<GameObject> pickaxeTrail;
  /// A swing started and its cooldown still runs.
  bool onCooldown = false;
  float cd_attack = 0.75f;
  float cd_chop = kChopCooldown;
  float cd_mine = kMineCooldown;
  float attackDamage = 0;
  /// Shown by the insufficient-resources icon while a rock is touched without a pickaxe.
  AssetRef<Sprite> pickaxeIcon;
  /// Effect placed on the character by `PowerUpEffect`.
  TemplateRef powerupEffect;

  /// On creation: registers the player inventory, finds the animator, health and capsule.
  void awake() override;
  /// Runs the start sequence: a continued game's restore, or a new game's opening scene.
  void start() override;
  /// Each physics step: steering, ground, swimming, drowning.
  void fixedUpdate() override;
  /// Runs when the trigger volume meets a volume tagged "OceanSoundTrigger".
  void onTriggerEnter(Collider& other) override;
  /// Each physics step inside a tagged volume: starts the matching swing.
  void onTriggerStay(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  /// Opens the gate: shows the joystick and sets the camera's normal offset.
  void EnableUserInteraction();
  /// Closes the gate: centres and hides the joystick.
  void DisableUserInteraction();
  /// Death, then the respawn 4 s later; ignored while dead.
  void Die(bool isDrowned);
  void DisableWaterDripping();
  /// Runs the mission check.
  void OnResourceTransfer();

  // Called by the swing clips at their impact moments.
  /// Strikes every target of the first kind found within reach.
  void Hit();
  void SwingSFX();
  void ShowAxeTrail();
  void HideAxeTrail();
  void ShowPickaxeTrail();
  void HidePickaxeTrail();

  // Buffs granted by boosts, clothes and food; the cooldown values are absolute.
  void ChopSpeedBuffStart() { cd_chop = kChopCooldownBuffed; }
  void ChopSpeedBuffEnd() { cd_chop = kChopCooldown; }
  void MiningSpeedBuffStart() { cd_mine = kMineCooldownBuffed; }
  void MiningSpeedBuffEnd() { cd_mine = kMineCooldown; }
  /// Speeds up every clip, walking included.
  void IncreaseMoveSpeed(float addSpeed);
  void IncreaseAttackDamage(float addDamage) { attackDamage += addDamage; }
  void PowerUpEffect();
  void EatAnimation();
  // Fishing; the fishing clip calls the first two, the spot the cancel.
  /// A fresh net into the left hand; the progress bar shown empty.
  void TakeOutFishNet() { fishing_.takeOutNet(); }
  /// Throws the net over the school; once spread, the haul follows.
  void ThrowFishNet() { fishing_.throwNet(); }
  /// Hauls the net back in two stages and lands the catch.
  void PullFishNetBack() { fishing_.pullBack(); }
  /// The player left the spot: the net, its tweens and the bar go, and nothing is caught.
  void CancelFishing() { fishing_.cancel(); }
  /// Animates the progress bar's fill; not an operation of the scene data, as it takes three values.
  void TweenBar(float _start, float _end, float _duration) { fishing_.tweenBar(_start, _end, _duration); }

  /// Shows `_sprite` above the character (a shown icon keeps its sprite), or hides the icon.
  void showInsufficientInventory(bool _state, const AssetRef<Sprite>& _sprite = {});
  /// The pickaxe is picked up: level 1, then the short scene of raising it.
  void OnPickUpPickaxe();

  static void reflect(TypeBuilder& t);

private:
  Routine startSequence();
  Routine respawn();
  Routine pickaxeScene();
  void hideDrowned();
  /// The stored respawn point, or the default one.
  glm::vec3 respawnPosition() const;
  void changeBiome() const;
  FollowCamera* follower() const;

  // The work behind the surface; the fields above are their settings and state.
  PlayerMovement movement_{*this};
  PlayerSwings swings_{*this};
  PlayerFishing fishing_{*this};
  PlayerAdvertOffer advertOffer_{*this};
  Ref<CapsuleCollider> capsule_;
};

}  // namespace dw
