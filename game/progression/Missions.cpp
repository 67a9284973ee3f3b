#include "game/progression/Missions.h"

namespace dw {

std::function<void()> Missions::sink;

void Missions::checkObjective() {
  if (sink) sink();
}

}  // namespace dw
