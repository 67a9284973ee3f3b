#include "game/world/Chest.h"

#include "game/inventory/InventorySystem.h"
#include "game/progression/QuestsController.h"
#include "game/world/CollectibleSpawner.h"
#include "game/world/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/store/Store.h"
#include "platform/tween/Tweens.h"

namespace dw {

void Chest::start() { startRoutine(startRoutine_()); }

Routine Chest::startRoutine_() {
  findParts();
  co_await waitEndOfFrame();  // the contents have loaded
  if (inventorySystem && !inventorySystem->containers.empty() && inventorySystem->containers.front().isFirstUsed()) {
    hitsRemaining = 0;
    if (trigger) trigger->setCenter(Collider::kParkedCenter);
    openLid();
  }
}

void Chest::interact(GameObject* _interactor) {
  if (hitsRemaining <= 0) return;  // open already: nothing more comes out
  if (takeHit()) {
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
  t.base<ContainerBase>()
      .field("lid", &Chest::lid)
      .field("collectibleSpawnerPrefabs", &Chest::collectibleSpawnerPrefabs)
      .field("coinsEffect", &Chest::coinsEffect)
      .field("lidOpenX", &Chest::lidOpenX)
      .field("chestCollider", &Chest::chestCollider)
      .op("interact", &Chest::interact);
}

DW_REGISTER_COMPONENT(Chest);

}  // namespace dw
