// The shipped island's mission chain can be paid for: walking the chain in order, every price an
// objective asks (a site, an upgrade level, a research, a craft, a dish, a garment) and every product it
// wants held is made of items that something in the scene yields by then — trees, rocks once the
// pickaxe is found, bushes, fishing spots, the advert chests, areas once the chain has led there, and
// stations once they stand (built by an objective, or revealed and payable from what the island yields).

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/inventory/InventorySystem.h"
#include "game/production/Building.h"
#include "game/production/Cooker.h"
#include "game/production/Crafter.h"
#include "game/production/Tailor.h"
#include "game/production/UpgradeSystem.h"
#include "game/progression/MissionSystem.h"
#include "game/trade/ChestAD.h"
#include "game/world/ConsumableItem.h"
#include "game/world/FishingSpot.h"
#include "game/world/InteractableBase.h"
#include "game/world/InteractableMine.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/GameObject.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

using Price = std::vector<std::pair<std::string, int>>;

std::string itemName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

Price priceOf(const std::vector<UpgradeLevelInventory>& entries) {
  Price p;
  for (const UpgradeLevelInventory& e : entries)
    if (e.inventoryItem && e.amount > 0) p.emplace_back(itemName(e.inventoryItem.path), e.amount);
  return p;
}

/// The area root an object lies in ("island0", "mineshaft1", ...).
GameObject* areaOf(GameObject& o) {
  GameObject* top = &o;
  while (top->parent()) top = top->parent();
  return top;
}

/// Whether an object is switched on below its area root (the root itself may wait for the player).
bool presentInArea(GameObject& o) {
  for (GameObject* at = &o; at && at->parent(); at = at->parent())
    if (!at->activeSelf()) return false;
  return true;
}

/// What the island yields and what stands, as the chain is walked.
class Island {
public:
  explicit Island(Engine& engine) : engine_(engine) {
    if (GameObject* island = engine.find("island0")) areas_.insert(island);
  }

  /// Items that some source yields now.
  std::set<std::string> yields() const {
    std::set<std::string> items;
    engine_.forEachObject([&](GameObject& o) {
      // A station's crafts count once its building stands, wherever the site was hidden at start.
      if (const Crafter* crafter = o.getComponent<Crafter>(); crafter && crafter->product && !crafter->unlockObject &&
                                                              standing(stationOf(o)))
        produces_.emplace_back(priceOf(crafter->resources), itemName(crafter->product.path));
      if (!reachable(o)) return;
      if (o.getComponent<InteractableBase>()) {
        if (o.getComponent<InteractableMine>() && !pickaxe_) return;  // rocks need the pickaxe
        add(items, o.getComponent<InventorySystem>());
      } else if (o.getComponent<ConsumableItem>()) {
        add(items, o.getComponent<InventorySystem>());
      } else if (o.getComponent<FishingSpot>()) {
        for (InventorySystem* fish : areaParent(o).getComponentsInChildren<InventorySystem>(true)) add(items, fish);
      } else if (const ChestAD* chest = o.getComponent<ChestAD>()) {
        for (auto& [item, n] : priceOf(chest->rewardResources)) items.insert(item);
      }
    });
    // Stations turn what is yielded into more, until nothing new comes.
    for (bool grew = true; grew;) {
      grew = false;
      for (auto& [recipe, product] : produces_)
        if (!items.count(product) && payable(items, recipe)) grew = items.insert(product).second;
    }
    produces_.clear();
    return items;
  }

  /// The items of `price` that `items` lacks, as "Plank, Crystal".
  static std::string lacking(const std::set<std::string>& items, const Price& price) {
    std::string out;
    for (auto& [item, n] : price)
      if (!items.count(item)) out += (out.empty() ? "" : ", ") + item;
    return out;
  }
  static bool payable(const std::set<std::string>& items, const Price& price) { return lacking(items, price).empty(); }

  /// The price of building a site: what its delivery inventory waits for.
  static Price sitePrice(GameObject& site) {
    Price p;
    if (const InventorySystem* inventory = site.getComponent<InventorySystem>())
      for (const InventoryItemContainer& stack : inventory->containers)
        if (stack.item && stack.fullAmount > 0) p.emplace_back(itemName(stack.item.path), stack.fullAmount);
    return p;
  }

  /// Builds what a player would: every revealed site whose price the island yields.
  void buildWhatIsPayable() {
    for (bool grew = true; grew;) {
      grew = false;
      const std::set<std::string> items = yields();
      for (Building* b : engine_.findObjectsOfType<Building>(true)) {
        GameObject& site = b->gameObject();
        if (!standing(&site) && revealed(site) && payable(items, sitePrice(site))) grew = build(site);
      }
    }
  }

  bool build(GameObject& site) {
    if (!built_.insert(&site).second) return false;
    if (const Building* b = site.getComponent<Building>())
      for (const Ref<GameObject>& unlocked : b->unlockBuildables)
        if (unlocked) revealed_.insert(unlocked.get());
    return true;
  }
  void reveal(GameObject* o) {
    if (o) revealed_.insert(o);
  }
  void enter(GameObject* o) {
    if (o) areas_.insert(areaOf(*o));
  }
  void findPickaxe() { pickaxe_ = true; }
  bool standing(GameObject* site) const { return site && built_.count(site); }

