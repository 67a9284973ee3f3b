// The character's actions: the volumes it stands in (trade windows, the advert chest's offer, the
// sea sound, swings), the moments its clips mark, the buffs, the insufficient-resources icon and the
// pickaxe pickup.

#include "game/feedback/AudioManager.h"
#include "game/production/UpgradeSystem.h"
#include "game/trade/MyAdManager.h"
#include "game/trade/TradePanels.h"
#include "game/world/FollowCamera.h"
#include "game/world/Player.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"

namespace dw {

namespace {

constexpr int kSwingSound = 16;
// Local scale of the icon's frame when fully shown; hiding shrinks it to 0.
constexpr float kIconScale = 0.06f;
constexpr float kIconTweenSeconds = 0.1f;
constexpr glm::vec3 kPowerUpOffset{0.0f, 0.75f, 0.0f};
constexpr glm::vec3 kPickaxeCloseUp{0.0f, 6.0f, 5.0f};

}  // namespace

// --- volumes ---

void Player::onTriggerEnter(Collider& other) {
  // At most one branch runs, chosen by the tag. Each state opened here has its closing branch in
  // `onTriggerExit`, so a new tag needs an entry in both.
  GameObject& volume = other.gameObject();
  if (volume.compareTag("ADObject")) advertOffer_.offer(volume);
  else if (volume.compareTag("MerchantStand")) MerchantPanel::ShowPanel(true);
  else if (volume.compareTag("OrderBoard")) OrderBoardPanel::ShowPanel(true);
  else if (volume.compareTag("MerchantChest")) MerchantChestPanel::ShowPanel();
  else if (volume.compareTag("OceanSoundTrigger")) isInsideOceanTrigger = true;
}

// Every volume is passed on, whatever its tag; choosing a swing is left to the helper.
void Player::onTriggerStay(Collider& other) { swings_.start(other.gameObject()); }

void Player::onTriggerExit(Collider& other) {
  const GameObject& volume = other.gameObject();
  if (volume.compareTag("ADObject")) MyAdManager::HideADPopup();
  else if (volume.compareTag("MerchantStand")) MerchantPanel::HidePanel();
  else if (volume.compareTag("OrderBoard")) OrderBoardPanel::HidePanel();
  else if (volume.compareTag("MerchantChest")) MerchantChestPanel::HidePanel();
  else if (volume.compareTag("OceanSoundTrigger")) isInsideOceanTrigger = false;
  // Runs after whichever branch was taken, so the swing helper hears of every volume that is left.
  swings_.leave(volume);
}

// --- the hit and the clips' other moments ---

void Player::Hit() { swings_.hit(); }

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
  // The amounts add up: two calls with 0.2 take a speed of 1 to 1.4, and a negative amount takes
  // one back.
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
  // The frame around the icon is what is shown, scaled and hidden, so an icon without a parent
  // object does nothing.
  SpriteRenderer* icon = insufficientInventoryIcon.get();
  GameObject* frame = icon ? icon->gameObject().parent() : nullptr;
  if (!frame) return;
  if (_state) {
    if (frame->activeSelf()) return;  // already shown: keeps its sprite
    icon->spritePath = _sprite.path;
    frame->setActive(true);
    // Starts from zero each time, so the frame grows from 0 to 0.06 within 0.1 s.
    frame->transform().setLocalScale(glm::vec3(0.0f));
    tween::scale(frame->transform(), kIconScale, kIconTweenSeconds);
  } else if (frame->activeSelf()) {
    // Deactivated only once the shrinking has ended, so that it can be seen. The frame may be
    // destroyed before then, hence the `Ref` and the test.
    tween::scale(frame->transform(), 0.0f, kIconTweenSeconds).onComplete([f = Ref<GameObject>(frame)] {
      if (f) f->setActive(false);
    });
  }
}

// --- the pickaxe pickup ---

void Player::OnPickUpPickaxe() {
  if (pickaxe) {
    pickaxe->currentLevel = 1;
    // Saved before the scene starts, so ending the game during it does not lose the tool. The
    // pickup in the world reads this level at start and removes itself.
    pickaxe->save();
  }
  startRoutine(pickaxeScene());
}

Routine Player::pickaxeScene() {
  // The gate stays closed for the scene's 2 + 1 = 3 s.
  DisableUserInteraction();
  // Steering has just stopped, so the walking speed is cleared here.
  if (animator) animator->setFloat("Speed", 0);
  swings_.showTool(true);
  if (animator) animator->setTrigger("Raise");
  // Lasts until the gate opens at the end, which puts the normal offset back.
  if (FollowCamera* cam = follower()) cam->offset = kPickaxeCloseUp;
  co_await waitSeconds(2);
  if (animator) animator->setTrigger("Mine");
  co_await waitSeconds(1);
  EnableUserInteraction();
}

}  // namespace dw
