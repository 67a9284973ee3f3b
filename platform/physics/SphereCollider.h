#pragma once
// A sphere-shaped collider.

#include "platform/physics/Collider.h"

namespace dw {

/// A sphere of `radius` around `center`; the largest axis of the transform's scale applies.
class SphereCollider : public Collider {
public:
  float radius() const { return radius_; }
  void setRadius(float radius);

  static void reflect(TypeBuilder& t);

protected:
  std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;

private:
  float radius_ = 0.5f;
};

}  // namespace dw
