/*
 * Turns the player's entry into a trigger volume into a stored position and area type, then into
 * mission and quest progress. Passing is not remembered here: completed() answers from a flag that
 * is up only while onTriggerEnter runs.
 */
#include "game/world/Checkpoint.h"

#include "game/progression/Missions.h"
#include "game/progression/QuestsController.h"
#include "platform/core/Codec.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/store/Store.h"

namespace dw {

void Checkpoint::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  if (!justForQuest) {
    Store& store = engine().store();
    store.setString("PlayerPosition", toJsonText(transform().position()));
    store.setInt("CheckpointType", int(type));
  }
  // Must be up before checkObjective(), so that a completed() call made during that check gets
  // true.
  isTriggering = true;
  Missions::checkObjective();
  QuestsController::AddQuestData(gameObject().name() + "Checkpoint", 1, true);
  isTriggering = false;
}

bool Checkpoint::completed(const MissionObjective&) const { return isTriggering; }

void Checkpoint::reflect(TypeBuilder& t) {
  t.field("justForQuest", &Checkpoint::justForQuest)
      .field("type", &Checkpoint::type)
      .field("isTriggering", &Checkpoint::isTriggering);
}

DW_REGISTER_COMPONENT(Checkpoint);

}  // namespace dw
