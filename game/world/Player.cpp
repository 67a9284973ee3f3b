#include "game/world/Player.h"

#include "game/combat/HealthBar.h"
#include "game/combat/HealthSystem.h"
#include "game/feedback/AudioManager.h"
#include "game/feedback/FadeScreen.h"
#include "game/inventory/InventorySystem.h"
#include "game/inventory/InventoryUtil.h"
#include "game/production/UpgradeSystem.h"
#include "game/progression/Missions.h"
#include "game/world/BiomeManager.h"
#include "game/world/FollowCamera.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Joystick.h"
#include "platform/log/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/store/Store.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"

namespace dw {

namespace {

// Camera offset at the start of the opening glide, which ends at the normal offset.
constexpr glm::vec3 kOpeningOffset{0, 20, 16};
constexpr float kOpeningGlideSeconds = 9;

}  // namespace

void Player::reflect(TypeBuilder& t) {
  t.field("joystick", &Player::joystick)
      .field("groundLayer", &Player::groundLayer)
      .field("stepRayUpper", &Player::stepRayUpper)
      .field("staminaBar", &Player::staminaBar)
      .field("progressBarGO", &Player::progressBarGO)
      .field("fishNetPrefab", &Player::fishNetPrefab)
      .field("activeFishBiome", &Player::activeFishBiome)
      .field("leftHand", &Player::leftHand)
      .field("fishIcon", &Player::fishIcon)
      .field("splashPrefab", &Player::splashPrefab)
      .field("onGround", &Player::onGround)
      .field("axe", &Player::axe)
      .field("pickaxe", &Player::pickaxe)
      .field("shadow", &Player::shadow)
      .field("targetPosition", &Player::targetPosition)
      .field("userInteractionEnabled", &Player::userInteractionEnabled)
      .field("swimtime", &Player::swimtime)
      .field("insufficientInventoryIcon", &Player::insufficientInventoryIcon)
      .field("seaSerpent", &Player::seaSerpent)
      .field("waterDripping", &Player::waterDripping)
      .field("objectsToHide", &Player::objectsToHide)
      .field("oceanLine", &Player::oceanLine)
      .field("isInsideOceanTrigger", &Player::isInsideOceanTrigger)
      .field("oceanAudioSource", &Player::oceanAudioSource)
      .field("tutorial8", &Player::tutorial8)
      .field("maskEnemies", &Player::maskEnemies)
      .field("maskInteractables", &Player::maskInteractables)
      .field("maskBreakables", &Player::maskBreakables)
      .field("maskChests", &Player::maskChests)
      .field("maskCrates", &Player::maskCrates)
      .field("onCooldown", &Player::onCooldown)
      .field("cd_attack", &Player::cd_attack)
      .field("cd_chop", &Player::cd_chop)
      .field("cd_mine", &Player::cd_mine)
      .field("attackDamage", &Player::attackDamage)
      .field("pickaxeIcon", &Player::pickaxeIcon)
      .field("powerupEffect", &Player::powerupEffect)
      .op("EnableUserInteraction", &Player::EnableUserInteraction)
      .op("DisableUserInteraction", &Player::DisableUserInteraction)
      .op("Die", &Player::Die)
      .op("DisableWaterDripping", &Player::DisableWaterDripping)
      .op("OnResourceTransfer", &Player::OnResourceTransfer)
      .op("Hit", &Player::Hit)
      .op("SwingSFX", &Player::SwingSFX)
      .op("ShowAxeTrail", &Player::ShowAxeTrail)
      .op("HideAxeTrail", &Player::HideAxeTrail)
      .op("ShowPickaxeTrail", &Player::ShowPickaxeTrail)
      .op("HidePickaxeTrail", &Player::HidePickaxeTrail)
      .op("ChopSpeedBuffStart", &Player::ChopSpeedBuffStart)
      .op("ChopSpeedBuffEnd", &Player::ChopSpeedBuffEnd)
      .op("MiningSpeedBuffStart", &Player::MiningSpeedBuffStart)
      .op("MiningSpeedBuffEnd", &Player::MiningSpeedBuffEnd)
      .op("IncreaseMoveSpeed", &Player::IncreaseMoveSpeed)
      .op("IncreaseAttackDamage", &Player::IncreaseAttackDamage)
      .op("PowerUpEffect", &Player::PowerUpEffect)
      .op("EatAnimation", &Player::EatAnimation)
      .op("OnPickUpPickaxe", &Player::OnPickUpPickaxe)
      .op("TakeOutFishNet", &Player::TakeOutFishNet)
      .op("ThrowFishNet", &Player::ThrowFishNet)
      .op("PullFishNetBack", &Player::PullFishNetBack)
      .op("CancelFishing", &Player::CancelFishing);
}

void Player::awake() {
  // Prefix with the object's path, so that each message tells which object in the scene is
  // incomplete. A missing part is reported and play goes on; later code tests the references
  // again.
  const std::string where = "Player on '" + gameObject().path() + "': ";
  if (auto* inventory = getComponent<InventorySystem>()) InventoryUtil::playerInventory = inventory;
  else logError(where + "no InventorySystem on the object; the player has no inventory");
  animator = getComponent<Animator>();
  healthSystem = getComponent<HealthSystem>();
  capsule_ = getComponent<CapsuleCollider>();
  if (!animator) logError(where + "no Animator on the object; ground kinds and animations are lost");
  if (!healthSystem) logError(where + "no HealthSystem on the object; the player cannot die");
  if (!capsule_) logError(where + "no CapsuleCollider on the object");
  if (!joystick) logError(where + "no joystick set; the character cannot be steered");
  if (!stepRayUpper) logError(where + "no stepRayUpper set; the ground probe is off");
  const LayerMask kinds = Layers::bit(kLandLayer) | Layers::bit(kLakeLayer) | Layers::bit(kSeaLayer);
  // All three bits must be present: a mask with land and lake but no sea gives a result that
  // differs from `kinds`, and the warning is logged.
  if ((groundLayer & kinds) != kinds)
    logWarning(where + "groundLayer " + std::to_string(groundLayer) + " leaves out some of the land (" +
               std::to_string(kLandLayer) + "), lake (" + std::to_string(kLakeLayer) + ") and sea (" +
               std::to_string(kSeaLayer) + ") layers");
}

void Player::start() { startRoutine(startSequence()); }

FollowCamera* Player::follower() const { return FollowCamera::instance.get(); }

glm::vec3 Player::respawnPosition() const {
  const Store& store = engine().store();
  // No stored position is the normal state of a new game, so the default is returned without an
  // error.
  if (!store.hasKey("PlayerPosition")) return kDefaultRespawn;
  const std::string stored = store.getString("PlayerPosition");
  glm::vec3 position = kDefaultRespawn;
  // Doubles as the verdict: while it stays empty, the position is accepted.
  std::string why;
  // Scene data may leave out members of a vector; a stored position must have all three, finite.
  const Json j = Json::parse(stored, nullptr, false);
  // Parsing runs with exceptions off, so broken text gives a value that is not an object and ends
  // in this branch.
  if (!j.is_object() || !j.contains("x") || !j.contains("y") || !j.contains("z"))
    why = "it needs x, y and z";
  else if (fromJsonText(stored, position, &why) && (glm::any(glm::isnan(position)) || glm::any(glm::isinf(position))))
    why = "a member is not a finite number";
  if (why.empty()) return position;
  logError("Player: stored \"PlayerPosition\" is not a position (" + why + "); using the start beach");
  return kDefaultRespawn;
}

void Player::changeBiome() const {
  // Without a stored checkpoint type, biome 0 is asked for.
  if (BiomeManager::instance)
    BiomeManager::instance->ChangeBiome(engine().store().getInt("CheckpointType", 0));
}

Routine Player::startSequence() {
  engine().time().targetFrameRate = 55;
  if (GameObject* bar = progressBarGO.get()) {
    const auto& children = bar->children();
    // The order of the children matters: the first holds the bar's image, the second its icon.
    if (children.size() > 0) progressBar = children[0]->getComponent<Image>();
    if (children.size() > 1) progressBarIcon = children[1]->getComponent<Image>();
  }
  // Each tool's level, and its trail: the first child of its object.
  for (auto [tool, trail] : {std::pair{axe.get(), &axeTrail}, std::pair{pickaxe.get(), &pickaxeTrail}}) {
    // The pair carries the address of the trail field, so the assignment below writes to the
    // player and not to a copy.
    if (!tool) continue;
    tool->load();
    if (!tool->gameObject().children().empty()) *trail = tool->gameObject().children()[0].get();
  }
  // The icon's parent is what gets shown and hidden, and its active state serves as the "already
  // shown" test, so it has to begin inactive.
  if (SpriteRenderer* icon = insufficientInventoryIcon.get())
    if (GameObject* holder = icon->gameObject().parent()) holder->setActive(false);
  // Started before the branch, so continued and new games both get it.
  startRoutine(movement_.oceanSound());

  // The stored position is what tells a continued game from a new one.
  if (engine().store().hasKey("PlayerPosition")) {  // a continued game
    co_await waitEndOfFrame();
    changeBiome();
    const glm::vec3 position = respawnPosition();
    transform().setPosition(position);
    // Without this the next physics steps would pull the character away from the restored place.
    targetPosition = position;
    // Placed at one and a half times the offset: an offset of (0, 20, 16) puts the camera (0, 30,
    // 24) from the character. It reads the offset before the gate opens, which sets the normal
    // one.
    if (FollowCamera* cam = follower()) cam->transform().setPosition(position + 1.5f * cam->offset);
    EnableUserInteraction();
    OnResourceTransfer();
    co_return;
  }

  // A new game: the castaway wakes on the beach while the camera glides down.
  if (FollowCamera* cam = follower()) cam->followSpeed = 0.5f;
  // The field starts at the world origin; taking the scene's own position keeps the character
  // where it was placed.
  targetPosition = transform().position();
  // The opening scene begins with reduced health.
  if (healthSystem) healthSystem->TakeDamage(90, true);
  if (animator) animator->setTrigger("GetUp");
  co_await waitSeconds(0.2);
  // Speed 0 freezes the get-up clip 0.2 s in, which holds the lying pose for the next 4 s.
  if (animator) animator->speed = 0;
  co_await waitSeconds(4);
  if (animator) animator->speed = 1;
  if (FollowCamera* cam = follower())
    cam->FromToOffset(kOpeningOffset, FollowCamera::kNormalOffset, kOpeningGlideSeconds);
  // Waits as long as the glide takes, so the slow follow speed lasts until it ends. The waits add
  // up to 0.2 + 4 + 9 = 13.2 s before the hint appears and 18.2 s before it goes.
  co_await waitSeconds(kOpeningGlideSeconds);
  if (FollowCamera* cam = follower()) cam->followSpeed = FollowCamera::kDefaultFollowSpeed;
  if (tutorial8) tutorial8->setActive(true);
  co_await waitSeconds(5);
  if (tutorial8) tutorial8->setActive(false);
  // The gate stays closed until the get-up clip's closing event opens it.
}

void Player::fixedUpdate() { movement_.fixedStep(); }

void Player::EnableUserInteraction() {
  userInteractionEnabled = true;
  if (joystick) joystick->gameObject().setActive(true);
  // Also ends a close-up, since the pickaxe scene changes the same offset.
  if (FollowCamera* cam = follower()) cam->offset = FollowCamera::kNormalOffset;
}

void Player::DisableUserInteraction() {
  userInteractionEnabled = false;
  if (joystick) {
    // Centred before it is hidden, so no old direction is left to steer by while the gate is
    // closed.
    joystick->resetAxes();
    joystick->gameObject().setActive(false);
  }
}

void Player::Die(bool isDrowned) {
  // The flag is set a few lines below, so a second call during the same death cannot start a
  // second respawn routine.
  if (!healthSystem || healthSystem->isDead) return;
  engine().service<Haptics>().play(HapticPattern::Failure);
  if (AudioManager::instance) AudioManager::instance->PlaySFX(12);
  healthSystem->isDead = true;
  if (healthSystem->healthBar) healthSystem->healthBar->HideHealthBar();
  if (staminaBar) staminaBar->HideHealthBar();
  DisableUserInteraction();
  if (shadow) shadow->setActive(false);
  if (animator) animator->setTrigger("Die");
  // The parts vanish after 1 s, well before the respawn shows them again at 4 s.
  if (isDrowned) invoke([this] { hideDrowned(); }, 1.0);
  startRoutine(respawn());
}

void Player::hideDrowned() {
  if (Camera* cam = Camera::main(engine())) tween::punchRotation(cam->transform(), {0, 0, 5}, 1.5f, 5, 1);
  for (auto& part : objectsToHide)
    if (part) part->setActive(false);
}

Routine Player::respawn() {
  co_await waitSeconds(3);
  // The character is moved one second after the fade begins, to give the screen time to darken
  // before the jump.
  FadeScreen::Fadeout();
  co_await waitSeconds(1);
  if (animator) {
    animator->setTrigger("Reset");
    // Cleared by hand, because the character may have died in water and comes back elsewhere.
    animator->setBool("IsOnWater", false);
  }
  // Done after every death; for one on land the parts were not hidden and this changes nothing.
  for (auto& part : objectsToHide)
    if (part) part->setActive(true);
  const glm::vec3 position = respawnPosition();
  transform().setPosition(position);
  changeBiome();
  // Set together with the position, or the physics steps would drag the character back to where it
  // died.
  targetPosition = position;
  // Undoes the shift made on a lethal hit.
  if (capsule_) capsule_->setCenter(kCapsuleCenter);
  if (healthSystem) healthSystem->RefreshHealth();
  // A drowned character would otherwise come back with its time in the sea already used up.
  swimtime = 0;
  if (staminaBar) {
    staminaBar->SetHealth(1);
    staminaBar->HideHealthBar();
  }
  // Cleared only after health, position and swim time are restored; until then further calls to
  // `Die` are ignored.
  if (healthSystem) healthSystem->isDead = false;
  // Opened last, so the user cannot steer a character that is still being reset.
  EnableUserInteraction();
  FadeScreen::Fadein(2);
}

void Player::DisableWaterDripping() {
  if (waterDripping) waterDripping->setActive(false);
}

void Player::OnResourceTransfer() { Missions::checkObjective(); }

DW_REGISTER_COMPONENT(Player);

}  // namespace dw
