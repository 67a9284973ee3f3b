#include "game/production/ObjectMenuItemUI.h"

#include <cstdio>

#include "game/feedback/AudioManager.h"
#include "game/inventory/InventoryUtil.h"
#include "game/production/Building.h"
#include "game/production/Cooker.h"
#include "game/production/Crafter.h"
#include "game/production/ObjectMenuUI.h"
#include "game/production/Tailor.h"
#include "game/production/UpgradeSystem.h"
#include "game/progression/MissionSystem.h"
#include "game/progression/Missions.h"
#include "game/trade/MyAdManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace dw {

namespace {
constexpr int kClickSound = 15;
constexpr Color kHeld{1, 1, 1, 1};
constexpr Color kMissing{0.93f, 0.22f, 0.22f, 1};
constexpr float kBackgroundMargin = 20;

MissionObjective* currentObjective() {
  MissionSystem* chain = Missions::instance();
  return chain ? chain->currentObjective() : nullptr;
}

/// Whether the player's inventory has a stack of the item with at least the amount.
bool holds(const UpgradeLevelInventory& requirement) {
  return requirement.inventoryItem && InventoryUtil::getTotalAmountByItem(*requirement.inventoryItem.get()) >= requirement.amount;
}
}  // namespace

// --- resource rows ---

void ObjectMenuResourceItemUI::reflect(TypeBuilder& t) {
  t.field("icon", &ObjectMenuResourceItemUI::icon)
      .field("amountText", &ObjectMenuResourceItemUI::amountText)
      .field("inventoryItem", &ObjectMenuResourceItemUI::inventoryItem);
}

void ObjectMenuResourceItemUI::init(const AssetRef<InventoryItem>& item) {
  inventoryItem = item;
  if (icon && item) icon->setSprite(item->itemSprite);
}

void ObjectMenuResourceItemUI::setAmount(int amount) {
  if (amountText) amountText->setText(std::to_string(amount));
}

void ObjectMenuResourceItemUI::setHeld(bool held) {
  if (amountText) amountText->color = held ? kHeld : kMissing;
}

DW_REGISTER_COMPONENT(ObjectMenuResourceItemUI);

// --- the base ---

void ObjectMenuItemUI::reflect(TypeBuilder& t) {
  t.field("owner", &ObjectMenuItemUI::owner)
      .field("relatedObject", &ObjectMenuItemUI::relatedObject)
      .field("selfButton", &ObjectMenuItemUI::selfButton)
      .field("iconImage", &ObjectMenuItemUI::iconImage)
      .field("bgrImage", &ObjectMenuItemUI::bgrImage)
      .field("bgrSprites", &ObjectMenuItemUI::bgrSprites)
      .field("objectMenuResourceItemUIPrefab", &ObjectMenuItemUI::objectMenuResourceItemUIPrefab)
      .field("resourceContents", &ObjectMenuItemUI::resourceContents)
      .field("isAvailable", &ObjectMenuItemUI::isAvailable)
      .op("onClick", &ObjectMenuItemUI::onClick);
}

void ObjectMenuItemUI::awake() {
  if (Button* button = selfButton.get()) button->onClick.addListener(*this, [this] { onClick(); });
}

void ObjectMenuItemUI::init(ObjectMenuUI* menu, GameObject* related, bool attachToMission) {
  owner = menu;
  relatedObject = related;
  if (!attachToMission || !related) return;
  if (MissionObjective* objective = currentObjective(); objective && objective->relatedObject.get() == related)
    objective->attachedMenuItem = this;
}

void ObjectMenuItemUI::reset() {
  if (GameObject* rows = resourceContents.get()) {
    std::vector<GameObject*> old;
    for (const std::unique_ptr<GameObject>& row : rows->children()) old.push_back(row.get());
    // Detached first: outside a frame the destruction happens at once.
    for (GameObject* row : old) {
      row->setParent(nullptr, false);
      engine().destroy(row);
    }
  }
  addResourceItems();
}

void ObjectMenuItemUI::addRows(const std::vector<UpgradeLevelInventory>* list, int multiplier, bool colourLater) {
  if (!list) {
    removeFromMenu();
    return;
  }
  if (!objectMenuResourceItemUIPrefab || !resourceContents) return;
  for (const UpgradeLevelInventory& requirement : *list) {
    GameObject* made = instantiate(*objectMenuResourceItemUIPrefab.tpl, resourceContents.get());
    ObjectMenuResourceItemUI* row = made ? made->getComponent<ObjectMenuResourceItemUI>() : nullptr;
    if (!row) continue;
    row->init(requirement.inventoryItem);
    row->setAmount(requirement.amount * multiplier);
    if (!colourLater) row->setHeld(holds(requirement));
  }
}

