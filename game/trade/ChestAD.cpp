#include "game/trade/ChestAD.h"

#include "game/feedback/AudioManager.h"
#include "game/inventory/InventorySystem.h"
#include "game/world/CollectibleSpawner.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/tween/Tweens.h"

namespace dw {

namespace {
constexpr glm::vec3 kOpenLid{-130.0f, 0.0f, 0.0f};
constexpr float kLidSeconds = 0.2f;
/// How long the open chest stays before it shrinks away.
constexpr float kChestOpenSeconds = 2;
constexpr float kShrinkSeconds = 0.3f;
}  // namespace

void ChestAD::awake() {
  trigger_ = getComponent<CapsuleCollider>();
  inventorySystem_ = getComponent<InventorySystem>();
  startRoutine(sizeInventory());
}

// Waits for the end of the frame before reading the containers, which gives other components the
// rest of the frame to set themselves up.
Routine ChestAD::sizeInventory() {
  co_await waitEndOfFrame();
  if (!inventorySystem_ || inventorySystem_->containers.empty() || !collectibleSpawnerPrefab) co_return;
  const int count = templateField<CollectibleSpawner>(*collectibleSpawnerPrefab.tpl, "spawnCount", 0);
  InventoryItemContainer& stack = inventorySystem_->containers.front();
  // Sizes the first stack alone, with both amounts equal so that it starts full.
  stack.amount = stack.fullAmount = count;
}

void ChestAD::OpenChest() {
  if (trigger_) trigger_->setCenter(Collider::kParkedCenter);
  if (GameObject* effect = goldEffect.get()) effect->setActive(true);
  startRoutine(openAndReappear());
}

Routine ChestAD::openAndReappear() {
  if (GameObject* l = lid.get()) tween::rotateLocal(l->transform(), kOpenLid, kLidSeconds).setEase(Ease::OutBack);
  co_await waitSeconds(kLidSeconds + kChestOpenSeconds);
  tween::scale(transform(), 0.0f, kShrinkSeconds).setEase(Ease::InBack);
  co_await waitSeconds(kShrinkSeconds + kReappearSeconds);
  if (GameObject* l = lid.get()) l->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
  if (trigger_) trigger_->setCenter(glm::vec3(0.0f));
  tween::scale(transform(), kReappearScale, 0.5f).setEase(Ease::OutBack);
}

// Independent of the opening cycle; each call with a decal set creates another one at the chest's
// position and rotation.
void ChestAD::interact(GameObject*) {
  if (AudioManager::instance) AudioManager::instance->PlaySFX(2);
  if (decalPrefab) instantiate(*decalPrefab.tpl, transform().position(), transform().rotation());
}

void ChestAD::reflect(TypeBuilder& t) {
  t.field("lid", &ChestAD::lid)
      .field("goldEffect", &ChestAD::goldEffect)
      .field("collectibleSpawnerPrefab", &ChestAD::collectibleSpawnerPrefab)
      .field("decalPrefab", &ChestAD::decalPrefab)
      .field("rewardResources", &ChestAD::rewardResources)
      .op("OpenChest", &ChestAD::OpenChest)
      .op("interact", &ChestAD::interact);
}

DW_REGISTER_COMPONENT(ChestAD);

}  // namespace dw
