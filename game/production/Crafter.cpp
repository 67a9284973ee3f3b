#include "game/production/Crafter.h"

#include "game/inventory/InventoryUtil.h"
#include "game/production/UpgradeSystem.h"
#include "game/progression/MissionSystem.h"
#include "game/progression/Missions.h"
#include "game/progression/QuestsController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/Store.h"

namespace dw {

void Crafter::reflect(TypeBuilder& t) {
  t.field("uniqueId", &Crafter::uniqueId)
      .field("icon", &Crafter::icon)
      .field("title", &Crafter::title)
      .field("dependentObjectiveId", &Crafter::dependentObjectiveId)
      .field("dependencies", &Crafter::dependencies)
      .field("resources", &Crafter::resources)
      .field("product", &Crafter::product)
      .field("unlockObject", &Crafter::unlockObject)
      .field("onStart", &Crafter::onStart)
      .field("onStepComplete", &Crafter::onStepComplete)
      .field("onComplete", &Crafter::onComplete)
      .field("onUnlock", &Crafter::onUnlock)
      .field("amount", &Crafter::amount)
      .field("bulkAmount", &Crafter::bulkAmount)
      .field("rewardAmount", &Crafter::rewardAmount)
      .field("duration", &Crafter::duration)
      .field("workingProgress", &Crafter::workingProgress)
      .op("unlock", &Crafter::unlock);
}

bool Crafter::isUnlocked() const { return unlockObject && engine().store().getInt(uniqueId, 0) == 1; }

int Crafter::remainingAmount() const { return engine().store().getInt(uniqueId + "remainingAmount", 0); }

void Crafter::setRemainingAmount(int units) { engine().store().setInt(uniqueId + "remainingAmount", units); }

bool Crafter::isAvailable() const { return dependenciesMet(engine().store(), dependentObjectiveId, dependencies); }

void Crafter::start() {
  if (isUnlocked()) unlock();
}

void Crafter::craft(std::function<void()> start, std::function<void()> update, std::function<void(bool)> complete,
                    bool resume, int multiplier) {
  if (!resume) {
    if (!InventoryUtil::hasEnough(resources, multiplier)) return;
    InventoryUtil::spend(resources, multiplier);
  }
  onStartAction = std::move(start);
  onUpdateAction = std::move(update);
  onCompleteAction = std::move(complete);
  if (!resume && remainingAmount() > 0) {
    // The running unit goes on; the new units join the job.
    setRemainingAmount(remainingAmount() + multiplier);
    return;
  }
  setRemainingAmount(multiplier);
  workingProgress = 0;
  if (onStartAction) onStartAction();
  onStart.invoke(*this);
}

void Crafter::fixedUpdate() {
  if (remainingAmount() <= 0) return;
  workingProgress += float(time().deltaTime());
  if (workingProgress < duration) {
    if (onUpdateAction) onUpdateAction();
    return;
  }
  oneCraftCompleted();
  if (remainingAmount() <= 0) {
    if (onCompleteAction) onCompleteAction(true);
    onComplete.invoke(*this);
  } else {
    if (onCompleteAction) onCompleteAction(false);
    workingProgress = 0;
  }
}

void Crafter::oneCraftCompleted() {
  if (const InventoryItem* item = product.get()) {
    onStepComplete.invoke(*this);
    InventoryUtil::gather(*item, amount);
    setRemainingAmount(remainingAmount() - 1);
    QuestsController::AddQuestData(item->name + "Craft", 1, true);
    if (MissionSystem* chain = Missions::instance())
      if (MissionObjective* objective = chain->currentObjective()) {
        ++objective->counter;
        Missions::checkObjective();
      }
  }
  if (unlockObject) {
    setRemainingAmount(0);
    unlock();
  }
}

void Crafter::unlock() {
  engine().store().setInt(uniqueId, 1);
  if (GameObject* unlocked = unlockObject.get()) {
    unlocked->setActive(true);
    if (UpgradeSystem* upgrade = unlocked->getComponent<UpgradeSystem>()) upgrade->currentLevel = 0;
    QuestsController::AddQuestData(unlocked->name() + "Research", 1, false);
    Missions::checkObjective();
  }
  onUnlock.invoke(*this);
}

bool Crafter::completed(const MissionObjective& objective) const {
  if (unlockObject) return isUnlocked();
  return objective.counter >= objective.amount;
}

DW_REGISTER_COMPONENT(Crafter);

}  // namespace dw