void ObjectMenuItemUI::colourRows(const std::vector<UpgradeLevelInventory>& list) {
  if (!resourceContents) return;
  size_t i = 0;
  for (const std::unique_ptr<GameObject>& child : resourceContents->children()) {
    if (i >= list.size()) break;
    if (auto* row = child->getComponent<ObjectMenuResourceItemUI>()) row->setHeld(holds(list[i++]));
  }
}

void ObjectMenuItemUI::setUsable(bool usable) {
  isAvailable = usable;
  const size_t index = usable ? 0 : 1;
  if (bgrImage && index < bgrSprites.size()) bgrImage->setSprite(bgrSprites[index]);
}

void ObjectMenuItemUI::removeFromMenu() {
  if (ObjectMenuUI* menu = owner.get()) {
    menu->removeEntry(this);
    return;
  }
  engine().destroy(&gameObject());
}

void ObjectMenuItemUI::setIcon(const AssetRef<Sprite>& sprite) {
  if (iconImage) iconImage->setSprite(sprite);
}

void ObjectMenuItemUI::setTitle(Text* title, const std::string& text) {
  if (!title) return;
  title->setText(text);
  const auto& children = title->gameObject().children();
  if (!children.empty())
    if (Text* shadow = children.front()->getComponent<Text>()) shadow->setText(text);
}

void ObjectMenuItemUI::playClick() {
  if (AudioManager::instance) AudioManager::instance->PlaySFX(kClickSound);
}

void ObjectMenuItemUI::punch() {
  GameObject* frame = iconImage ? iconImage->gameObject().parent() : nullptr;
  if (!frame) return;
  Transform& t = frame->transform();
  tween::punchScale(t, glm::vec3(-0.3f), 0.2f, 2, 1).onComplete([target = Ref<GameObject>(frame)] {
    if (target) target->transform().setLocalScale(glm::vec3(1.0f));
  });
}

void ObjectMenuItemUI::shake() {
  GameObject* frame = iconImage ? iconImage->gameObject().parent() : nullptr;
  if (selfButton) selfButton->setInteractable(false);
  if (!frame) {
    if (selfButton) selfButton->setInteractable(true);
    return;
  }
  tween::punchRotation(frame->transform(), glm::vec3(0, 0, 20), 0.3f, 15, 1)
      .onComplete([button = selfButton] {
        if (button) button->setInteractable(true);
      });
}

DW_REGISTER_COMPONENT(ObjectMenuItemUI);

// --- upgrade ---

void ObjectMenuUpgradeItemUI::reflect(TypeBuilder& t) {
  t.base<ObjectMenuItemUI>().field("relatedUpgradeSystem", &ObjectMenuUpgradeItemUI::relatedUpgradeSystem);
}

ObjectMenuUpgradeItemUI* ObjectMenuUpgradeItemUI::init(ObjectMenuUI* menu, UpgradeSystem* upgrade) {
  relatedUpgradeSystem = upgrade;
  ObjectMenuItemUI::init(menu, upgrade ? &upgrade->gameObject() : nullptr, true);
  if (upgrade) setIcon(upgrade->icon);
  setUsable(true);
  addResourceItems();
  return this;
}

void ObjectMenuUpgradeItemUI::start() { startRoutine(fitBackground()); }

Routine ObjectMenuUpgradeItemUI::fitBackground() {
  co_await waitEndOfFrame();
  if (!bgrImage || !resourceContents) co_return;
  RectTransform* rows = resourceContents->getComponent<RectTransform>();
  if (rows) bgrImage->rect().setSizeAlongAxis(0, rows->size().x + kBackgroundMargin);
}

void ObjectMenuUpgradeItemUI::addResourceItems() {
  UpgradeSystem* upgrade = relatedUpgradeSystem.get();
  const UpgradeLevelDefinition* step = upgrade ? upgrade->currentLevelDef() : nullptr;
  addRows(step ? &step->inventories : nullptr, 1, true);
}

void ObjectMenuUpgradeItemUI::refresh() {
  UpgradeSystem* upgrade = relatedUpgradeSystem.get();
  ObjectMenuItemUI::init(owner.get(), relatedObject.get(), true);
  const UpgradeLevelDefinition* step = upgrade ? upgrade->currentLevelDef() : nullptr;
  if (!step) {
    gameObject().setActive(false);
    return;
  }
  gameObject().setActive(upgrade->isAvailable());
  const bool busy = owner && owner->isWorking;
  setUsable(!busy && upgrade->hasEnoughResources());
  colourRows(step->inventories);
}

