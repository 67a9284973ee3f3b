#pragma once
// The first scene's hand-over: once the boot scene (with the SDK core) is up, load the game scene.

#include <string>

#include "platform/core/TypeRegistry.h"

namespace kiln {

/// Loads `nextScene` at its start; persistent objects of the boot scene survive the change.
class BootSceneLoader : public dw::Component {
public:
  std::string nextScene = "sandbox";

  void start() override;

  static void reflect(dw::TypeBuilder& t) { t.field("nextScene", &BootSceneLoader::nextScene); }
};

}  // namespace kiln
