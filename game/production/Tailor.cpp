#include "game/production/Tailor.h"

#include "game/inventory/InventoryUtil.h"
#include "game/production/StationJob.h"
#include "game/progression/Missions.h"
#include "game/progression/QuestsController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/Store.h"

namespace dw {

void Tailor::reflect(TypeBuilder& t) {
  t.field("uniqueId", &Tailor::uniqueId)
      .field("icon", &Tailor::icon)
      .field("title", &Tailor::title)
      .field("effect", &Tailor::effect)
      .field("dependentObjectiveId", &Tailor::dependentObjectiveId)
      .field("dependencies", &Tailor::dependencies)
      .field("resources", &Tailor::resources)
      .field("onEnd", &Tailor::onEnd)
      .field("duration", &Tailor::duration)
      .field("workingProgress", &Tailor::workingProgress);
}

bool Tailor::isCompleted() const { return engine().store().getInt(uniqueId + "_isCompleted", 0) == 1; }

void Tailor::setCompleted(bool done) { engine().store().setInt(uniqueId + "_isCompleted", done ? 1 : 0); }

bool Tailor::isAvailable() const { return dependenciesMet(engine().store(), dependentObjectiveId, dependencies); }

bool Tailor::completed(const MissionObjective&) const { return isCompleted(); }

void Tailor::start() {
  if (isCompleted()) onEnd.invoke();
}

void Tailor::cook(std::function<void()> start, std::function<void()> update, std::function<void()> complete) {
  if (!InventoryUtil::hasEnough(resources, 1)) {
    if (complete) complete();
    return;
  }
  InventoryUtil::spend(resources, 1);
  workingProgress = 0;
  onStartAction = std::move(start);
  onUpdateAction = std::move(update);
  onCompleteAction = std::move(complete);
  isWorking = true;
  if (onStartAction) onStartAction();
}

void Tailor::fixedUpdate() {
  if (isWorking) advanceJob(workingProgress, duration, time().deltaTime(), onUpdateAction, onCompleteAction, [this] { Completed(); });
}

void Tailor::Completed() {
  isWorking = false;
  setCompleted(true);
  onEnd.invoke();
  QuestsController::AddQuestData(gameObject().name() + "Tailor", 1, false);
  Missions::checkObjective();
}

DW_REGISTER_COMPONENT(Tailor);

}  // namespace dw
