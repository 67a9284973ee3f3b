#include "game/progression/QuestsController.h"

namespace dw {

QuestsController::Sink QuestsController::sink;

void QuestsController::AddQuestData(const std::string& key, int value, bool add) {
  if (sink) sink(key, value, add);
}

}  // namespace dw
