/*
 * Leaves formula evaluation to the current quest book, arguments passed on unchanged.
 */
#include "game/progression/Quests.h"

#include "game/progression/QuestBook.h"

namespace dw {

int Quests::GetIntResult(const std::string& formula, int questId) {
  return QuestBook::current().result(formula, questId);
}

}  // namespace dw
