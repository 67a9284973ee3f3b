/*
 * Converts between world positions and screen pixels, and picks which camera counts as the main
 * one. World to screen runs through the view matrix, the projection matrix and a divide by w, held
 * together in a ScreenProjection. The way back skips the projection matrix and rebuilds the
 * camera-space point from the field of view and aspect.
 */
#include "platform/graphics/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace dw {

void Camera::reflect(TypeBuilder& t) {
  t.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("useSkyColor", &Camera::useSkyColor)
      .field("depth", &Camera::depth);
}

Camera* Camera::main(Engine& engine) {
  Camera* first = nullptr;
  for (Camera* c : engine.findObjectsOfType<Camera>()) {
    if (!c->enabled()) continue;
    // A tagged camera wins even when an untagged one came earlier, so the first match is only
    // remembered.
    if (c->gameObject().compareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

glm::mat4 Camera::viewMatrix() const {
  // Position and rotation only: a scaled camera object must not distort the view.
  const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world, const glm::vec2& screenSize) const {
  return screenProjection(screenSize)(world);
}

ScreenProjection Camera::screenProjection(const glm::vec2& screenSize) const {
  // The matrices are held by value: make a new projection after the camera moves or its lens
  // changes. The height must not be zero.
  return {viewMatrix(), projectionMatrix(screenSize.x / screenSize.y), screenSize};
}

glm::vec3 ScreenProjection::operator()(const glm::vec3& world) const {
  const glm::vec4 view = this->view * glm::vec4(world, 1.0f);
  const glm::vec4 clip = projection * view;
  // A point at the camera's own depth has no pixel; keep it finite.
  const float w = std::abs(clip.w) < 1e-6f ? 1e-6f : clip.w;
  const glm::vec2 ndc = glm::vec2(clip) / w;
  // z is camera-space distance, not clip depth, so screenToWorldPoint can take the result back.
  return {(ndc.x + 1.0f) * 0.5f * screenSize.x, (ndc.y + 1.0f) * 0.5f * screenSize.y, view.z};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen, const glm::vec2& screenSize) const {
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  const float aspect = screenSize.x / screenSize.y;
  const glm::vec2 ndc = glm::vec2(screen) / screenSize * 2.0f - 1.0f;
  // With a 60 degree field of view on 800x600, pixel (800, 300) at z 10 has ndc (1, 0), giving x =
  // 0.577 * 1.333 * 10, about 7.7, and y = 0.
  const glm::vec3 view(ndc.x * tanHalf * aspect * screen.z, ndc.y * tanHalf * screen.z, screen.z);
  return glm::vec3(glm::inverse(viewMatrix()) * glm::vec4(view, 1.0f));
}

Ray Camera::screenPointToRay(const glm::vec2& screen, const glm::vec2& screenSize) const {
  const glm::vec3 origin = transform().position();
  // Any positive distance gives the same direction; zero would leave nothing to normalize.
  const glm::vec3 through = screenToWorldPoint(glm::vec3(screen, 1.0f), screenSize);
  return {origin, glm::normalize(through - origin)};
}

DW_REGISTER_COMPONENT(Camera);

}  // namespace dw
