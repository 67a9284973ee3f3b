#include "game/production/ObjectMenuUI.h"

#include <algorithm>
#include <string>

#include "game/inventory/InventoryUtil.h"
#include "game/production/Cooker.h"
#include "game/production/Crafter.h"
#include "game/production/ObjectMenuItemUI.h"
#include "game/production/Tailor.h"
#include "game/production/UpgradeSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetTweens.h"

namespace dw {

namespace {
constexpr float kPanelSeconds = 0.2f;
}  // namespace

void ObjectMenuUI::reflect(TypeBuilder& t) {
  t.field("menuItemsRoot", &ObjectMenuUI::menuItemsRoot)
      .field("relatedObjects", &ObjectMenuUI::relatedObjects)
      .field("objectMenuUpgradeItemUIPrefab", &ObjectMenuUI::objectMenuUpgradeItemUIPrefab)
      .field("objectMenuCraftItemUIPrefab", &ObjectMenuUI::objectMenuCraftItemUIPrefab)
      .field("objectMenuCookItemUIPrefab", &ObjectMenuUI::objectMenuCookItemUIPrefab)
      .field("objectMenuTailorItemUIPrefab", &ObjectMenuUI::objectMenuTailorItemUIPrefab)
      .field("objectMenuItemWatchAdPrefab", &ObjectMenuUI::objectMenuItemWatchAdPrefab)
      .field("workingPanel", &ObjectMenuUI::workingPanel)
      .field("workingProductImage", &ObjectMenuUI::workingProductImage)
      .field("workingProgress", &ObjectMenuUI::workingProgress)
      .field("workingAmountText", &ObjectMenuUI::workingAmountText)
      .field("isWorking", &ObjectMenuUI::isWorking)
      .field("workingObject", &ObjectMenuUI::workingObject)
      .field("remainingChecked", &ObjectMenuUI::remainingChecked)
      .op("sync", &ObjectMenuUI::sync);
}

void ObjectMenuUI::onEnable() { sync(); }

template <class Entry>
Entry* ObjectMenuUI::instantiateEntry(const TemplateRef& prefab, const GameObject& related, const char* suffix) {
  const std::string where = "ObjectMenuUI on '" + gameObject().path() + "': ";
  if (!prefab) {
    logError(where + "no entry template for a " + std::string(TypeRegistry::instance().find(typeid(Entry))->name));
    return nullptr;
  }
  GameObject* made = instantiate(*prefab.tpl, menuItemsRoot ? menuItemsRoot.get() : &gameObject());
  Entry* entry = made ? made->getComponent<Entry>() : nullptr;
  // Named after what it serves, so that scripts and dumps tell the entries of one menu apart.
  if (made) made->setName(prefab.tpl->tree.value("name", std::string("Entry")) + "-" + related.name() + suffix);
  if (!entry) {
    logError(where + "the entry template '" + prefab.tpl->name + "' has no " +
             TypeRegistry::instance().find(typeid(Entry))->name);
    if (made) engine().destroy(made);
    return nullptr;
  }
  menuItems.emplace_back(entry);
  return entry;
}

template <class Entry>
Entry* ObjectMenuUI::entryFor(const GameObject* object) const {
  for (const Ref<ObjectMenuItemUI>& item : menuItems)
    if (auto* entry = dynamic_cast<Entry*>(item.get()); entry && entry->relatedObject.get() == object) return entry;
  return nullptr;
}

void ObjectMenuUI::removeEntry(ObjectMenuItemUI* entry) {
  if (!entry) return;
  std::erase_if(menuItems, [entry](const Ref<ObjectMenuItemUI>& item) { return !item || item.get() == entry; });
  engine().destroy(&entry->gameObject());
}

void ObjectMenuUI::createEntries(GameObject& object) {
  UpgradeSystem* upgrade = object.getComponent<UpgradeSystem>();
  if (upgrade && upgrade->isAvailable() && upgrade->currentLevel > 0) {
    if (auto* entry = instantiateEntry<ObjectMenuUpgradeItemUI>(objectMenuUpgradeItemUIPrefab, object, "")) entry->init(this, upgrade);
  } else if (Crafter* crafter = object.getComponent<Crafter>()) {
    const bool openResearch = crafter->unlockObject && !crafter->isUnlocked() && !isWorking;
    if (!crafter->product && !openResearch) return;
    if (auto* single = instantiateEntry<ObjectMenuCraftItemUI>(objectMenuCraftItemUIPrefab, object, ""))
      single->init(this, crafter, false);
    if (crafter->bulkAmount > 1)
      if (auto* bulk = instantiateEntry<ObjectMenuCraftItemUI>(objectMenuCraftItemUIPrefab, object, "-Bulk")) bulk->init(this, crafter, true);
    if (crafter->product)
      if (auto* advert = instantiateEntry<ObjectMenuItemWatchAd>(objectMenuItemWatchAdPrefab, object, "")) advert->init(this, crafter);
  } else if (Cooker* cooker = object.getComponent<Cooker>()) {
    if (auto* entry = instantiateEntry<ObjectMenuCookItemUI>(objectMenuCookItemUIPrefab, object, "")) entry->init(this, cooker);
  } else if (Tailor* tailor = object.getComponent<Tailor>()) {
    if (auto* entry = instantiateEntry<ObjectMenuTailorItemUI>(objectMenuTailorItemUIPrefab, object, "")) entry->init(this, tailor);
  }
}

void ObjectMenuUI::sync() {
  for (const Ref<GameObject>& related : relatedObjects) {
    GameObject* object = related.get();
    if (!object) continue;
    const bool served = std::any_of(menuItems.begin(), menuItems.end(), [object](const Ref<ObjectMenuItemUI>& item) {
      return item && item->relatedObject.get() == object;
    });
    if (!served) createEntries(*object);
  }
  // Entries may leave the list while it is walked (a station without a recipe, a started research).
  const std::vector<Ref<ObjectMenuItemUI>> entries = menuItems;
  for (const Ref<ObjectMenuItemUI>& item : entries) {
    if (!item) continue;
    item->refresh();
    if (!remainingChecked && item) remainingChecked = item->checkRemaining();
  }
  if (workingPanel) workingPanel->setActive(isWorking);
}

bool ObjectMenuUI::hasResearcher() {
  return std::any_of(relatedObjects.begin(), relatedObjects.end(), [](const Ref<GameObject>& object) {
    const Crafter* crafter = object ? object->getComponent<Crafter>() : nullptr;
    return crafter && crafter->isAvailable() && crafter->unlockObject && !crafter->isUnlocked();
  });
}

bool ObjectMenuUI::hasUpgrade() {
  return std::any_of(relatedObjects.begin(), relatedObjects.end(), [](const Ref<GameObject>& object) {
    UpgradeSystem* upgrade = object ? object->getComponent<UpgradeSystem>() : nullptr;
    return upgrade && upgrade->isAvailable();
  });
}

// --- the working panel ---

void ObjectMenuUI::setFill(float fill) {
  if (workingProgress) workingProgress->setFillAmount(std::clamp(fill, 0.0f, 1.0f));
}

void ObjectMenuUI::showAmount(int amount) {
  if (!workingAmountText) return;
  workingAmountText->gameObject().setActive(true);
  workingAmountText->setText(std::to_string(amount));
}

void ObjectMenuUI::panelIn(const AssetRef<Sprite>& picture) {
  if (workingPanel) {
    workingPanel->setActive(true);
    Transform& panel = workingPanel->transform();
    tween::kill(panel);
    tween::scale(panel, 1.0f, kPanelSeconds).from(glm::vec3(0.0f)).setEase(Ease::OutBack);
  }
  setFill(0);
  if (workingProductImage) workingProductImage->setSprite(picture);
}

void ObjectMenuUI::panelOut(std::function<void()> ending) {
  auto done = [self = Ref<ObjectMenuUI>(this), ending = std::move(ending)] {
    if (!self) return;
    self->isWorking = false;
    self->workingObject = nullptr;
    if (self->workingPanel) self->workingPanel->setActive(false);
    if (ending) ending();
    self->sync();
  };
  if (!workingPanel) {
    done();
    return;
  }
  Transform& panel = workingPanel->transform();
  tween::kill(panel);
  tween::scale(panel, 0.0f, kPanelSeconds).setEase(Ease::OutBack).onComplete(std::move(done));
}

void ObjectMenuUI::serveQueue() {
  while (!cookingQueue.empty()) {
    Ref<Cooker> next = cookingQueue.front();
    cookingQueue.erase(cookingQueue.begin());
    if (next) {
      work(*next);
      return;
    }
  }
}

// --- jobs ---

void ObjectMenuUI::work(Crafter& crafter, int amount, bool resume) {
  // A job that cannot start would leave the menu busy for good.
  if (!resume && !InventoryUtil::hasEnough(crafter.resources, amount)) return;
  isWorking = true;
  workingObject = &crafter.gameObject();
  if (crafter.unlockObject) removeEntry(entryFor<ObjectMenuCraftItemUI>(&crafter.gameObject()));
  const Ref<ObjectMenuUI> self(this);
  const Ref<Crafter> station(&crafter);
  crafter.craft(
      [self, station] {
        if (!self || !station) return;
        self->isWorking = true;
        self->panelIn(station->icon);
        self->showAmount(station->remainingAmount());
      },
      [self, station] {
        if (!self || !station) return;
        self->setFill(station->duration > 0 ? station->workingProgress / station->duration : 1.0f);
        self->showAmount(station->remainingAmount());
      },
      [self, station](bool finished) {
        if (!self || !station) return;
        if (finished) {
          self->panelOut({});
        } else {
          self->setFill(0);
          self->showAmount(station->remainingAmount());
        }
      },
      resume, amount);
  sync();
}

template <class Station>
ObjectMenuUI::DishJob ObjectMenuUI::dishJob(Station& station) {
  const Ref<ObjectMenuUI> self(this);
  const Ref<Station> at(&station);
  return {[self, at] {
            if (!self || !at) return;
            self->isWorking = true;
            self->workingObject = &at->gameObject();
            self->panelIn(at->icon);
            self->showAmount(int(self->cookingQueue.size()) + 1);
          },
          [self, at] {
            if (self && at) self->setFill(at->duration > 0 ? at->workingProgress / at->duration : 1.0f);
          },
          [self] {
            if (self) self->panelOut([self] { self->serveQueue(); });
          }};
}

void ObjectMenuUI::work(Tailor& tailor) {
  DishJob job = dishJob(tailor);
  tailor.cook(std::move(job.start), std::move(job.update), std::move(job.complete));
  sync();
}

void ObjectMenuUI::work(Cooker& cooker) {
  if (isWorking) {
    const bool queued = std::any_of(cookingQueue.begin(), cookingQueue.end(),
                                    [&cooker](const Ref<Cooker>& c) { return c.get() == &cooker; });
    if (queued) return;
    cookingQueue.emplace_back(&cooker);
    showAmount(int(cookingQueue.size()) + 1);
    return;
  }
  DishJob job = dishJob(cooker);
  cooker.cook(entryFor<ObjectMenuCookItemUI>(&cooker.gameObject()), std::move(job.start), std::move(job.update),
              std::move(job.complete));
  sync();
}

void ObjectMenuUI::work(UpgradeSystem& upgrade) {
  workingObject = &upgrade.gameObject();
  Ref<ObjectMenuUpgradeItemUI> entry = entryFor<ObjectMenuUpgradeItemUI>(&upgrade.gameObject());
  if (entry) entry->gameObject().setActive(false);
  isWorking = true;
  panelIn(upgrade.icon);
  if (workingAmountText) workingAmountText->gameObject().setActive(false);
  const UpgradeLevelDefinition* step = upgrade.currentLevelDef();
  const float seconds = step ? step->duration : 0.0f;
  auto finished = [self = Ref<ObjectMenuUI>(this), bought = Ref<UpgradeSystem>(&upgrade), entry] {
    if (!self) return;
    self->panelOut([self, bought, entry] {
      self->setFill(0);
      if (bought) bought->onUpgradeComplete.invoke(*bought);
      if (entry) self->removeEntry(entry.get());
    });
  };
  if (workingProgress)
    tween::fillAmount(*workingProgress, 1.0f, seconds).from(0.0f).setEase(Ease::Linear).onComplete(std::move(finished));
  else
    invoke(std::move(finished), seconds);
  sync();
}

DW_REGISTER_COMPONENT(ObjectMenuUI);

}  // namespace dw
