/*
 * Reads, checks and writes triangle meshes and builds Bullet's triangle shape from them. Scene
 * data and setMesh go through the same check, but a bad mesh fails the load in the first case and
 * is logged and replaced by an empty one in the second.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/BulletMath.h"

namespace dw {

namespace {

/// Why the indices do not describe triangles of the vertices, or "".
std::string meshProblem(const TriangleMesh& mesh) {
  // An empty mesh passes, as 0 is a multiple of 3; 7 indices leave 1 over and fail.
  if (mesh.indices.size() % 3 != 0)
    return std::to_string(mesh.indices.size()) + " indices do not make whole triangles";
  for (size_t i = 0; i < mesh.indices.size(); ++i)
    if (mesh.indices[i] < 0 || size_t(mesh.indices[i]) >= mesh.vertices.size())
      return "indices[" + std::to_string(i) + "]: vertex " + std::to_string(mesh.indices[i]) +
             " does not exist (" + std::to_string(mesh.vertices.size()) + " vertices)";
  return "";
}

/// The vertex and index arrays Bullet's mesh shape reads, owned next to it.
struct MeshArrays {
  // Works on copies, so the shape does not depend on the collider's mesh_ staying unchanged.
  // Bullet keeps the raw pointers taken below, so neither vector may be resized afterwards.
  MeshArrays(const TriangleMesh& mesh, const glm::vec3& scale) : indices(mesh.indices) {
    vertices.reserve(mesh.vertices.size() * 3);
    // The scale is baked into the vertices: (1, 2, 3) at scale (2, 1, 1) is stored as 2, 2, 3.
    for (const glm::vec3& v : mesh.vertices)
      for (int k = 0; k < 3; ++k) vertices.push_back(v[k] * scale[k]);
    btIndexedMesh part;
    part.m_numTriangles = int(indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = int(mesh.vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    array.addIndexedMesh(part, PHY_INTEGER);
  }
  std::vector<float> vertices;
  std::vector<int> indices;
  btTriangleIndexVertexArray array;
};

/// A mesh shape that owns its arrays (the base holding them is built first).
class OwnedMeshShape : private MeshArrays, public btBvhTriangleMeshShape {
public:
  // The second base builds its tree from the arrays in its constructor, so they must be complete
  // by then.
  OwnedMeshShape(const TriangleMesh& mesh, const glm::vec3& scale)
      : MeshArrays(mesh, scale), btBvhTriangleMeshShape(&array, true) {}
};

}  // namespace

void Codec<TriangleMesh>::read(const Json& j, TriangleMesh& mesh, LoadContext& ctx) {
  if (!j.is_object()) failExpected(ctx, "a mesh object with vertices and indices", j);
  mesh = {};
  for (auto& [key, value] : j.items()) {
    LoadContext::Scope at(ctx, key);
    if (key == "vertices") Codec<std::vector<glm::vec3>>::read(value, mesh.vertices, ctx);
    else if (key == "indices") Codec<std::vector<int>>::read(value, mesh.indices, ctx);
    else ctx.fail("unknown mesh member (expected vertices, indices)");
  }
  // Checked only after the loop, because the members may come in either order and indices mean
  // nothing without the vertices.
  if (std::string problem = meshProblem(mesh); !problem.empty()) ctx.fail(problem);
}

Json Codec<TriangleMesh>::write(const TriangleMesh& mesh) {
  return Json{{"vertices", Codec<std::vector<glm::vec3>>::write(mesh.vertices)},
              {"indices", Codec<std::vector<int>>::write(mesh.indices)}};
}

void MeshCollider::reflect(TypeBuilder& t) { t.base<Collider>().field("mesh", &MeshCollider::mesh_); }

void MeshCollider::setMesh(TriangleMesh mesh) {
  if (std::string problem = meshProblem(mesh); !problem.empty()) {
    logError("MeshCollider on '" + gameObject().path() + "': " + problem + "; the collider is left empty");
    mesh = {};
  }
  mesh_ = std::move(mesh);
  shapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const glm::vec3& scale) const {
  // Vertices without indices count as empty too; Bullet's tree is not built over zero triangles.
  if (mesh_.indices.empty()) return std::make_unique<btEmptyShape>();
  return std::make_unique<OwnedMeshShape>(mesh_, scale);
}

DW_REGISTER_COMPONENT(MeshCollider);

}  // namespace dw
