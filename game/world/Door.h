#pragma once
// An entrance that switches what is shown and the lighting each time the player walks through it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Light;

/// A trigger volume at an entrance, such as a dark mine's mouth.
class Door : public Component {
public:
  std::vector<Ref<GameObject>> disableObjects;
  std::vector<Ref<GameObject>> enableObjects;
  /// Directional light intensity inside.
  float intensity = 1;
  float ambientIntensity = 1;
  bool shadowsEnabled = true;
  /// The light of the object named "Directional Light", found at start.
  Ref<Light> directionalLight;
  /// Raised on every entry, not only the first.
  Event<> onFirstEnter;

  void start() override;
  /// Runs when a collider meets the volume; only the player switches anything.
  void onTriggerEnter(Collider& other) override;

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
