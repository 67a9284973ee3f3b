#pragma once
// Turns a world-space sprite or bar to face the way the camera looks.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Keeps its object facing the same way as the main camera.
class Billboard : public Component {
public:
  /// The main camera's object.
  Ref<GameObject> cam;

  /// Finds the main camera unless the scene data set one.
  void start() override;
  /// After all frame updates, so it sees the camera where it is drawn from.
  void lateUpdate() override;

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
