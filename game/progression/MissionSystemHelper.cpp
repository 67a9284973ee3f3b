/*
 * Turns two scene events into the state of a mission item. Both handlers set one shared flag and
 * then ask the chain to check; the flag must come first, or that check would still read the
 * objective as unfinished.
 */
#include "game/progression/MissionSystemHelper.h"

#include "game/progression/Missions.h"
#include "platform/core/GameObject.h"

namespace dw {

void MissionSystemHelper::onFirstStoneCollected(const InventoryEventResult& result) {
  if (!result.completed) return;
  isCompleted = true;
  Missions::checkObjective();
}

void MissionSystemHelper::onEscortFinished() {
  isCompleted = true;
  if (caravan) caravan->setActive(true);
  Missions::checkObjective();
}

bool MissionSystemHelper::completed(const MissionObjective&) const { return isCompleted; }

void MissionSystemHelper::reflect(TypeBuilder& t) {
  t.field("isCompleted", &MissionSystemHelper::isCompleted)
      .field("caravan", &MissionSystemHelper::caravan)
      .op("onFirstStoneCollected", &MissionSystemHelper::onFirstStoneCollected)
      .op("onEscortFinished", &MissionSystemHelper::onEscortFinished);
}

DW_REGISTER_COMPONENT(MissionSystemHelper);

}  // namespace dw
