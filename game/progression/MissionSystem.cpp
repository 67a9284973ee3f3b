#include "game/progression/MissionSystem.h"

#include <algorithm>
#include <string>

#include "game/feedback/AudioManager.h"
#include "game/production/Building.h"
#include "game/production/ObjectMenuUtil.h"
#include "game/progression/MissionSystemUI.h"
#include "game/world/FollowCamera.h"
#include "game/world/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneSingletons.h"
#include "platform/haptics/Haptics.h"
#include "platform/log/Log.h"
#include "sdk/core/KilnCore.h"

namespace dw {

namespace {
/// Sound effect of a completed objective.
constexpr int kCompletedSound = 3;
}  // namespace

void MissionSystem::awake() {
  engine().service<SceneSingletons>().set<MissionChain>(*this);
  missionSystemUI = getComponent<MissionSystemUI>();
  Store& store = engine().store();
  for (MissionObjective& objective : objectives) {
    if (!objective.isCompleted(store)) continue;
    // No camera here: these were completed earlier, and only what they activate has to be
    // restored.
    reveal(objective, false);
    ++missionCounter_;
  }
  // Erased after the loop, because removing elements while walking the vector would invalidate the
  // walk.
  std::erase_if(objectives, [&](const MissionObjective& o) { return o.isCompleted(store); });
  if (objectives.empty()) {
    logWarning("Awake HideMissionUI");
    if (missionSystemUI) missionSystemUI->HideMissionUI();
    return;
  }
  reveal(objectives.front(), true);
}


void MissionSystem::reveal(MissionObjective& objective, bool showWithCamera) {
  if (objective.relatedObject && objective.activateRelatedObject) {
    objective.relatedObject->setActive(true);
    if (showWithCamera) FollowCamera::ShowPOI({objective.relatedObject});
  }
  if (objective.objectToEnable) objective.objectToEnable->setActive(true);
}

void MissionSystem::start() { startRoutine(showTitleWhenPlayable()); }

Routine MissionSystem::showTitleWhenPlayable() {
  MissionSystemUI* ui = missionSystemUI.get();
  if (ui && ui->arrow) ui->arrow->setActive(false);
  player_ = engine().findObjectOfType<Player>();
  // Captures only this component, which owns the routine.
  co_await waitUntil([this] { return !player_ || player_->userInteractionEnabled; });
  // Read again through the handle, as the display may have been destroyed during the wait. The
  // objective is also asked for only now, since the chain may have moved on or ended.
  ui = missionSystemUI.get();
  if (ui && ui->arrow) ui->arrow->setActive(true);
  if (ui && currentObjective()) ui->ShowPanel(currentObjective()->title, 0.0f, 0.3f);
}

MissionObjective* MissionSystem::currentObjective() { return objectives.empty() ? nullptr : &objectives.front(); }

// The pointer leads into the vector, so it must not be kept across a completed check, which erases
// the front and shifts the rest.
MissionObjective* MissionSystem::objectiveAbout(const GameObject& related) {
  const auto it = std::find_if(objectives.begin(), objectives.end(),
                               [&](const MissionObjective& o) { return o.relatedObject.get() == &related; });
  return it == objectives.end() ? nullptr : &*it;
}

void MissionSystem::checkObjective() {
  if (objectives.empty()) {
    if (missionSystemUI) missionSystemUI->HideMissionUI();
    return;
  }
  if (!objectives.front().check(engine())) return;

  if (missionSystemUI) missionSystemUI->ShowAchievementEffect();
  if (AudioManager::instance) AudioManager::instance->PlaySFX(kCompletedSound);
  engine().service<Haptics>().play(HapticPattern::Success);

  objectives.erase(objectives.begin());
  ++missionCounter_;
  if (missionCounter_ <= kReportedObjectives)
    kiln::KilnCore::AnalyticsManager().LogEvent("ObjectiveCompleteCount_" + std::to_string(missionCounter_));

  if (MissionObjective* next = currentObjective()) {
    reveal(*next, true);
    if (missionSystemUI) missionSystemUI->setTitle(next->title, true);
    // Signs and menu entries that belong to the new objective appear.
    for (Building* building : engine().findObjectsOfType<Building>(true)) building->showIndicator();
    ObjectMenuUtil::syncAll();
  } else if (missionSystemUI) {
    missionSystemUI->HideMissionUI();
  }
}

void MissionSystem::reflect(TypeBuilder& t) {
  t.field("objectives", &MissionSystem::objectives).op("checkObjective", &MissionSystem::checkObjective);
}

DW_REGISTER_COMPONENT(MissionSystem);

}  // namespace dw
