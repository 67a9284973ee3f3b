#include "game/production/Cooker.h"

#include <cmath>

#include "game/inventory/InventoryUtil.h"
#include "game/production/StationJob.h"
#include "game/production/ObjectMenuItemUI.h"
#include "game/production/ObjectMenuUI.h"
#include "game/progression/Missions.h"
#include "game/progression/QuestsController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace dw {

void Cooker::reflect(TypeBuilder& t) {
  t.field("uniqueId", &Cooker::uniqueId)
      .field("icon", &Cooker::icon)
      .field("title", &Cooker::title)
      .field("dependentObjectiveId", &Cooker::dependentObjectiveId)
      .field("dependencies", &Cooker::dependencies)
      .field("resources", &Cooker::resources)
      .field("onCooked", &Cooker::onCooked)
      .field("onStart", &Cooker::onStart)
      .field("amount", &Cooker::amount)
      .field("duration", &Cooker::duration)
      .field("cooldownSeconds", &Cooker::cooldownSeconds)
      .field("workingProgress", &Cooker::workingProgress)
      .field("isWaiting", &Cooker::isWaiting);
}

StoredDeadline Cooker::wait() const {
  return StoredDeadline(engine().store(), engine().service<SystemClock>(), uniqueId + "remainingSeconds");
}

int Cooker::remainingSeconds() const { return int(std::ceil(wait().remaining())); }

void Cooker::setRemainingSeconds(int seconds) { wait().start(seconds); }

bool Cooker::isAvailable() const { return dependenciesMet(engine().store(), dependentObjectiveId, dependencies); }

bool Cooker::completed(const MissionObjective&) const { return isCompleted; }

void Cooker::cook(ObjectMenuCookItemUI* entry, std::function<void()> start, std::function<void()> update,
                  std::function<void()> complete) {
  if (!InventoryUtil::hasEnough(resources, 1)) {
    if (complete) complete();
    return;
  }
  connectedCookUI = entry;
  if (remainingSeconds() > 0) {
    // A dish finished earlier is still cooling down: its wait resumes, nothing is cooked.
    isCooking = false;
    workingProgress = duration;
    if (!isWaiting) waiting_ = startRoutine(StartWaiting());
    return;
  }
  InventoryUtil::spend(resources, 1);
  workingProgress = 0;
  onStartAction = std::move(start);
  onUpdateAction = std::move(update);
  onCompleteAction = std::move(complete);
  isCooking = true;
  if (onStartAction) onStartAction();
  onStart.invoke();
}

void Cooker::fixedUpdate() {
  if (isCooking) advanceJob(workingProgress, duration, time().deltaTime(), onUpdateAction, onCompleteAction, [this] { CookCompleted(); });
}

void Cooker::CookCompleted() {
  isCooking = false;
  if (remainingSeconds() <= 0) {
    isCompleted = true;
    setRemainingSeconds(cooldownSeconds);
    onCooked.invoke();
    QuestsController::AddQuestData(gameObject().name() + "Cook", 1, false);
    Missions::checkObjective();
  }
  if (!isWaiting) waiting_ = startRoutine(StartWaiting());
}

Routine Cooker::StartWaiting() {
  isWaiting = true;
  if (ObjectMenuCookItemUI* entry = connectedCookUI.get()) entry->showTimer(true);
  for (;;) {
    const double left = wait().remaining();
    if (left <= 0) break;
    if (ObjectMenuCookItemUI* entry = connectedCookUI.get()) entry->setTime(int(std::ceil(left)));
    // To the next whole second of the wall-clock wait, at most one second of game time.
    const double toNext = left - std::floor(left);
    co_await waitSeconds(toNext > 0 ? toNext : 1.0);
  }
  wait().clear();
  isWaiting = false;
  if (ObjectMenuCookItemUI* entry = connectedCookUI.get()) {
    entry->showTimer(false);
    if (ObjectMenuUI* menu = entry->owner.get()) menu->sync();
  }
  QuestsController::AddQuestData(gameObject().name() + "Cook", 0, false);
}

DW_REGISTER_COMPONENT(Cooker);

}  // namespace dw
