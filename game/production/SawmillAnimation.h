#pragma once
// The sawmill at work: the blade turns and logs slide through it while its station crafts.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Crafter;

/// Decorative loop of a sawmill, started and stopped by its station's events.
class SawmillAnimation : public Component {
public:
  Ref<GameObject> saw;
  Ref<GameObject> log;
  Ref<GameObject> sparks;
  /// Degrees the blade turns about its own axes each frame.
  glm::vec3 sawRotateSpeed{0.0f};

  /// When first active: a loop that was running goes on.
  void start() override;
  /// Each frame while working: turns the blade by a fixed amount.
  void update() override;
  /// Deactivation stops the loop's routine; a later start begins a fresh pass.
  void onDisable() override { looping_ = false; }
  /// Wired to the station's `onStart`: starts the loop if the sawmill is active.
  void onCraftStart(Crafter& crafter);
  /// Wired to the station's `onComplete`: the loop ends after its current pass.
  void onCraftCompleted(Crafter& crafter);

  bool active() const { return isActive; }

  static void reflect(TypeBuilder& t);

private:
  /// One pass: the log grows in, slides through the blade with sparks, shrinks away; again while working.
  Routine Animate();
  bool isActive = false;
  bool looping_ = false;
};

}  // namespace dw
