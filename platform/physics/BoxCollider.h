#pragma once
// A box-shaped collider.

#include "platform/physics/Collider.h"

namespace dw {

/// A box of `size` (local units) around `center`.
class BoxCollider : public Collider {
public:
  const glm::vec3& size() const { return size_; }
  void setSize(const glm::vec3& size);

  static void reflect(TypeBuilder& t);

protected:
  std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;

private:
  glm::vec3 size_{1.0f};
};

}  // namespace dw
