#pragma once
// A place the player passes: it can become the respawn point and area, and it finishes objectives.

#include "game/progression/IMissionItem.h"
#include "game/progression/MissionObjective.h"
#include "game/world/BiomeManager.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// On an object with a trigger volume; answers the mission item contract only while the player enters.
class Checkpoint : public Component, public IMissionItem<MissionObjective> {
public:
  /// Feeds missions and quests only; never becomes the respawn point.
  bool justForQuest = false;
  /// The area the player is in after passing.
  BiomeManager::BiomeType type = BiomeManager::Island;
  /// True only while its own entry handling runs.
  bool isTriggering = false;

  /// Runs when a collider enters the volume; only the one tagged "Player" counts.
  void onTriggerEnter(Collider& other) override;
  bool completed(const MissionObjective& objective) const override;

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
