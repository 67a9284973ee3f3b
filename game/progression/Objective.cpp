/*
 * Gives a marker its single target and removes it once the stored index is past it.
 */
#include "game/progression/Objective.h"

#include "platform/core/Engine.h"
#include "platform/store/Store.h"

namespace dw {

void Objective::awake() {
  cameraTargets = {workbench};
  // With 3 stored, index 2 goes and index 3 stays.
  if (objectiveIndex < engine().store().getInt("currentObjectiveIndex", 0)) engine().destroy(this);
}

void Objective::reflect(TypeBuilder& t) {
  t.field("objectiveIndex", &Objective::objectiveIndex).field("workbench", &Objective::workbench);
}

DW_REGISTER_COMPONENT(Objective);

}  // namespace dw
