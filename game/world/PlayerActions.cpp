// The character's actions: swings started by the volumes it stands in, the hit its clips land, the
// tools, the buffs, the insufficient-resources icon, the pickaxe pickup and the volumes that open
// trade windows and the advert chest's offer.

#include <string>

#include "game/combat/HealthSystem.h"
#include "game/feedback/AudioManager.h"
#include "game/feedback/FloatingTextSpawner.h"
#include "game/inventory/InventoryItem.h"
#include "game/inventory/InventoryUtil.h"
#include "game/production/UpgradeSystem.h"
#include "game/trade/ChestAD.h"
#include "game/trade/MyAdManager.h"
#include "game/trade/TradePanels.h"
#include "game/world/FollowCamera.h"
#include "game/world/InteractableBase.h"
#include "game/world/Player.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/haptics/Haptics.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/Store.h"
#include "platform/tween/Tweens.h"
#include "sdk/core/KilnCore.h"

namespace dw {

namespace {

constexpr int kSwingSound = 16;
constexpr float kIconScale = 0.06f;
constexpr float kIconTweenSeconds = 0.1f;
constexpr glm::vec3 kPowerUpOffset{0.0f, 0.75f, 0.0f};
constexpr glm::vec3 kPickaxeCloseUp{0.0f, 6.0f, 5.0f};
constexpr float kAdvertChestTextSeconds = 3;

/// A bool field of a component reached by name; false when it has none.
bool boolField(const Component& component, const char* field) {
  const std::optional<Json> value = readField(component, field);
  return value && value->is_boolean() && value->get<bool>();
}

void callNamed(Component& target, const char* operation, OpArg arg = {}) {
  std::string why;
  if (!callOperation(target, operation, std::move(arg), &why))
    logError("Hit: " + target.typeName() + " on '" + target.gameObject().path() + "': " + why);
}

/// Counter key and event prefix of an advert chest's first reward, by the item's title.
const char* advertChestCounter(const std::string& title) {
  if (title == "Gold") return "ADChestsOpenedGold";
  if (title == "Scroll") return "ADChestsOpenedScroll";
  return nullptr;
}

}  // namespace

// --- volumes ---

void Player::onTriggerEnter(Collider& other) {
  GameObject& volume = other.gameObject();
  if (volume.compareTag("ADObject")) offerAdvertChest(volume);
  else if (volume.compareTag("MerchantStand")) MerchantPanel::ShowPanel(true);
  else if (volume.compareTag("OrderBoard")) OrderBoardPanel::ShowPanel(true);
  else if (volume.compareTag("MerchantChest")) MerchantChestPanel::ShowPanel();
  else if (volume.compareTag("OceanSoundTrigger")) isInsideOceanTrigger = true;
}

void Player::onTriggerStay(Collider& other) { startSwing(other.gameObject()); }

void Player::onTriggerExit(Collider& other) {
  const GameObject& volume = other.gameObject();
  if (volume.compareTag("ADObject")) MyAdManager::HideADPopup();
  else if (volume.compareTag("MerchantStand")) MerchantPanel::HidePanel();
  else if (volume.compareTag("OrderBoard")) OrderBoardPanel::HidePanel();
  else if (volume.compareTag("MerchantChest")) MerchantChestPanel::HidePanel();
  else if (volume.compareTag("OceanSoundTrigger")) isInsideOceanTrigger = false;
  else if (volume.compareTag("Tree")) {
    if (animator) animator->resetTrigger("Chop");
  } else if (volume.compareTag("Mine")) {
    if (animator) animator->resetTrigger("Mine");
    showInsufficientInventory(false);
  } else if (volume.compareTag("Enemy") || volume.compareTag("Breakable")) {
    if (animator) animator->resetTrigger("Attack");
  }
  // Leaving a chest ("Container") keeps a pending attack.
}

// --- swings ---

void Player::startSwing(const GameObject& volume) {
  if (onCooldown || (healthSystem && healthSystem->isDead)) return;
  if (volume.compareTag("Tree")) {
    startRoutine(cooldown(cd_chop));
    showTool(false);
    if (animator) animator->setTrigger("Chop");
  } else if (volume.compareTag("Mine")) {
    if (!pickaxe || pickaxe->currentLevel <= 0) {
      showInsufficientInventory(true, pickaxeIcon);  // no cooldown: asked again every step
      return;
    }
    startRoutine(cooldown(cd_mine));
    showTool(true);
    if (animator) {
      animator->resetTrigger("Mine");
      animator->setTrigger("Mine");
    }
  } else if (volume.compareTag("Enemy") || volume.compareTag("Breakable") || volume.compareTag("Container")) {
    startRoutine(cooldown(cd_attack));
    showTool(false);
    if (animator) animator->setTrigger("Attack");
  }
}

Routine Player::cooldown(float seconds) {
  onCooldown = true;
  co_await waitSeconds(seconds);
  onCooldown = false;
}

void Player::showTool(bool pickaxeInHand) {
  if (axe) axe->gameObject().setActive(!pickaxeInHand);
  if (pickaxe) pickaxe->gameObject().setActive(pickaxeInHand);
}

// --- the hit and the clips' other moments ---

void Player::Hit() {
  PhysicsWorld& physics = engine().service<PhysicsWorld>();
  const glm::vec3 at = transform().position();
  // Each scan in turn; the first that finds anything takes the whole blow. Breakables, doors,
  // chests and crates are reached by their registered type names and operations.
  auto scan = [&](LayerMask mask) {
    std::vector<Ref<Collider>> found;
    for (Collider* c : physics.overlapSphere(at, kHitRadius, mask)) found.emplace_back(c);
    return found;
  };
  auto each = [](const std::vector<Ref<Collider>>& found, auto&& act) {
    for (const Ref<Collider>& c : found)
      if (c) act(c->gameObject());
  };

  if (auto found = scan(maskEnemies); !found.empty()) {
    each(found, [this](GameObject& o) {
      if (auto* health = o.getComponent<HealthSystem>()) health->TakeDamage(attackDamage, false);
    });
  } else if (auto found = scan(maskInteractables); !found.empty()) {
    each(found, [this](GameObject& o) {
      if (auto* node = o.getComponent<InteractableBase>()) node->interact(&gameObject());
    });
  } else if (auto found = scan(maskBreakables); !found.empty()) {
    each(found, [](GameObject& o) {
      if (Component* breakable = o.getComponent("Breakable"))
        callNamed(*breakable, boolField(*breakable, "is2To1") ? "Break2To1" : "Break1");
      else if (Component* door = o.getComponent("DoorOnePiece")) callNamed(*door, "BreakLock");
      else if (Component* door2 = o.getComponent("DoorTwoPiece")) callNamed(*door2, "BreakLock");
    });
  } else if (auto found = scan(maskChests); !found.empty()) {
    each(found, [this](GameObject& o) {
      if (Component* chest = o.getComponent("Chest")) callNamed(*chest, "interact", Ref<GameObject>(&gameObject()));
    });
  } else if (auto found = scan(maskCrates); !found.empty()) {
    each(found, [this](GameObject& o) {
      if (Component* crate = o.getComponent("Crate")) callNamed(*crate, "interact", Ref<GameObject>(&gameObject()));
    });
  }
}

void Player::SwingSFX() {
  if (AudioManager::instance) AudioManager::instance->PlaySFX(kSwingSound);
}

void Player::ShowAxeTrail() {
  if (axeTrail) axeTrail->setActive(true);
}

void Player::HideAxeTrail() {
  if (axeTrail) axeTrail->setActive(false);
}

void Player::ShowPickaxeTrail() {
  if (pickaxeTrail) pickaxeTrail->setActive(true);
}

void Player::HidePickaxeTrail() {
  if (pickaxeTrail) pickaxeTrail->setActive(false);
}

// --- buffs ---

void Player::IncreaseMoveSpeed(float addSpeed) {
  if (animator) animator->speed += addSpeed;
}

void Player::PowerUpEffect() {
  engine().service<Haptics>().play(HapticPattern::Success);
  if (powerupEffect)
    instantiate(*powerupEffect.tpl, transform().position() + kPowerUpOffset, glm::quat(1, 0, 0, 0), &gameObject());
}

void Player::EatAnimation() {
  if (animator) animator->setTrigger("Eat");
}

// --- the icon above the character ---

void Player::showInsufficientInventory(bool _state, const AssetRef<Sprite>& _sprite) {
  SpriteRenderer* icon = insufficientInventoryIcon.get();
  GameObject* frame = icon ? icon->gameObject().parent() : nullptr;
  if (!frame) return;
  if (_state) {
    if (frame->activeSelf()) return;  // already shown: keeps its sprite
    icon->spritePath = _sprite.path;
    frame->setActive(true);
    frame->transform().setLocalScale(glm::vec3(0.0f));
    tween::scale(frame->transform(), kIconScale, kIconTweenSeconds);
  } else if (frame->activeSelf()) {
    tween::scale(frame->transform(), 0.0f, kIconTweenSeconds).onComplete([f = Ref<GameObject>(frame)] {
      if (f) f->setActive(false);
    });
  }
}

// --- the pickaxe pickup ---

void Player::OnPickUpPickaxe() {
  if (pickaxe) {
    pickaxe->currentLevel = 1;
    pickaxe->save();
  }
  startRoutine(pickaxeScene());
}

Routine Player::pickaxeScene() {
  DisableUserInteraction();
  if (animator) animator->setFloat("Speed", 0);
  showTool(true);
  if (animator) animator->setTrigger("Raise");
  if (FollowCamera* cam = follower()) cam->offset = kPickaxeCloseUp;
  co_await waitSeconds(2);
  if (animator) animator->setTrigger("Mine");
  co_await waitSeconds(1);
  EnableUserInteraction();
}

// --- the advert chest ---

void Player::offerAdvertChest(GameObject& volume) {
  ChestAD* chest = volume.getComponent<ChestAD>();
  if (!chest || chest->rewardResources.empty()) {
    logWarning("Player: advert volume '" + volume.path() + "' has no ChestAD with rewards; nothing offered");
    return;
  }
  const UpgradeLevelInventory& shown = chest->rewardResources.front();
  const AssetRef<Sprite> icon = shown.inventoryItem ? shown.inventoryItem->itemSprite : AssetRef<Sprite>{};
  MyAdManager::ShowAdPanel(icon, shown.amount, [self = Ref<Player>(this), chest = Ref<ChestAD>(chest)](bool watched) {
    if (watched && self && chest) self->rewardAdvertChest(*chest);
  });
}

void Player::rewardAdvertChest(ChestAD& chest) {
  // Copied: the handlers below may change the chest.
  const std::vector<UpgradeLevelInventory> rewards = chest.rewardResources;
  InventoryUtil::gain(rewards);
  chest.OpenChest();
  const UpgradeLevelInventory& shown = rewards.front();
  const InventoryItem* item = shown.inventoryItem.get();
  FloatingTextSpawner::SpawnFloatingText(item ? item->itemSprite : AssetRef<Sprite>{},
                                         "+" + std::to_string(shown.amount), kAdvertChestTextSeconds);
  const char* key = item ? advertChestCounter(item->title) : nullptr;
  if (!key) return;
  Store& store = engine().store();
  const int count = store.getInt(key, 0) + 1;
  store.setInt(key, count);
  kiln::KilnCore::AnalyticsManager().LogEvent(
      kiln::KilnAnalyticsEvent{std::string(key) + "_" + std::to_string(count), 0, nullptr});
}

}  // namespace dw
