#pragma once
// The quest data asset ("Quests") and the evaluation of progress formulas.

#include <string>
#include <vector>

#include "game/progression/QuestDefiniton.h"
#include "platform/assets/Resources.h"

namespace dw {

/// The quests in board order.
struct QuestsContainer {
  std::vector<QuestDefiniton> List;

  static void reflect(TypeBuilder& t) { t.field("List", &QuestsContainer::List); }
};

/// The quest data asset, loaded by resource path "Quests".
struct Quests : Asset {
  QuestsContainer questsContainer;

  /// The value of `formula` for quest `questId`: every counter record the quest sees (global ones and
  /// its own, in record order) replaced by its value as plain text, the rest read as numbers with
  /// unknown names worth 0, truncated to int (division by zero -2147483648, 0/0 0, bounds clamped).
  /// A text that does not parse yields 0 and a log line. An empty formula is 0.
  static int GetIntResult(const std::string& formula, int questId);

  static void reflect(TypeBuilder& t) { t.field("questsContainer", &Quests::questsContainer); }
};

}  // namespace dw
