#pragma once
// The work menu above a built building: one entry per thing the building can do, and the working
// panel that shows the running job. One job runs per menu; cooking orders wait in a queue.

#include <functional>
#include <vector>

#include "game/production/WorkMenu.h"
#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Sprite.h"

namespace dw {

class Cooker;
class Crafter;
class Image;
class ObjectMenuItemUI;
class Tailor;
class Text;
class UpgradeSystem;

/// A building's work menu.
class ObjectMenuUI : public Component, public WorkMenu {
public:
  /// Parent of the entries.
  Ref<GameObject> menuItemsRoot;
  /// What the menu serves; each carries an UpgradeSystem, a Crafter, a Cooker or a Tailor.
  std::vector<Ref<GameObject>> relatedObjects;
  TemplateRef objectMenuUpgradeItemUIPrefab;
  TemplateRef objectMenuCraftItemUIPrefab;
  TemplateRef objectMenuCookItemUIPrefab;
  TemplateRef objectMenuTailorItemUIPrefab;
  TemplateRef objectMenuItemWatchAdPrefab;
  Ref<GameObject> workingPanel;
  Ref<Image> workingProductImage;
  /// Filled 0..1 with the running job's progress.
  Ref<Image> workingProgress;
  /// Units left (crafting) or dishes in line (cooking, tailoring); hidden for upgrades.
  Ref<Text> workingAmountText;
  bool isWorking = false;
  Ref<GameObject> workingObject;
  std::vector<Ref<ObjectMenuItemUI>> menuItems;
  /// An interrupted craft has been resumed by this menu (once per run).
  bool remainingChecked = false;
  /// Cooking orders waiting for the menu; not stored.
  std::vector<Ref<Cooker>> cookingQueue;

  /// Creates missing entries, refreshes them all, resumes an interrupted craft once, shows the
  /// working panel exactly while working.
  virtual void sync();
  bool hasResearcher() override;
  bool hasUpgrade() override;
  bool working() const override { return isWorking; }

  void work(Crafter& crafter, int amount, bool resume);
  void work(Tailor& tailor);
  /// Cooks now, or queues the order while the menu is busy.
  void work(Cooker& cooker);
  /// Runs the working time of the upgrade level being bought.
  void work(UpgradeSystem& upgrade);

  /// Every time the menu becomes enabled: `sync`.
  void onEnable() override;

  static void reflect(TypeBuilder& t);

private:
  /// Makes an entry under `menuItemsRoot`, named after its template and `related` (+ `suffix`), and lists it.
  template <class Entry>
  Entry* instantiateEntry(const TemplateRef& prefab, const GameObject& related, const char* suffix);
  /// The first entry of `Entry` serving `object`, or null.
  template <class Entry>
  Entry* entryFor(const GameObject* object) const;
  void createEntries(GameObject& object);
  void panelIn(const AssetRef<Sprite>& picture);
  /// Tweens the panel out; when it is gone the menu is idle, `ending` runs, then `sync`.
  void panelOut(std::function<void()> ending);
  void showAmount(int amount);
  void setFill(float fill);
  /// The callbacks of a cooking or tailoring job: the panel shows the dishes in line; its ending serves the queue.
  struct DishJob {
    std::function<void()> start, update, complete;
  };
  template <class Station>
  DishJob dishJob(Station& station);
  /// The ending of cooking and tailoring: the next queued cooker starts.
  void serveQueue();
  void removeEntry(ObjectMenuItemUI* entry);
  friend class ObjectMenuItemUI;
};

}  // namespace dw
