#pragma once
// A capsule-shaped collider: a cylinder with half-sphere caps along one local axis.

#include "platform/physics/Collider.h"

namespace dw {

/// A capsule around `center`: `height` is the full length including both caps, along the local axis
/// `direction` (0 = x, 1 = y, 2 = z). The axis's scale stretches the height, the larger of the other
/// two the radius.
class CapsuleCollider : public Collider {
public:
  float radius() const { return radius_; }
  void setRadius(float radius);
  float height() const { return height_; }
  void setHeight(float height);
  int direction() const { return direction_; }
  /// Out-of-range axes are refused (the capsule keeps its axis).
  void setDirection(int axis);

  /// Reports a direction from scene data that is not 0, 1 or 2, and uses y instead.
  void awake() override;

  static void reflect(TypeBuilder& t);

protected:
  std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;

private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace dw
