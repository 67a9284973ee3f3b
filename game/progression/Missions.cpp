/*
 * Forwards static calls to the chain and display registered with the current engine; both lookups
 * give null without a running engine.
 */
#include "game/progression/Missions.h"

#include "game/progression/MissionSystem.h"
#include "game/progression/MissionSystemUI.h"
#include "platform/core/SceneSingletons.h"

namespace dw {

void Missions::checkObjective() { sceneSingleton<MissionChain>().checkObjective(); }

namespace {
template <class Kind>
Kind* live() {
  Engine* engine = Engine::current();
  return engine ? engine->service<SceneSingletons>().find<Kind>() : nullptr;
}
}  // namespace

// Also null when the registered chain is not a `MissionSystem`.
MissionSystem* Missions::instance() { return dynamic_cast<MissionSystem*>(live<MissionChain>()); }

MissionSystemUI* Missions::instanceUI() { return live<MissionSystemUI>(); }

}  // namespace dw
