#include "game/progression/Missions.h"

#include "platform/core/SceneSingletons.h"

namespace dw {

void Missions::checkObjective() { sceneSingleton<MissionChain>().checkObjective(); }

}  // namespace dw
