#include "game/world/ContainerBase.h"

#include "game/feedback/AudioManager.h"
#include "game/inventory/InventorySystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/store/Store.h"

namespace dw {

namespace {

constexpr int kContainerHitSound = 2;

}  // namespace

bool ContainerBase::isDone() const { return engine().store().getInt(uniqueId) == 1; }

bool ContainerBase::completed(const MissionObjective&) const { return isDone(); }

void ContainerBase::findParts() {
  if (GameObject* handlers = engine().find("RespawnHandlers")) respawnHandlersTransform = handlers;
  trigger = getComponent<CapsuleCollider>();
  inventorySystem = getComponent<InventorySystem>();
  hitsRemaining = HITS_TO_OPEN;
}

bool ContainerBase::takeHit() {
  if (AudioManager::instance) AudioManager::instance->PlaySFX(kContainerHitSound);
  engine().service<Haptics>().play(HapticPattern::Light);
  if (decalPrefab) instantiate(*decalPrefab.tpl, transform().position(), transform().rotation());
  return hitsRemaining-- == 1;
}

void ContainerBase::reflect(TypeBuilder& t) {
  t.field("uniqueId", &ContainerBase::uniqueId)
      .field("decalPrefab", &ContainerBase::decalPrefab)
      .field("hitsRemaining", &ContainerBase::hitsRemaining)
      .field("respawnHandlerPrefab", &ContainerBase::respawnHandlerPrefab)
      .field("respawnTime", &ContainerBase::respawnTime);
}

DW_REGISTER_COMPONENT(ContainerBase);

}  // namespace dw
