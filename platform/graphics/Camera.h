#pragma once
// A perspective camera looking along its object's forward (+z), up along the object's up.
// Screen points are in pixels from the bottom-left corner, x right and y up; a screen point's z is
// the distance in front of the camera along its forward.

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Engine;

/// A world-space ray: `direction` has unit length.
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0, 0, 1};
  glm::vec3 at(float distance) const { return origin + direction * distance; }
};

/// A camera's mapping from world points to screen points, with its matrices worked out once.
struct ScreenProjection {
  glm::mat4 view{1.0f}, projection{1.0f};
  glm::vec2 screenSize{1.0f};
  /// As Camera::worldToScreenPoint.
  glm::vec3 operator()(const glm::vec3& world) const;
};

/// What the renderer draws from; the one tagged "MainCamera" is the main camera.
class Camera : public Component {
public:
  /// Vertical field of view in degrees.
  float fieldOfView = 60;
  float nearClip = 0.3f;
  float farClip = 1000;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  /// Clear to the scene's sky colour instead of `backgroundColor`.
  bool useSkyColor = false;
  /// Lower depths draw first; a higher one draws over them.
  int depth = 0;

  static void reflect(TypeBuilder& t);

  /// The enabled camera on an active object tagged "MainCamera", else the first enabled camera; null
  /// when there is none.
  static Camera* main(Engine& engine);

  /// World to camera space (camera at the origin looking along +z).
  glm::mat4 viewMatrix() const;
  /// Camera space to clip space for a screen of this aspect (width / height); depth maps to [-1, 1].
  glm::mat4 projectionMatrix(float aspect) const;

  /// The pixel a world point lands on for a screen of this size; z is its distance in front of the
  /// camera (negative behind it).
  glm::vec3 worldToScreenPoint(const glm::vec3& world, const glm::vec2& screenSize) const;
  /// The same mapping for many points of one frame.
  ScreenProjection screenProjection(const glm::vec2& screenSize) const;
  /// The world point at a pixel and a distance `screen.z` in front of the camera.
  glm::vec3 screenToWorldPoint(const glm::vec3& screen, const glm::vec2& screenSize) const;
  /// The ray from the camera through a pixel.
  Ray screenPointToRay(const glm::vec2& screen, const glm::vec2& screenSize) const;
};

}  // namespace dw
