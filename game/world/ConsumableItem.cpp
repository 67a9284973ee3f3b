#include "game/world/ConsumableItem.h"

#include "game/inventory/InventorySystem.h"
#include "game/world/CollectibleSpawner.h"
#include "game/world/Player.h"
#include "game/world/RespawnHandler.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/tween/Tweens.h"

namespace dw {

void ConsumableItem::awake() {
  inventorySystem = getComponent<InventorySystem>();
  capsule_ = getComponent<CapsuleCollider>();
  // Remembered because pickUp() shrinks the object to zero and regrow() needs a size to return to.
  fullScale_ = transform().localScale();
  if (capsule_) triggerCenter_ = capsule_->center();
}

void ConsumableItem::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("PlayerCollider")) return;
  // Contacts reported in the step that parks the trigger must not pick it twice.
  if (capsule_ && capsule_->center() == Collider::kParkedCenter) return;
  // The tagged collider sits on a child object; the Player component is looked up on its parent.
  GameObject* body = other.gameObject().parent();
  player = body ? body->getComponent<Player>() : nullptr;
  pickUp();
}

bool ConsumableItem::ripe() const { return !capsule_ || capsule_->center() != Collider::kParkedCenter; }

void ConsumableItem::pickUp() {
  if (capsule_) capsule_->setCenter(Collider::kParkedCenter);
  if (inventorySystem && !inventorySystem->containers.empty())
    CollectibleSpawner::spawn(collectibleSpawnerPrefab, transform(), player.get(), inventorySystem.get(),
                              inventorySystem->containers.front().fullAmount, 1, 0);
  // The object shrinks but stays alive, since the launched pickups take their units from its
  // inventory when they land.
  tween::scale(transform(), 0.0f, 0.3f);
  RespawnHandler::begin(respawnHandlerPrefab, respawnHandlersTransform.get(), gameObject(), respawnTime,
                        [self = Ref<ConsumableItem>(this)] {
                          if (self) self->regrow();
                        });
}

void ConsumableItem::regrow() {
  tween::scale(transform(), fullScale_, 0.3f)
      .setEase(Ease::OutElastic)
      .onComplete([self = Ref<ConsumableItem>(this)] {
        if (!self) return;
        // Trigger and stock return only after the 0.3 s growth, so a player standing in the bush
        // cannot pick it half grown.
        if (self->capsule_) self->capsule_->setCenter(self->triggerCenter_);
        if (self->inventorySystem && !self->inventorySystem->containers.empty())
          self->inventorySystem->containers.front().reset();
      });
}

void ConsumableItem::reflect(TypeBuilder& t) {
  t.field("collectibleSpawnerPrefab", &ConsumableItem::collectibleSpawnerPrefab)
      .field("respawnHandlerPrefab", &ConsumableItem::respawnHandlerPrefab)
      .field("respawnTime", &ConsumableItem::respawnTime)
      .field("respawnHandlersTransform", &ConsumableItem::respawnHandlersTransform);
}

DW_REGISTER_COMPONENT(ConsumableItem);

}  // namespace dw