void ObjectMenuUpgradeItemUI::onClick() {
  playClick();
  UpgradeSystem* upgrade = relatedUpgradeSystem.get();
  if (!isAvailable || !upgrade || !owner) {
    shake();
    return;
  }
  owner->work(*upgrade);
  upgrade->buyWithInventory();
  reset();
}

DW_REGISTER_COMPONENT(ObjectMenuUpgradeItemUI);

// --- craft and research ---

void ObjectMenuCraftItemUI::reflect(TypeBuilder& t) {
  t.base<ObjectMenuItemUI>()
      .field("crafter", &ObjectMenuCraftItemUI::crafter)
      .field("bulkAmountText", &ObjectMenuCraftItemUI::bulkAmountText)
      .field("titleText", &ObjectMenuCraftItemUI::titleText)
      .field("isBulk", &ObjectMenuCraftItemUI::isBulk);
}

bool ObjectMenuCraftItemUI::research() const { return crafter && crafter->unlockObject; }

int ObjectMenuCraftItemUI::bulkCount() const {
  return crafter ? std::min(crafter->bulkAmount, InventoryUtil::maxCount(crafter->resources)) : 0;
}

ObjectMenuCraftItemUI* ObjectMenuCraftItemUI::init(ObjectMenuUI* menu, Crafter* station, bool bulk) {
  crafter = station;
  isBulk = bulk;
  ObjectMenuItemUI::init(menu, station ? &station->gameObject() : nullptr, !bulk);
  if (station) setIcon(station->icon);
  setUsable(true);
  if (research()) {
    setTitle(titleText.get(), "RESEARCH");
    if (iconImage) {
      RectTransform& rect = iconImage->rect();
      rect.setAnchoredPosition({0.0f, rect.anchoredPosition.y});
    }
    if (bulkAmountText) bulkAmountText->gameObject().setActive(false);
  }
  addResourceItems();
  return this;
}

void ObjectMenuCraftItemUI::addResourceItems() {
  addRows(crafter ? &crafter->resources : nullptr, isBulk ? bulkCount() : 1, false);
}

void ObjectMenuCraftItemUI::refresh() {
  Crafter* station = crafter.get();
  ObjectMenuItemUI::init(owner.get(), relatedObject.get(), !isBulk);
  if (!station) return;
  if (!isBulk)
    if (MissionObjective* objective = currentObjective();
        objective && station->product && objective->product.get() == station->product.get())
      objective->attachedMenuItem = this;
  const int n = bulkCount();
  if (bulkAmountText) bulkAmountText->setText(isBulk ? std::to_string(n) : "1");
  if (isBulk && n <= 1) {
    gameObject().setActive(false);
    return;
  }
  gameObject().setActive(station->isAvailable());
  const bool busyElsewhere = owner && owner->isWorking && owner->workingObject.get() != &station->gameObject();
  setUsable(!busyElsewhere && InventoryUtil::hasEnough(station->resources, 1));
  reset();
}

bool ObjectMenuCraftItemUI::checkRemaining() {
  Crafter* station = crafter.get();
  if (!station || research() || !owner || owner->isWorking) return false;
  const int left = station->remainingAmount();
  if (left <= 0) return false;
  owner->work(*station, left, true);
  return true;
}

void ObjectMenuCraftItemUI::onClick() {
  playClick();
  Crafter* station = crafter.get();
  if (!isAvailable || !station || !owner) {
    shake();
    return;
  }
  const bool isResearch = research();
  if (!isResearch) punch();
  const Ref<ObjectMenuCraftItemUI> self(this);  // the menu removes a research entry as its job starts
  owner->work(*station, isBulk ? bulkCount() : 1, false);
  if (isResearch && self) removeFromMenu();
}

DW_REGISTER_COMPONENT(ObjectMenuCraftItemUI);

// --- cook ---

void ObjectMenuCookItemUI::reflect(TypeBuilder& t) {
  t.base<ObjectMenuItemUI>()
      .field("cooker", &ObjectMenuCookItemUI::cooker)
      .field("titleText", &ObjectMenuCookItemUI::titleText)
      .field("timerText", &ObjectMenuCookItemUI::timerText);
}

ObjectMenuCookItemUI* ObjectMenuCookItemUI::init(ObjectMenuUI* menu, Cooker* station) {
  cooker = station;
  ObjectMenuItemUI::init(menu, station ? &station->gameObject() : nullptr, true);
  if (station) setIcon(station->icon);
  setUsable(true);
  showTimer(false);
  if (station) setTitle(titleText.get(), station->title);
  addResourceItems();
  // A wait left from an earlier run goes on as soon as its entry exists.
  if (station && menu && station->remainingSeconds() > 0 && !station->isWaiting) menu->work(*station);
  return this;
}

