/*
 * Hands over from the boot scene by name when the component starts; an empty name is logged and
 * nothing loads.
 */
#include "sdk/core/BootSceneLoader.h"

#include "platform/core/Engine.h"
#include "platform/log/Log.h"

namespace kiln {

void BootSceneLoader::start() {
  if (nextScene.empty()) {
    dw::logError("BootSceneLoader on " + gameObject().path() + ": no next scene is set; staying in the boot scene.");
    return;
  }
  engine().loadScene(nextScene);
}

DW_REGISTER_COMPONENT(BootSceneLoader);

}  // namespace kiln
