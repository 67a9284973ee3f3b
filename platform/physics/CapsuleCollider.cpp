/*
 * Builds a Bullet capsule from a radius, a full height and a local axis, all adjusted for the
 * world scale. Setters skip unchanged values and otherwise call shapeChanged, so that the shape is
 * rebuilt before the world next uses it.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/BulletMath.h"

namespace dw {

void CapsuleCollider::reflect(TypeBuilder& t) {
  t.base<Collider>()
      .field("radius", &CapsuleCollider::radius_)
      .field("height", &CapsuleCollider::height_)
      .field("direction", &CapsuleCollider::direction_);
}

// Scene data fills the field directly, without the range check in setDirection, so the value is
// checked here.
void CapsuleCollider::awake() {
  if (direction_ >= 0 && direction_ <= 2) return;
  logError("CapsuleCollider on '" + gameObject().path() + "': direction " + std::to_string(direction_) +
           " is not 0, 1 or 2 (x, y, z); using 1 (y)");
  direction_ = 1;
}

void CapsuleCollider::setRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
  if (height == height_) return;
  height_ = height;
  shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
  if (axis < 0 || axis > 2 || axis == direction_) return;
  direction_ = axis;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const glm::vec3& scale) const {
  const glm::vec3 s = glm::abs(scale);
  // Repeats the fallback to y so that the scale is not indexed out of range if awake has not
  // corrected the field.
  const int axis = direction_ >= 0 && direction_ <= 2 ? direction_ : 1;
  const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  // With radius 0.5, height 2, axis y and scale (1, 3, 2), the radius is 1 and the cylinder 6 - 2
  // = 4. A height below two radii leaves a cylinder of 0, which is a sphere.
  const float radius = std::max(std::abs(radius_) * across, 1e-4f);
  // Bullet's height is the cylinder between the caps.
  const float cylinder = std::max(std::abs(height_) * s[axis] - 2 * radius, 0.0f);
  switch (axis) {
    case 0: return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case 2: return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    default: return std::make_unique<btCapsuleShape>(radius, cylinder);
  }
}

DW_REGISTER_COMPONENT(CapsuleCollider);

}  // namespace dw
