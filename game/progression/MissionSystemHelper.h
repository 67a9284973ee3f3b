#pragma once
// The mission item of objectives that finish on a scene event rather than on a state.

#include "game/inventory/InventoryEventResult.h"
#include "game/progression/IMissionItem.h"
#include "game/progression/MissionObjective.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Done once the scene event it is wired to has happened in this run (not stored).
class MissionSystemHelper : public Component, public IMissionItem<MissionObjective> {
public:
  bool isCompleted = false;
  /// Activated when the escort finishes.
  Ref<GameObject> caravan;

  /// Wired to an inventory's transfer event: a completed transfer finishes the objective.
  void onFirstStoneCollected(const InventoryEventResult& result);
  /// Wired to the end of the escort: finishes the objective and brings the caravan in.
  void onEscortFinished();
  bool completed(const MissionObjective& objective) const override;

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
