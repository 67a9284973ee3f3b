/*
 * Runs a find from touch to removal, with the store as its only lasting state. A touch disables
 * the trigger and starts the pickup, which records the find and launches two short tweens. The end
 * of the move tween leads to the arrival, which gives the reward and then schedules the event and
 * the object's removal.
 */
#include "game/world/NonConsumableItem.h"

#include "game/feedback/FloatingTextSpawner.h"
#include "game/inventory/InventorySystem.h"
#include "game/progression/Missions.h"
#include "game/world/CollectibleSpawner.h"
#include "game/world/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/store/Store.h"
#include "platform/tween/Tweens.h"

namespace dw {

bool NonConsumableItem::isPickedUp() const { return engine().store().getInt(uniqueId) == 1; }

void NonConsumableItem::setPickedUp(bool picked) const { engine().store().setInt(uniqueId, picked ? 1 : 0); }

void NonConsumableItem::awake() {
  inventorySystem = getComponent<InventorySystem>();
  trigger = getComponent<SphereCollider>();
}

void NonConsumableItem::start() {
  // Tests for the key and not its value, so a stored 0 removes the object too.
  if (engine().store().hasKey(uniqueId)) engine().destroy(&gameObject());
}

void NonConsumableItem::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("PlayerCollider")) return;
  // Switched off first, so a second contact during the flight does not start another pickup.
  if (trigger) trigger->setEnabled(false);
  // The tagged collider sits on a child object; the Player component is looked up on its parent.
  GameObject* body = other.gameObject().parent();
  player = body ? body->getComponent<Player>() : nullptr;
  OnPickup(&other.gameObject());
}

void NonConsumableItem::OnPickup(GameObject* owner) {
  // Stored before the flight, so a run that ends mid-flight keeps the find.
  setPickedUp(true);
  Missions::checkObjective();
  setPickedUp(true);
  // Without an owner the find is stored and checked, but there is no flight, so the arrival steps
  // do not run.
  if (!owner) return;
  const Transform& to = owner->transform();
  tween::scale(transform(), 0.0f, 0.15f).setEase(Ease::Linear);
  // The goal is one unit above the owner, taken once here; the flight does not follow later
  // movement.
  tween::move(transform(), to.position() + to.up(), 0.15f)
      .setEase(Ease::Linear)
      .onComplete([self = Ref<NonConsumableItem>(this)] {
        if (self) self->arrive();
      });
}

void NonConsumableItem::arrive() {
  engine().service<Haptics>().play(HapticPattern::Light);
  if (inventorySystem && !inventorySystem->containers.empty())
    CollectibleSpawner::spawn(collectibleSpawnerPrefab, transform(), player.get(), inventorySystem.get(),
                              inventorySystem->containers.front().fullAmount, 1, 0);
  else
    FloatingTextSpawner::SpawnJustFloatingText(itemName + " added");
  // The event comes 0.5 s after arrival and the removal is asked for with a further delay of 1, so
  // the object outlasts its listeners' calls.
  invoke(
      [this] {
        OnPicked.invoke(level);
        engine().destroy(&gameObject(), 1.0);
      },
      0.5);
}

bool NonConsumableItem::completed(const MissionObjective&) const { return isPickedUp(); }

void NonConsumableItem::reflect(TypeBuilder& t) {
  t.field("uniqueId", &NonConsumableItem::uniqueId)
      .field("collectibleSpawnerPrefab", &NonConsumableItem::collectibleSpawnerPrefab)
      .field("itemName", &NonConsumableItem::itemName)
      .field("level", &NonConsumableItem::level)
      .field("OnPicked", &NonConsumableItem::OnPicked)
      .op("OnPickup", &NonConsumableItem::OnPickup);
}

DW_REGISTER_COMPONENT(NonConsumableItem);

}  // namespace dw
