#include "game/world/Chest.h"

#include "game/feedback/AudioManager.h"
#include "game/inventory/InventorySystem.h"
#include "game/progression/QuestsController.h"
#include "game/world/CollectibleSpawner.h"
#include "game/world/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/store/Store.h"
#include "platform/tween/Tweens.h"

namespace dw {

namespace {

constexpr int kHitSound = 2;

}  // namespace

bool Chest::isOpened() const { return engine().store().getInt(uniqueId) == 1; }

bool Chest::completed(const MissionObjective&) const { return isOpened(); }

void Chest::start() { startRoutine(startRoutine_()); }

Routine Chest::startRoutine_() {
  if (GameObject* handlers = engine().find("RespawnHandlers")) respawnHandlersTransform = handlers;
  trigger = getComponent<CapsuleCollider>();
  inventorySystem = getComponent<InventorySystem>();
  hitsRemaining = HITS_TO_OPEN;
  co_await waitEndOfFrame();  // the contents have loaded
  if (inventorySystem && !inventorySystem->containers.empty() && inventorySystem->containers.front().isFirstUsed()) {
    hitsRemaining = 0;
    if (trigger) trigger->setCenter(Collider::kParkedCenter);
    openLid();
  }
}

void Chest::interact(GameObject* _interactor) {
  if (hitsRemaining <= 0) return;  // open already: nothing more comes out
  if (AudioManager::instance) AudioManager::instance->PlaySFX(kHitSound);
  engine().service<Haptics>().play(HapticPattern::Light);
  if (decalPrefab) instantiate(*decalPrefab.tpl, transform().position(), transform().rotation());
  if (hitsRemaining-- == 1) {
    openFor(_interactor);
  } else if (lid) {
    tween::shakeRotation(lid->transform(), 0.5f, glm::vec3(10), 10, 90, true);
  }
}

void Chest::openLid() {
  if (!lid) return;
  tween::kill(lid->transform());
  tween::rotateLocal(lid->transform(), lidOpenX ? glm::vec3(-130, 0, 0) : glm::vec3(0, 0, -130), 0.2f)
      .setEase(Ease::OutBack);
}

void Chest::openFor(GameObject* interactor) {
  engine().store().setInt(uniqueId, 1);
  if (trigger) trigger->setCenter(Collider::kParkedCenter);
  openLid();
  Player* player = interactor ? interactor->getComponent<Player>() : nullptr;
  for (size_t i = 0; i < collectibleSpawnerPrefabs.size(); ++i) {
    const int amount = inventorySystem && i < inventorySystem->containers.size() ? inventorySystem->containers[i].amount : 0;
    CollectibleSpawner::spawn(collectibleSpawnerPrefabs[i], transform(), player, inventorySystem.get(), 1, amount, int(i));
  }
  if (coinsEffect) coinsEffect->setActive(true);
  QuestsController::AddQuestData(gameObject().name() + "Break", 1, false);
}

void Chest::reflect(TypeBuilder& t) {
  t.field("uniqueId", &Chest::uniqueId)
      .field("lid", &Chest::lid)
      .field("collectibleSpawnerPrefabs", &Chest::collectibleSpawnerPrefabs)
      .field("decalPrefab", &Chest::decalPrefab)
      .field("coinsEffect", &Chest::coinsEffect)
      .field("hitsRemaining", &Chest::hitsRemaining)
      .field("lidOpenX", &Chest::lidOpenX)
      .field("respawnHandlerPrefab", &Chest::respawnHandlerPrefab)
      .field("chestCollider", &Chest::chestCollider)
      .field("respawnTime", &Chest::respawnTime)
      .op("interact", &Chest::interact);
}

DW_REGISTER_COMPONENT(Chest);

}  // namespace dw
