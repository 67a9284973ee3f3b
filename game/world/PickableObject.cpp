/*
 * Gives the player the pickaxe on contact and, at start, removes the pickup if the pickaxe's
 * loaded level is above 0. Both paths raise the same event, so listeners reach the same state
 * either way.
 */
#include "game/world/PickableObject.h"

#include "game/production/UpgradeSystem.h"
#include "game/world/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace dw {

void PickableObject::start() {
  GameObject* body = engine().find("Player");
  Player* player = body ? body->getComponent<Player>() : nullptr;
  // With no player or no pickaxe there is no level to test, and the pickup stays.
  if (!player || !player->pickaxe) return;
  player->pickaxe->load();  // the tool's own start may not have run yet
  if (player->pickaxe->currentLevel <= 0) return;
  onPickup.invoke();
  engine().destroy(&gameObject());
}

void PickableObject::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  if (type == PickableObjectType::pickaxe) {
    // This saves level 1, which the start check reads in later runs.
    if (auto* player = other.gameObject().getComponent<Player>()) player->OnPickUpPickaxe();
    onPickup.invoke();
  }
  engine().destroy(&gameObject());
}

void PickableObject::reflect(TypeBuilder& t) {
  t.field("type", &PickableObject::type).field("onPickup", &PickableObject::onPickup);
}

DW_REGISTER_COMPONENT(PickableObject);

}  // namespace dw