void ObjectMenuCookItemUI::addResourceItems() { addRows(cooker ? &cooker->resources : nullptr, 1, false); }

void ObjectMenuCookItemUI::refresh() {
  Cooker* station = cooker.get();
  ObjectMenuItemUI::init(owner.get(), relatedObject.get(), true);
  if (!station) return;
  gameObject().setActive(station->isAvailable());
  const bool busyHere = owner && owner->isWorking && owner->workingObject.get() == &station->gameObject();
  setUsable(!busyHere && !station->isWaiting && InventoryUtil::hasEnough(station->resources, 1));
  reset();
}

void ObjectMenuCookItemUI::onClick() {
  playClick();
  Cooker* station = cooker.get();
  if (!isAvailable || !station || !owner) {
    shake();
    return;
  }
  punch();
  owner->work(*station);
}

void ObjectMenuCookItemUI::setTime(int seconds) {
  if (timerText) timerText->setText(convertTime(seconds));
}

void ObjectMenuCookItemUI::showTimer(bool shown) {
  if (timerText) timerText->gameObject().setActive(shown);
}

std::string ObjectMenuCookItemUI::convertTime(double seconds) {
  const long long whole = (long long)seconds;
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld", (whole / 60) % 60, whole % 60);
  return text;
}

DW_REGISTER_COMPONENT(ObjectMenuCookItemUI);

// --- tailor ---

void ObjectMenuTailorItemUI::reflect(TypeBuilder& t) {
  t.base<ObjectMenuItemUI>()
      .field("tailor", &ObjectMenuTailorItemUI::tailor)
      .field("titleText", &ObjectMenuTailorItemUI::titleText)
      .field("effectText", &ObjectMenuTailorItemUI::effectText);
}

ObjectMenuTailorItemUI* ObjectMenuTailorItemUI::init(ObjectMenuUI* menu, Tailor* station) {
  tailor = station;
  ObjectMenuItemUI::init(menu, station ? &station->gameObject() : nullptr, true);
  if (station) {
    setIcon(station->icon);
    setTitle(titleText.get(), station->title);
    if (effectText) effectText->setText(station->effect);
  }
  setUsable(true);
  addResourceItems();
  return this;
}

void ObjectMenuTailorItemUI::addResourceItems() { addRows(tailor ? &tailor->resources : nullptr, 1, false); }

void ObjectMenuTailorItemUI::refresh() {
  Tailor* station = tailor.get();
  ObjectMenuItemUI::init(owner.get(), relatedObject.get(), true);
  if (!station) return;
  if (station->isCompleted()) {
    gameObject().setActive(false);
    return;
  }
  gameObject().setActive(station->isAvailable());
  const bool busyHere = owner && owner->isWorking && owner->workingObject.get() == &station->gameObject();
  setUsable(!busyHere && InventoryUtil::hasEnough(station->resources, 1));
  reset();
}

void ObjectMenuTailorItemUI::onClick() {
  playClick();
  Tailor* station = tailor.get();
  if (!isAvailable || !station || !owner) {
    shake();
    return;
  }
  punch();
  owner->work(*station);
}

DW_REGISTER_COMPONENT(ObjectMenuTailorItemUI);

// --- advert offer ---

void ObjectMenuItemWatchAd::reflect(TypeBuilder& t) {
  t.base<ObjectMenuItemUI>()
      .field("rewardAmountText", &ObjectMenuItemWatchAd::rewardAmountText)
      .field("crafter", &ObjectMenuItemWatchAd::crafter);
}

ObjectMenuItemWatchAd* ObjectMenuItemWatchAd::init(ObjectMenuUI*, Crafter* station) {
  crafter = station;
  if (station) {
    if (station->product) setIcon(station->product->itemSprite);
    if (rewardAmountText) rewardAmountText->setText(std::to_string(station->rewardAmount));
  }
  return this;
}

std::string ObjectMenuItemWatchAd::placement() const {
  for (GameObject* at = gameObject().parent(); at; at = at->parent())
    if (at->getComponent<Building>()) return at->name();
  return "BuildingNotFound";
}

void ObjectMenuItemWatchAd::onClick() {
  playClick();
  punch();
  MyAdManager::showRewarded(placement(), [self = Ref<ObjectMenuItemWatchAd>(this)](bool watched) {
    if (self) self->RewardedResultAction(watched);
  });
}

void ObjectMenuItemWatchAd::RewardedResultAction(bool watched) {
  if (watched && crafter && crafter->product && InventoryUtil::playerInventory)
    InventoryUtil::playerInventory->addInventory(*crafter->product.get(), crafter->rewardAmount);
}

DW_REGISTER_COMPONENT(ObjectMenuItemWatchAd);

}  // namespace dw
