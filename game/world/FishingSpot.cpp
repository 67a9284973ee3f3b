#include "game/world/FishingSpot.h"

#include "game/inventory/InventorySystem.h"
#include "game/world/Player.h"
#include "game/world/RespawnHandler.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CapsuleCollider.h"

namespace dw {

namespace {

/// P's first stack: whether the spot is stocked, and what a rest refills.
InventoryItemContainer* stock(const GameObject& spot) {
  GameObject* p = spot.parent();
  InventorySystem* inventory = p ? p->getComponent<InventorySystem>() : nullptr;
  return inventory && !inventory->containers.empty() ? &inventory->containers.front() : nullptr;
}

}  // namespace

GameObject* FishingSpot::school() const {
  const auto& children = gameObject().children();
  return children.empty() ? nullptr : children.front().get();
}

void FishingSpot::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  const InventoryItemContainer* fish = stock(gameObject());
  if (!fish || fish->amount <= 0) return;
  Player* by = other.gameObject().getComponent<Player>();
  if (!by) return;
  player = by;
  by->activeFishBiome = school();
  if (by->animator) by->animator->setTrigger("Fish");
}

void FishingSpot::onTriggerExit(Collider& other) {
  if (!other.gameObject().compareTag("Player") || !player) return;
  player->CancelFishing();
}

void FishingSpot::StartRespawnTimer() {
  if (auto* volume = getComponent<CapsuleCollider>()) volume->setEnabled(false);
  RespawnHandler::begin(respawnHandlerPrefab, respawnHandlersTransform.get(), gameObject(), respawnTime,
                        [self = Ref<FishingSpot>(this)] {
                          if (self) self->respawn();
                        });
}

void FishingSpot::respawn() {
  if (auto* volume = getComponent<CapsuleCollider>()) volume->setEnabled(true);
  if (GameObject* s = school()) s->setActive(true);
  if (InventoryItemContainer* fish = stock(gameObject())) fish->reset();
}

void FishingSpot::reflect(TypeBuilder& t) {
  t.field("player", &FishingSpot::player)
      .field("respawnHandlerPrefab", &FishingSpot::respawnHandlerPrefab)
      .field("respawnHandlersTransform", &FishingSpot::respawnHandlersTransform)
      .field("respawnTime", &FishingSpot::respawnTime)
      .op("StartRespawnTimer", &FishingSpot::StartRespawnTimer);
}

DW_REGISTER_COMPONENT(FishingSpot);

}  // namespace dw
