#pragma once
// The quest counters: the whole game reports named counters here for the quest formulas.

#include <string>
#include <vector>

#include "game/inventory/InventoryItem.h"
#include "game/progression/QuestDataContainer.h"
#include "game/progression/Quests.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace dw {

/// Where the quest counters go. The scene's QuestsController is the engine's scene singleton of this
/// kind (SceneSingletons); without one, the engine's stand-in drops every report.
class QuestCounters {
public:
  virtual ~QuestCounters() = default;
  /// Adds `value` to the counter `key` when `add`, else sets the counter to `value`.
  virtual void report(const std::string& /*key*/, int /*value*/, bool /*add*/) {}
};

/// The scene's quest counters and the claimable badge of the quest button.
class QuestsController : public Component, public QuestCounters {
public:
  /// The button that opens the board; quests count add-mode reports only while it is active.
  Ref<GameObject> questButton;
  /// Every item type quests name as reward or show target.
  std::vector<AssetRef<InventoryItem>> inventoryItems;
  /// The number on the badge; the badge is its parent object, the button the badge's parent.
  Ref<Text> calloutText;
  /// The claimable count last shown.
  int prevCount = 0;

  /// The scene's controller, or null.
  static QuestsController* Instance();
  /// The working copy of the "Quests" asset of the current engine.
  static Quests& Data();
  /// The counter records of the current engine.
  static const AllQuestDataContainers& QuestData();
  /// The one entry point for counters: reaches the scene's controller, if there is one.
  static void AddQuestData(const std::string& key, int value, bool add);
  /// Writes "QuestDatas".
  static void SaveQuestDatas();

  /// Set mode replaces the first record named `key`; add mode, only while the quest button is active,
  /// adds to the own record of every quest available at this moment. Then saves and recounts.
  void report(const std::string& key, int value, bool add) override;
  /// Counts the claimable quests and shows the count on the badge.
  void CheckClaimableCount();
  /// Shakes the button when the count rose, then shows the count, or hides the badge at 0.
  void SetCallOut(int value);
  /// The first item type of `inventoryItems` named exactly `name`, or null.
  const InventoryItem* getInventoryItemByName(const std::string& name) const;
  /// The quest button's handler: opens the quest board.
  void OnClick();

  /// On first activation: becomes the scene's controller and switches on again what claimed quests
  /// unlocked (activation is not stored).
  void awake() override;
  void onDestroy() override;

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
