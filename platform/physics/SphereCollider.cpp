/*
 * Builds a Bullet sphere from the reflected radius and calls shapeChanged when the setter alters
 * it.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>

#include "platform/physics/BulletMath.h"

namespace dw {

void SphereCollider::reflect(TypeBuilder& t) { t.base<Collider>().field("radius", &SphereCollider::radius_); }

void SphereCollider::setRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const glm::vec3& scale) const {
  const glm::vec3 s = glm::abs(scale);
  // Signs are dropped and a zero size is floored: radius 0.5 at scale (1, -3, 2) gives 1.5.
  return std::make_unique<btSphereShape>(std::max(std::abs(radius_) * std::max({s.x, s.y, s.z}), 1e-4f));
}

DW_REGISTER_COMPONENT(SphereCollider);

}  // namespace dw
