#pragma once
// A levelled upgrade: buildings, the player's tools and research stations carry one. Level 0 is
// present but not owned; the record at position n - 1 of `levels` is the step from level n to n + 1.

#include <string>
#include <vector>

#include "game/production/UpgradeLevelDefinition.h"
#include "game/progression/IMissionItem.h"
#include "game/progression/MissionObjective.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Sprite.h"

namespace dw {

/// A level number with one record per purchasable step; the level is kept in the store.
class UpgradeSystem : public Component, public IMissionItem<MissionObjective> {
public:
  /// Store key of `currentLevel`.
  std::string uniqueId;
  std::string title;
  std::string message;
  /// Shown by the work menu's entry and panel.
  AssetRef<Sprite> icon;
  /// -1 never initialised; 0 present but not owned; 1 first owned; count of `levels` + 1 the highest.
  int currentLevel = -1;
  /// Raised at the end of a successful purchase; the new level is already stored.
  Event<UpgradeSystem&> onUpgrade;
  /// Raised by the work menu when the bought step's working time has run out.
  Event<UpgradeSystem&> onUpgradeComplete;
  std::vector<UpgradeLevelDefinition> levels;

  /// On the first frame: takes the stored level.
  void start() override;

  /// Takes the level stored under `uniqueId`, if any; otherwise keeps the one in memory.
  void load();
  /// Stores the level, sets the "<object name>Build" quest counter to it, runs the mission check.
  void save();

  /// The record of the next step after a reload; none at level 0 or below and at the highest level.
  const UpgradeLevelDefinition* currentLevelDef();
  /// The next step exists and its upgrade and store-key dependencies are met (after a reload).
  bool isAvailable();
  /// The next step exists and the player holds its price (after a reload).
  bool hasEnoughResources();
  /// Buys the next step when available and affordable: raises and saves the level, takes the price,
  /// switches on and tours the unlocked objects, then raises `onUpgrade`.
  bool buyWithInventory();

  /// The level in memory has reached the objective's level.
  bool completed(const MissionObjective& objective) const override;

  static void reflect(TypeBuilder& t);

private:
  /// The next step's record for the level in memory, or null.
  const UpgradeLevelDefinition* nextStep() const;
};

}  // namespace dw
