#pragma once
// A static collider over a triangle mesh given in scene data.

#include <vector>

#include "platform/physics/Collider.h"

namespace dw {

/// Triangles as a vertex list and three vertex indices per triangle. In scene data:
///   {"vertices": [{"x": 0, "y": 0, "z": 0}, ...], "indices": [0, 1, 2, ...]}
struct TriangleMesh {
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;
  bool operator==(const TriangleMesh&) const = default;
};

/// Checks that the indices form whole triangles of existing vertices.
template <>
struct Codec<TriangleMesh> {
  static void read(const Json& j, TriangleMesh& mesh, LoadContext& ctx);
  static Json write(const TriangleMesh& mesh);
};

/// A triangle mesh (both faces solid) at `center`, for terrain and scenery. It never moves with a
/// Rigidbody; it hits what touches its surface, not what lies wholly inside it.
class MeshCollider : public Collider {
public:
  const TriangleMesh& mesh() const { return mesh_; }
  /// Indices that do not form whole triangles of existing vertices leave the collider empty.
  void setMesh(TriangleMesh mesh);

  static void reflect(TypeBuilder& t);

protected:
  std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
  bool canMoveWithBody() const override { return false; }

private:
  TriangleMesh mesh_;
};

}  // namespace dw
