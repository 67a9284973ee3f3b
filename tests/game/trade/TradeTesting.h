#pragma once
// Shared set-up of the trade tests.

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "sdk/core/KilnCore.h"
#include "support/HeadlessWorld.h"

namespace dw::testing {

/// Starts a core with no modules whose managers are `Managers` (test components implementing the
/// manager interfaces), which it finds beside it on its object; it outlives scene loads.
template <class... Managers>
void startCore(HeadlessWorld& world) {
  GameObject& core = world.scene().createObject("KilnCore");
  core.setActive(false);
  (core.addComponent<Managers>(), ...);
  core.addComponent<kiln::KilnCore>()->_initializerFolder = "Test/NoModules";
  core.setActive(true);
}

}  // namespace dw::testing
