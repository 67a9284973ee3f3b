/*
 * Feeds an unfinished building from the player's inventory while the player stands in the zone.
 * The start callback must have found the parent's building before a stay can do anything, and
 * entry stores the player whose icon the later callbacks show and hide. On a due beat the icon is
 * shown if the building still lacks something, and then one unit is transferred.
 */
#include "game/production/BuildingInteractionArea.h"

#include "game/inventory/InventoryItem.h"
#include "game/inventory/InventoryUtil.h"
#include "game/production/Building.h"
#include "game/world/Player.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

namespace dw {

void BuildingInteractionArea::start() {
  if (GameObject* parent = gameObject().parent()) mainBuilding = parent->getComponent<Building>();
}

void BuildingInteractionArea::onTriggerEnter(Collider& other) {
  if (other.gameObject().compareTag("Player")) player = other.gameObject().getComponent<Player>();
}

void BuildingInteractionArea::onTriggerStay(Collider& other) {
  Building* building = mainBuilding.get();
  if (!other.gameObject().compareTag("Player") || !building || building->isBuilt) return;
  cooldown -= float(time().fixedDeltaTime);
  // With physics steps of 0.02 s, a beat of 0.05 runs down through 0.03 and 0.01 to -0.01, so a
  // unit moves on the third step.
  if (cooldown >= 0) return;
  if (const InventoryItem* missing = InventoryUtil::hasEnoughInventory(&building->gameObject()); missing && player)
    player->showInsufficientInventory(true, missing->itemSprite);
  cooldown = kDeliveryBeat;  // the overshoot is not carried over
  InventoryUtil::transfer(&other.gameObject(), &building->gameObject(), 1);
}

void BuildingInteractionArea::onTriggerExit(Collider& other) {
  if (other.gameObject().compareTag("Player")) hideIcon();
}

// Covers the zone being switched off with the player still inside, where the icon could otherwise
// stay up.
void BuildingInteractionArea::onDisable() { hideIcon(); }

void BuildingInteractionArea::hideIcon() {
  if (Player* p = player.get()) p->showInsufficientInventory(false);
}

void BuildingInteractionArea::reflect(TypeBuilder& t) {
  t.field("mainBuilding", &BuildingInteractionArea::mainBuilding)
      .field("cooldown", &BuildingInteractionArea::cooldown)
      .field("player", &BuildingInteractionArea::player);
}

DW_REGISTER_COMPONENT(BuildingInteractionArea);

}  // namespace dw
