#pragma once
// A cooking station: a dish takes a short working time, then the station waits before it can cook
// again. The wait is kept in the store as a wall-clock end, so it runs on while the game is closed.

#include <functional>
#include <string>
#include <vector>

#include "game/production/UpgradeLevelDependency.h"
#include "game/production/UpgradeLevelInventory.h"
#include "game/progression/IMissionItem.h"
#include "game/progression/MissionObjective.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/system/StoredDeadline.h"
#include "platform/ui/Sprite.h"

namespace dw {

class ObjectMenuCookItemUI;

/// A station that cooks one dish at a time, with a waiting time after each.
class Cooker : public Component, public IMissionItem<MissionObjective> {
public:
  /// Prefix of the waiting-time key.
  std::string uniqueId;
  AssetRef<Sprite> icon;
  std::string title;
  std::string dependentObjectiveId;
  std::vector<UpgradeLevelDependency> dependencies;
  /// The recipe of one dish.
  std::vector<UpgradeLevelInventory> resources;
  /// Raised when a dish is finished: its effect on the player is wired in the scene data.
  Event<> onCooked;
  Event<> onStart;
  int amount = 0;
  /// Physics seconds of one dish.
  float duration = 1;
  /// Whole seconds of waiting after a dish.
  int cooldownSeconds = 10;
  float workingProgress = 0;
  std::function<void()> onStartAction, onUpdateAction, onCompleteAction;
  /// The entry that shows the waiting countdown.
  Ref<ObjectMenuCookItemUI> connectedCookUI;
  /// The waiting countdown runs.
  bool isWaiting = false;

  /// Whole seconds of waiting left (rounded up), never negative and never above the wait's length,
  /// however the wall clock was moved. Kept under `uniqueId` + "remainingSeconds".
  int remainingSeconds() const;
  /// Starts a wait of `seconds` from now.
  void setRemainingSeconds(int seconds);
  bool isAvailable() const;
  /// A dish is on the fire.
  bool cooking() const { return isCooking; }
  /// Cooks one dish when the player can pay; a pending wait resumes instead. An order the player cannot
  /// pay ends at once through `onComplete`.
  void cook(ObjectMenuCookItemUI* entry, std::function<void()> onStart, std::function<void()> onUpdate,
            std::function<void()> onComplete);
  /// A dish has been finished since the application started.
  bool completed(const MissionObjective& objective) const override;

  /// Each physics step: advances the dish on the fire.
  void fixedUpdate() override;

  static void reflect(TypeBuilder& t);

private:
  StoredDeadline wait() const;
  void CookCompleted();
  /// Counts the wait down on the entry, second by second.
  Routine StartWaiting();
  bool isCompleted = false;
  bool isCooking = false;
  RoutineHandle waiting_;
};

}  // namespace dw
