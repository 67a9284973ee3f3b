#pragma once
// A tailoring station: makes one piece of clothing, once and for all.

#include <functional>
#include <string>
#include <vector>

#include "game/production/UpgradeLevelDependency.h"
#include "game/production/UpgradeLevelInventory.h"
#include "game/progression/IMissionItem.h"
#include "game/progression/MissionObjective.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Sprite.h"

namespace dw {

/// A station whose single job dresses the player in the next clothes level (wired to `onEnd`).
class Tailor : public Component, public IMissionItem<MissionObjective> {
public:
  /// Prefix of the completion key.
  std::string uniqueId;
  AssetRef<Sprite> icon;
  std::string title;
  /// What the clothing does, shown on the entry.
  std::string effect;
  std::string dependentObjectiveId;
  std::vector<UpgradeLevelDependency> dependencies;
  std::vector<UpgradeLevelInventory> resources;
  /// Raised when the clothing is finished, and again at every start afterwards.
  Event<> onEnd;
  /// Physics seconds of the job.
  float duration = 1;
  float workingProgress = 0;
  std::function<void()> onStartAction, onUpdateAction, onCompleteAction;

  /// Finished for good: the int 1 under `uniqueId` + "_isCompleted".
  bool isCompleted() const;
  void setCompleted(bool done);
  bool isAvailable() const;
  bool working() const { return isWorking; }
  /// Makes the clothing when the player can pay; otherwise ends at once through `onComplete`.
  void cook(std::function<void()> onStart, std::function<void()> onUpdate, std::function<void()> onComplete);
  bool completed(const MissionObjective& objective) const override;

  /// When first active: finished clothing is put on again.
  void start() override;
  /// Each physics step: advances the job.
  void fixedUpdate() override;

  static void reflect(TypeBuilder& t);

private:
  void Completed();
  bool isWorking = false;
};

}  // namespace dw