  /// The building a station belongs to.
  static GameObject* stationOf(GameObject& o) {
    for (GameObject* at = &o; at; at = at->parent())
      if (at->getComponent<Building>()) return at;
    return nullptr;
  }

private:
  bool reachable(GameObject& o) const { return areas_.count(areaOf(o)) && presentInArea(o); }
  bool revealed(GameObject& site) const { return revealed_.count(&site) || presentInArea(site); }
  static GameObject& areaParent(GameObject& o) { return o.parent() ? *o.parent() : o; }
  static void add(std::set<std::string>& items, const InventorySystem* inventory) {
    if (!inventory) return;
    for (const InventoryItemContainer& stack : inventory->containers)
      if (stack.item && (stack.amount > 0 || stack.fullAmount > 0)) items.insert(itemName(stack.item.path));
  }

  Engine& engine_;
  std::set<GameObject*> areas_, built_, revealed_;
  bool pickaxe_ = false;
  mutable std::vector<std::pair<Price, std::string>> produces_;
};

TEST(IslandPricesTest, EveryPriceAlongTheChainIsMadeOfWhatTheIslandYieldsByThen) {
  const auto scene = Resources::assetsRoot() / "scenes" / "island.json";
  if (!std::filesystem::is_regular_file(scene)) GTEST_SKIP() << "no island scene";
  HeadlessWorld world;
  ASSERT_TRUE(SceneLoader::loadFile(world.engine(), scene.string()));
  world.stepFrames(2);
  GameObject* missions = world.engine().find("Missions");
  ASSERT_NE(missions, nullptr);
  const std::vector<MissionObjective> chain = missions->getComponent<MissionSystem>()->objectives;
  GameObject* pickaxe = world.scene().findPath("Player/Tools/Pickaxe");
  ASSERT_NE(pickaxe, nullptr);

  Island island(world.engine());
  for (size_t n = 0; n < chain.size(); ++n) {
    const MissionObjective& objective = chain[n];
    SCOPED_TRACE("objective " + std::to_string(n + 1) + " \"" + objective.title + "\"");
    GameObject* related = objective.relatedObject.get();
    island.enter(related);
    island.enter(objective.cameraTarget.get());
    if (objective.activateRelatedObject) island.reveal(related);
    island.reveal(objective.objectToEnable.get());
    island.buildWhatIsPayable();
    const std::set<std::string> items = island.yields();

    Price price;
    GameObject* built = nullptr;  // the building this objective puts up
    if (objective.product) price.emplace_back(itemName(objective.product.path), objective.amount);
    if (related) {
      if (const UpgradeSystem* upgrade = related->getComponent<UpgradeSystem>()) {
        if (related->getComponent<Building>() && objective.level == 1)
          price = Island::sitePrice(*related);
        else if (objective.level >= 2 && size_t(objective.level - 2) < upgrade->levels.size())
          price = priceOf(upgrade->levels[size_t(objective.level - 2)].inventories);
        else
          EXPECT_FALSE(objective.level >= 2) << "level " << objective.level << " is beyond " << related->name() << "'s levels";
      } else if (const Crafter* crafter = related->getComponent<Crafter>()) {
        price = priceOf(crafter->resources);
      } else if (const Cooker* cooker = related->getComponent<Cooker>()) {
        price = priceOf(cooker->resources);
      } else if (const Tailor* tailor = related->getComponent<Tailor>()) {
        price = priceOf(tailor->resources);
      } else if (GameObject* site = Island::stationOf(*related)) {
        price = Island::sitePrice(*site);  // a piece of the building, there once it is built
        built = site;
      }
      const bool bought = built || related->getComponent<Crafter>() || related->getComponent<Building>() ||
                          (related->getComponent<UpgradeSystem>() && objective.level >= 2);  // not a tool picked up
      if (bought) {
        EXPECT_FALSE(price.empty()) << "a building, upgrade or craft for nothing would be done at once";
      }
      if (related->getComponent<Crafter>() || related->getComponent<Cooker>() || related->getComponent<Tailor>()) {
        GameObject* station = Island::stationOf(*related);
        EXPECT_TRUE(island.standing(station)) << "its station " << (station ? station->name() : "(none)")
                                              << " does not stand by then";
      }
    }
    EXPECT_EQ(Island::lacking(items, price), "") << "nothing on the island yields this by then";

    // What finishing it opens.
    if (related == pickaxe) island.findPickaxe();
    if (related && related->getComponent<Building>() && objective.level >= 1) built = related;
    if (built) island.build(*built);
    if (const Crafter* research = related ? related->getComponent<Crafter>() : nullptr; research && research->unlockObject)
      island.reveal(research->unlockObject.get());
  }
}

}  // namespace
}  // namespace dw
