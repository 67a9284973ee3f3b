#include "platform/physics/BoxCollider.h"

#include <algorithm>

#include "platform/physics/BulletMath.h"

namespace dw {

void BoxCollider::reflect(TypeBuilder& t) { t.base<Collider>().field("size", &BoxCollider::size_); }

void BoxCollider::setSize(const glm::vec3& size) {
  if (size == size_) return;
  size_ = size;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const glm::vec3& scale) const {
  const glm::vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, glm::vec3(1e-4f));
  auto box = std::make_unique<btBoxShape>(toBt(half));
  // Bullet keeps the margin inside the box; thin boxes need a thinner one.
  const float thinnest = std::min({half.x, half.y, half.z});
  if (thinnest < box->getMargin() * 2) box->setMargin(thinnest * 0.5f);
  return box;
}

DW_REGISTER_COMPONENT(BoxCollider);

}  // namespace dw
