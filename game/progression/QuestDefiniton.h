#pragma once
// One quest of the board: its goal, reward and the formula that measures its progress.

#include <string>
#include <vector>

#include "game/progression/QuestState.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// A quest as written in the "Quests" asset, with its state derived from the store and the counters.
struct QuestDefiniton {
  /// Part of the store keys and analytics ids of the quest; stable across versions.
  int id = 0;
  std::string title;
  /// Name of the reward item type (QuestsController::getInventoryItemByName).
  std::string reward;
  int rewardAmount = 0;
  /// Progress over counter names; an empty formula is progress 0.
  std::string formula;
  int goal = 0;
  /// Comma-separated item or object names the board's show button guides to; empty: no button.
  std::string showTarget;
  /// Comma-separated names of scene objects switched on once the quest is claimed.
  std::string unlockObjectsList;
  bool showProgressBar = true;
  /// Quests that must be claimed first; ids no quest has are ignored.
  std::vector<int> dependencies;
  /// Run-time flag: the quest's guidance objective is in the mission chain.
  bool isStarted = false;

  /// The formula's value over the counters this quest sees.
  int progress() const;
  /// Whether "Quest_<id>_Claimed" holds 1.
  bool isClaimed() const;
  /// Claiming first switches on the unlock objects, then stores 1; unclaiming stores 0.
  void setClaimed(bool claimed) const;
  /// Completed when claimed; unavailable while a dependency is unclaimed; then by progress and goal.
  QuestState GetState() const;
  /// Listed on the board: available or claimable.
  bool IsVisible() const;
  /// Switches on, for each name of `unlockObjectsList` split at commas (blanks kept), the first object
  /// with components, active or not and not being destroyed, of that exact name; names matching
  /// nothing are skipped.
  void unlockObjects() const;

  /// The store key of the claim flag.
  const std::string& claimedKey() const;

  static void reflect(TypeBuilder& t) {
    t.field("id", &QuestDefiniton::id)
        .field("title", &QuestDefiniton::title)
        .field("reward", &QuestDefiniton::reward)
        .field("rewardAmount", &QuestDefiniton::rewardAmount)
        .field("formula", &QuestDefiniton::formula)
        .field("goal", &QuestDefiniton::goal)
        .field("showTarget", &QuestDefiniton::showTarget)
        .field("unlockObjectsList", &QuestDefiniton::unlockObjectsList)
        .field("showProgressBar", &QuestDefiniton::showProgressBar)
        .field("dependencies", &QuestDefiniton::dependencies)
        .field("isStarted", &QuestDefiniton::isStarted);
  }

private:
  mutable std::string claimedKey_;
  mutable int claimedKeyId_ = 0;
};

}  // namespace dw
