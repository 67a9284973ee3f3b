#pragma once
// A crafting station: turns a recipe into a product over time, one unit after another, and keeps the
// units still to make in the store so a job goes on after a restart. Without a product it is a
// research whose single unit unlocks a scene object for good.

#include <functional>
#include <string>
#include <vector>

#include "game/inventory/InventoryItem.h"
#include "game/production/UpgradeLevelDependency.h"
#include "game/production/UpgradeLevelInventory.h"
#include "game/progression/IMissionItem.h"
#include "game/progression/MissionObjective.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Sprite.h"

namespace dw {

/// A station that crafts products, or a research that unlocks an object.
class Crafter : public Component, public IMissionItem<MissionObjective> {
public:
  /// Store key of the research flag, and prefix of the key of the units left.
  std::string uniqueId;
  /// Shown by the menu entry and the working panel.
  AssetRef<Sprite> icon;
  std::string title;
  /// A store key (an objective's id) that must exist before the station is available; empty: none.
  std::string dependentObjectiveId;
  std::vector<UpgradeLevelDependency> dependencies;
  /// The recipe of one unit.
  std::vector<UpgradeLevelInventory> resources;
  /// What one unit yields; none for a research.
  AssetRef<InventoryItem> product;
  /// What a research unlocks; none for a crafting station.
  Ref<GameObject> unlockObject;
  Event<Crafter&> onStart;
  Event<Crafter&> onStepComplete;
  Event<Crafter&> onComplete;
  /// Raised when a research is unlocked, and again at every start afterwards.
  Event<Crafter&> onUnlock;
  /// Products per finished unit.
  int amount = 0;
  /// Most units the bulk entry offers.
  int bulkAmount = 1;
  /// Products the advert entry grants.
  int rewardAmount = 10;
  /// Physics seconds of one unit.
  float duration = 1;
  /// Seconds spent on the current unit; not stored.
  float workingProgress = 0;
  /// The menu's callbacks of the running job.
  std::function<void()> onStartAction, onUpdateAction;
  /// True: the job is finished; false: one unit is done and more are to come.
  std::function<void(bool)> onCompleteAction;

  /// A research whose flag is stored.
  bool isUnlocked() const;
  /// Units still to make, read from the store under `uniqueId` + "remainingAmount".
  int remainingAmount() const;
  void setRemainingAmount(int units);
  /// The station's gate: its objective key and upgrade levels.
  bool isAvailable() const;

  /// Starts a job of `multiplier` units (paid now), adds them to a running job, or resumes a stored job
  /// (`resume`: nothing is paid and the current unit starts again).
  void craft(std::function<void()> onStart, std::function<void()> onUpdate, std::function<void(bool)> onComplete,
             bool resume, int multiplier);
  /// Applies a finished research: stores the flag, activates the unlocked object, reports it.
  void unlock();
  /// A research: unlocked. A crafting station: the objective's counted crafts reached its amount.
  bool completed(const MissionObjective& objective) const override;

  /// When the station first becomes active: a research done before is applied again.
  void start() override;
  /// Each physics step: advances the running unit.
  void fixedUpdate() override;

  static void reflect(TypeBuilder& t);

private:
  void oneCraftCompleted();
};

}  // namespace dw
