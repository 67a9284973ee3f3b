/*
 * Carries one pickup from its launch to the player. init() stores the parties and starts flight(),
 * which lets physics carry the object for a moment, then hands it to two short tweens; the end of
 * the move calls land(), which moves the units between inventories and destroys the pickup. No
 * units change hands before land(), so a pickup that loses its owner in the air simply disappears.
 */
#include "game/world/CollectibleScript.h"

#include "game/feedback/FloatingTextSpawner.h"
#include "game/inventory/InventoryItem.h"
#include "game/inventory/InventorySystem.h"
#include "game/inventory/InventoryUtil.h"
#include "game/world/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"

namespace dw {

namespace {
constexpr float kFlightSeconds = 0.15f;
constexpr float kLandedScale = 0.2f;
}  // namespace

void CollectibleScript::init(Player* _owner, InventorySystem* _source, int _itemValue, int _index) {
  owner = _owner;
  source = _source;
  itemValue = _itemValue;
  index = _index;
  // The pickup wears its stack's icon, so wood and stone look different in flight.
  if (const InventoryItem* item = sourceItem())
    if (auto* icon = gameObject().getComponentInChildren<SpriteRenderer>()) icon->spritePath = item->itemSprite.path;
  startRoutine(flight());
}

const InventoryItem* CollectibleScript::sourceItem() const {
  // Checked on each call because the source can be gone, or hold fewer stacks, by the time the
  // pickup lands.
  if (!source || index < 0 || size_t(index) >= source->containers.size()) return nullptr;
  return source->containers[size_t(index)].item.get();
}

Routine CollectibleScript::flight() {
  co_await waitSeconds(engine().random().range(0.35f, 0.65f));  // the launch kick carries it meanwhile
  // With the body gone, physics no longer moves the object and the tweens alone set its path.
  if (auto* body = getComponent<Rigidbody>()) engine().destroy(body);
  if (!owner) {  // nobody left to deliver to
    engine().destroy(&gameObject());
    co_return;
  }
  const Transform& to = owner->transform();
  tween::scale(transform(), kLandedScale, kFlightSeconds).setEase(Ease::Linear);
  // The end point is worked out once: an upright owner at (2, 0, 5) gives (2, 1, 5), and steps
  // taken during the 0.15 s are not followed.
  tween::move(transform(), to.position() + to.up(), kFlightSeconds)
      .setEase(Ease::Linear)
      .onComplete([self = Ref<CollectibleScript>(this)] {
        // The reference reads null if the pickup was destroyed before the move ended.
        if (self) self->land();
      });
}

void CollectibleScript::land() {
  engine().service<Haptics>().play(HapticPattern::Light);
  if (const InventoryItem* item = sourceItem())
    FloatingTextSpawner::SpawnFloatingText(item->itemSprite, "+" + std::to_string(itemValue), 1);
  // A refused transfer still removes the pickup: its units stay with the source.
  if (owner && source) InventoryUtil::transfer(&source->gameObject(), &owner->gameObject(), itemValue);
  engine().destroy(&gameObject());
}

void CollectibleScript::reflect(TypeBuilder& t) {
  t.field("owner", &CollectibleScript::owner)
      .field("source", &CollectibleScript::source)
      .field("itemValue", &CollectibleScript::itemValue)
      .field("index", &CollectibleScript::index);
}

DW_REGISTER_COMPONENT(CollectibleScript);

}  // namespace dw
