#include "app/autopilot/Scout.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "game/combat/Enemy.h"
#include "game/combat/HealthSystem.h"
#include "game/inventory/InventorySystem.h"
#include "game/production/Building.h"
#include "game/production/BuildingInteractionArea.h"
#include "game/production/Crafter.h"
#include "game/production/ObjectMenuItemUI.h"
#include "game/trade/ChestAD.h"
#include "game/trade/MerchantTrade.h"
#include "game/trade/MyAdManager.h"
#include "game/trade/OrderBoard.h"
#include "game/trade/RewardVideoButton.h"
#include "game/progression/MissionSystem.h"
#include "game/progression/MissionSystemUI.h"
#include "game/progression/Missions.h"
#include "game/progression/QuestItem.h"
#include "game/progression/QuestsCanvas.h"
#include "game/progression/QuestsController.h"
#include "game/world/BiomeManager.h"
#include "game/world/ConsumableItem.h"
#include "game/world/Door.h"
#include "game/world/FishingSpot.h"
#include "game/world/InteractableBase.h"
#include "game/world/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sdk/consent/PrePermissionPopup.h"
#include "sdk/core/KilnCore.h"

namespace dw {

namespace {

int stackOf(const InventorySystem& inventory, const std::string& item) {
  int n = 0;
  for (const InventoryItemContainer& stack : inventory.containers)
    if (stack.item && stack.item->name == item) n += stack.amount;
  return n;
}

bool usable(const Button* button) { return button && button->isActiveAndEnabled() && button->isInteractable(); }

/// Nearest of `candidates` to `from`; on equal distance the first.
template <class T, class Pos>
T* nearest(const std::vector<T*>& candidates, const glm::vec3& from, Pos position) {
  T* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (T* c : candidates) {
    const float d = glm::distance(from, position(c));
    if (d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

Player* Scout::player() const {
  if (!player_ || !player_->gameObject().activeInHierarchy()) player_ = engine_.findObjectOfType<Player>();
  return player_.get();
}

glm::vec3 Scout::playerPosition() const {
  const Player* p = player();
  return p ? p->transform().position() : glm::vec3(0.0f);
}

int Scout::holds(const std::string& item) const {
  const Player* p = player();
  const InventorySystem* inventory = p ? p->gameObject().getComponent<InventorySystem>() : nullptr;
  return inventory ? stackOf(*inventory, item) : 0;
}

uint64_t Scout::inventoryFingerprint() const {
  const Player* p = player();
  const InventorySystem* inventory = p ? p->gameObject().getComponent<InventorySystem>() : nullptr;
  uint64_t print = 0;  // unsigned: the hash wraps around
  if (inventory)
    for (const InventoryItemContainer& stack : inventory->containers) print = print * 31 + static_cast<uint64_t>(stack.amount);
  return print;
}

MissionObjective* Scout::objective() const {
  MissionSystem* chain = Missions::instance();
  return chain ? chain->currentObjective() : nullptr;
}

bool Scout::chainDone() const {
  MissionSystem* chain = Missions::instance();
  return chain && !chain->currentObjective();
}

int Scout::objectiveNumber() const {
  MissionSystem* chain = Missions::instance();
  return chain ? chain->missionCounter() + 1 : 0;
}

Button* Scout::consentYes() const {
  for (kiln::PrePermissionPopup* popup : engine_.findObjectsOfType<kiln::PrePermissionPopup>())
    if (Button* yes = popup->_yesButton.get(); usable(yes)) return yes;
  return nullptr;
}

Button* Scout::highlightedButton() const {
  const MissionSystemUI* ui = Missions::instanceUI();
  const GameObject* canvas = ui ? ui->MissionCanvas.get() : nullptr;
  if (!canvas || !canvas->activeInHierarchy()) return nullptr;
  for (Button* button : canvas->getComponentsInChildren<Button>())
    if (usable(button)) return button;
  return nullptr;
}

ObjectMenuItemUI* Scout::attachedEntry() const {
  MissionObjective* current = objective();
  ObjectMenuItemUI* entry = current ? current->attachedMenuItem.get() : nullptr;
  return entry && entry->gameObject().activeInHierarchy() ? entry : nullptr;
}

std::vector<Need> Scout::entryNeeds(const ObjectMenuItemUI& entry) const {
  std::vector<Need> needs;
  const GameObject* rows = entry.resourceContents.get();
  if (!rows) return needs;
  for (const auto& row : rows->children()) {
    const auto* line = row->getComponent<ObjectMenuResourceItemUI>();
    if (!line || !line->inventoryItem || !row->activeSelf()) continue;
    const int amount = line->amountText ? std::atoi(line->amountText->text.c_str()) : 1;
    needs.push_back({line->inventoryItem->name, std::max(1, amount)});
  }
  return needs;
}

std::vector<Need> Scout::slotPrice() const {
  MissionObjective* current = objective();
  GameObject* target = current ? current->relatedObject.get() : nullptr;
  if (!target) return {};
  if (const PurchaseItem* slot = target->getComponentInParent<PurchaseItem>())
    if (const PurchaseItemData& trade = slot->currentPurchase(); trade.costItem)
      return {{trade.costItem->name, trade.costAmount}};
  if (const OrderItem* slot = target->getComponentInParent<OrderItem>())
    if (const OfferItemData& order = slot->currentOrder(); order.offerItem && !slot->coolingDown())
      return {{order.offerItem->name, order.offerAmount}};
  return {};
}

Button* Scout::pressable(const ObjectMenuItemUI& entry) const {
  Button* button = entry.selfButton.get();
  return usable(button) ? button : nullptr;
}

Building* Scout::buildingOf(GameObject* target) {
  for (GameObject* o = target; o; o = o->parent())
    if (Building* b = o->getComponent<Building>()) return b;
  return nullptr;
}

std::vector<Need> Scout::buildingNeeds(const Building& building) {
  std::vector<Need> needs;
  const InventorySystem* inventory = building.inventorySystem.get();
  if (!inventory) return needs;
  for (const InventoryItemContainer& stack : inventory->containers)
    if (stack.item && stack.fullAmount > stack.amount) needs.push_back({stack.item->name, stack.fullAmount - stack.amount});
  return needs;
}

Building* Scout::unlockerOf(const GameObject& site) const {
  for (Building* building : engine_.findObjectsOfType<Building>())
    if (!building->isBuilt)
      for (const Ref<GameObject>& unlocked : building->unlockBuildables)
        if (unlocked.get() == &site) return building;
  return nullptr;
}

glm::vec3 Scout::deliveryPoint(const Building& building) {
  for (BuildingInteractionArea* area : building.gameObject().getComponentsInChildren<BuildingInteractionArea>())
    return area->transform().position();
  return building.transform().position();
}

GameObject* Scout::nearestSource(const std::string& item, const std::vector<const GameObject*>& avoid) const {
  const auto avoided = [&](const GameObject& o) { return std::find(avoid.begin(), avoid.end(), &o) != avoid.end(); };
  std::vector<GameObject*> sources;
  if (item == "Fish") {
    for (FishingSpot* spot : engine_.findObjectsOfType<FishingSpot>())
      if (GameObject* school = spot->school(); school && school->activeSelf() && !avoided(spot->gameObject()))
        sources.push_back(&spot->gameObject());
  } else {
    for (InteractableBase* source : engine_.findObjectsOfType<InteractableBase>())
      if (const InventorySystem* stock = source->inventory();
          stock && stackOf(*stock, item) > 0 && source->piecesRemaining > 0 && !avoided(source->gameObject()))
        sources.push_back(&source->gameObject());
    // Bushes give their stock to the player who walks in, and regrow it.
    for (ConsumableItem* bush : engine_.findObjectsOfType<ConsumableItem>())
      if (const InventorySystem* stock = bush->inventorySystem.get();
          stock && stackOf(*stock, item) > 0 && bush->ripe() && !avoided(bush->gameObject()))
        sources.push_back(&bush->gameObject());
  }
  return nearest(sources, playerPosition(), [](GameObject* o) { return o->transform().position(); });
}

bool Scout::walkedInto(const GameObject& source) { return source.getComponent<ConsumableItem>() != nullptr; }

GameObject* Scout::advertChestOf(const std::string& item) const {
  std::vector<ChestAD*> chests;
  for (ChestAD* chest : engine_.findObjectsOfType<ChestAD>()) {
    const auto& rewards = chest->rewardResources;
    if (!rewards.empty() && rewards.front().inventoryItem && rewards.front().inventoryItem->name == item)
      chests.push_back(chest);
  }
  ChestAD* best = nearest(chests, playerPosition(), [](ChestAD* c) { return c->transform().position(); });
  return best ? &best->gameObject() : nullptr;
}

Button* Scout::advertOffer() const {
  // The offer panel belongs to the advert manager; the order board's advert buttons are not offers.
  // Its watch button is greyed out until a video is ready; a press before that shows no video to earn.
  const MyAdManager* adverts = engine_.findObjectOfType<MyAdManager>();
  if (!adverts || !kiln::KilnCore::AdManager().IsRewardedAvailable()) return nullptr;
  for (RewardVideoButton* offer : adverts->gameObject().getComponentsInChildren<RewardVideoButton>())
    if (Button* button = offer->gameObject().getComponent<Button>(); usable(button)) return button;
  return nullptr;
}

Crafter* Scout::crafterOf(const std::string& item) const {
  for (Crafter* crafter : engine_.findObjectsOfType<Crafter>(true))
    if (crafter->product && crafter->product->name == item && buildingOf(&crafter->gameObject()) &&
        buildingOf(&crafter->gameObject())->gameObject().activeInHierarchy())
      return crafter;
  return nullptr;
}

ObjectMenuItemUI* Scout::craftEntry(const Crafter& crafter, bool bulk) const {
  for (ObjectMenuCraftItemUI* entry : engine_.findObjectsOfType<ObjectMenuCraftItemUI>())
    if (entry->crafter.get() == &crafter && entry->isBulk == bulk && entry->gameObject().activeInHierarchy())
      return entry;
  return nullptr;
}

bool Scout::questBoardOpen() const { return engine_.findObjectOfType<QuestsCanvas>() != nullptr; }

Button* Scout::questBoardButton(bool& claim) const {
  QuestsCanvas* board = engine_.findObjectOfType<QuestsCanvas>();
  if (!board || board->closing()) return nullptr;
  claim = true;
  for (QuestItem* row : board->gameObject().getComponentsInChildren<QuestItem>())
    if (Button* button = row->claimButton ? row->claimButton->getComponent<Button>() : nullptr; usable(button))
      return button;
  claim = false;
  GameObject* close = board->gameObject().findChild("Body/CloseButton");
  Button* button = close ? close->getComponent<Button>() : nullptr;
  return usable(button) ? button : nullptr;
}

Button* Scout::questButtonWithClaims() const {
  const QuestsController* quests = QuestsController::Instance();
  if (!quests || quests->prevCount <= 0 || !quests->questButton) return nullptr;
  Button* button = quests->questButton->getComponent<Button>();
  return usable(button) ? button : nullptr;
}

GameObject* Scout::doorInto(const GameObject& target) const {
  const auto areaOf = [](const GameObject& o) {
    const GameObject* area = &o;
    while (area->parent()) area = area->parent();
    return area;
  };
  const BiomeManager* biomes = BiomeManager::instance.get();
  if (!biomes || areaOf(target)->activeSelf()) return nullptr;
  // Every door, shown or not, with the area it shows on entry.
  std::vector<std::pair<Door*, const GameObject*>> ways;
  for (Door* door : engine_.findObjectsOfType<Door>(true))
    for (const WiredListener& call : door->onFirstEnter.wired)
      if (const int* type = std::get_if<int>(&call.arg); type && call.operation == "ChangeBiome")
        if (const GameObject* area = biomes->area(*type)) ways.emplace_back(door, area);
  // Back from the target's area, one door at a time, until a door the player can reach now leads on.
  std::vector<const GameObject*> towards{areaOf(target)};
  for (size_t round = 0; round < ways.size() && !towards.empty(); ++round) {
    std::vector<Door*> reachable;
    std::vector<const GameObject*> before;
    for (const auto& [door, leadsTo] : ways) {
      if (std::find(towards.begin(), towards.end(), leadsTo) == towards.end()) continue;
      if (door->gameObject().activeInHierarchy()) reachable.push_back(door);
      else before.push_back(areaOf(door->gameObject()));
    }
    if (Door* best = nearest(reachable, playerPosition(), [](Door* d) { return d->transform().position(); }))
      return &best->gameObject();
    towards = std::move(before);
  }
  return nullptr;
}

GameObject* Scout::nearestEnemyLike(GameObject* like) const {
  const Enemy* model = like ? like->getComponent<Enemy>() : nullptr;
  std::vector<Enemy*> living;
  for (Enemy* enemy : engine_.findObjectsOfType<Enemy>()) {
    const HealthSystem* health = enemy->gameObject().getComponent<HealthSystem>();
    if ((!model || enemy->enemyType == model->enemyType) && !(health && health->isDead)) living.push_back(enemy);
  }
  Enemy* best = nearest(living, playerPosition(), [](Enemy* e) { return e->transform().position(); });
  return best ? &best->gameObject() : nullptr;
}

}  // namespace dw
