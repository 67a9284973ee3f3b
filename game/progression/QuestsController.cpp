#include "game/progression/QuestsController.h"

#include "platform/core/SceneSingletons.h"

namespace dw {

void QuestsController::AddQuestData(const std::string& key, int value, bool add) {
  sceneSingleton<QuestCounters>().AddQuestData(key, value, add);
}

}  // namespace dw
