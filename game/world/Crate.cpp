#include "game/world/Crate.h"

#include "game/inventory/InventorySystem.h"
#include "game/progression/QuestsController.h"
#include "game/world/BreakableBase.h"
#include "game/world/CollectibleSpawner.h"
#include "game/world/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/store/Store.h"
#include "platform/tween/Tweens.h"

namespace dw {

void Crate::start() { startRoutine(startRoutine_()); }

Routine Crate::startRoutine_() {
  if (isBroken()) {
    engine().destroy(&gameObject());
    co_return;
  }
  findParts();
  co_await waitEndOfFrame();  // the stock has loaded
  if (!inventorySystem || inventorySystem->containers.empty()) co_return;
  InventoryItemContainer& stock = inventorySystem->containers.front();
  if (stock.isFirstUsed()) {
    engine().destroy(&gameObject());
    co_return;
  }
  // The launcher template says what a crate holds; a stack of capacity 0 counts as full at every
  // change, so the landing of the pickup runs the mission check.
  stock.amount = collectibleSpawnerPrefab
                     ? templateField<CollectibleSpawner>(*collectibleSpawnerPrefab.tpl, "spawnCount", 0)
                     : 0;
  stock.fullAmount = 0;
}

void Crate::interact(GameObject* _interactor) {
  if (hitsRemaining <= 0) return;  // open already: nothing more comes out
  if (takeHit()) {
    breakFor(_interactor);
    return;
  }
  for (auto& plank : pieces)
    if (plank) tween::shakeRotation(plank->transform(), 0.5f, glm::vec3(10), 10, 90, true);
}

void Crate::breakFor(GameObject* interactor) {
  if (trigger) trigger->setCenter(Collider::kParkedCenter);
  Player* player = interactor ? interactor->getComponent<Player>() : nullptr;
  const int amount =
      inventorySystem && !inventorySystem->containers.empty() ? inventorySystem->containers.front().amount : 0;
  CollectibleSpawner::spawn(collectibleSpawnerPrefab, transform(), player, inventorySystem.get(), 1, amount, 0);
  for (auto& plank : pieces) {
    if (!plank) continue;
    tween::kill(plank->transform());
    BreakableBase::push(*plank, transform(), force, torque, 0.5f, true, engine().random().range(3.0f, 5.0f));
  }
  if (crateCollider) engine().destroy(crateCollider.get());
  engine().store().setInt(uniqueId, 1);
  QuestsController::AddQuestData(gameObject().name() + "Break", 1, false);
}

void Crate::reflect(TypeBuilder& t) {
  t.base<ContainerBase>()
      .field("pieces", &Crate::pieces)
      .field("collectibleSpawnerPrefab", &Crate::collectibleSpawnerPrefab)
      .field("crateCollider", &Crate::crateCollider)
      .field("force", &Crate::force)
      .field("torque", &Crate::torque)
      .op("interact", &Crate::interact);
}

DW_REGISTER_COMPONENT(Crate);

}  // namespace dw
