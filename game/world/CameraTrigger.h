#pragma once
// A world volume that holds the camera on a fixed spot while the character is inside.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class FollowCamera;

/// Points the main camera's follower at this volume, in a wide view, while the player is inside.
class CameraTrigger : public Component {
public:
  /// The wide view held on the volume.
  static constexpr glm::vec3 kHoldOffset{0.0f, 14.0f, 13.0f};

  /// The main camera's follower.
  Ref<FollowCamera> cam;

  /// Finds the main camera's follower unless the scene data set one.
  void start() override;
  /// Runs when a collider meets the volume; only the player's turn the camera.
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
