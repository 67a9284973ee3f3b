#include "platform/render/MeshLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "platform/graphics/Model.h"

namespace dw {

namespace {

// Hashes the raw bytes, so edited data gives another key and therefore a new upload.
template <class T>
size_t hashBytes(const std::vector<T>& v) {
  return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T)));
}

}  // namespace

GpuMesh::GpuMesh(const MeshData& data)
    : indexCount_(GLsizei(data.indices.size())), doubleSided_(data.doubleSided), faceted_(data.faceted), sections_(data.sections) {
  if (!data.vertices.empty()) min_ = max_ = data.vertices.front().position;
  for (const MeshVertex& v : data.vertices) {
    min_ = glm::min(min_, v.position);
    max_ = glm::max(max_, v.position);
  }
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vertices_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, normal));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, top));
  glEnableVertexAttribArray(13);
  glVertexAttribPointer(13, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, tint));
  glGenBuffers(1, &indices_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
               GL_STATIC_DRAW);

  // Instance attributes 3-12; their pointers are set at each draw.
  for (GLuint index = 3; index <= 12; ++index) {
    glEnableVertexAttribArray(index);
    glVertexAttribDivisor(index, 1);
  }
  glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
  glDeleteBuffers(1, &indices_);
  glDeleteBuffers(1, &vertices_);
  glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::drawInstances(GLuint instances, size_t first, size_t count, const MeshSection* part) const {
  if (count == 0 || indexCount_ == 0) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instances);
  // Pointing the attributes at this draw's range keeps to GL 3.3 (no base instance).
  const size_t base = first * sizeof(MeshInstance);
  auto attribute = [&](GLuint index, GLint components, size_t offset) {
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), (void*)(base + offset));
  };
  for (GLuint c = 0; c < 4; ++c) attribute(3 + c, 4, offsetof(MeshInstance, model) + c * sizeof(glm::vec4));
  attribute(7, 4, offsetof(MeshInstance, color));
  attribute(8, 4, offsetof(MeshInstance, secondColor));
  attribute(9, 3, offsetof(MeshInstance, normal0));
  attribute(10, 3, offsetof(MeshInstance, normal1));
  attribute(11, 3, offsetof(MeshInstance, normal2));
  attribute(12, 1, offsetof(MeshInstance, waveHeight));
  if (part)
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(part->indexCount), GL_UNSIGNED_INT,
                            (void*)(size_t(part->firstIndex) * sizeof(std::uint32_t)), GLsizei(count));
  else
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, GLsizei(count));
  glBindVertexArray(0);
}

// `build` runs only on a miss. If it throws, the slot stays null and the next call tries again.
GpuMesh* MeshLibrary::cached(const std::string& key, const std::function<MeshData()>& build) {
  auto& slot = meshes_[key];
  if (!slot) slot = std::make_unique<GpuMesh>(build());
  return slot.get();
}

GpuMesh* MeshLibrary::waterCells(const std::vector<bool>& keep) {
  std::string key = "water:";
  for (bool k : keep) key += k ? '1' : '0';
  return cached(key, [&] { return buildGrid(kWaterCells, keep); });
}

GpuMesh* MeshLibrary::meshFor(const MeshRenderer& r, int level) {
  level = hasDetailLevels(r.shape) ? std::clamp(level, 0, kDetailLevels - 1) : 0;
  switch (r.shape) {
    case MeshShape::Capsule: {
      // Millimetre steps: characters share a handful of sizes.
      const long radius = std::lround(r.capsuleRadius() * 1000), height = std::lround(r.capsuleHeight() * 1000);
      // Looked up by number: every capsule asks every frame, and a text key would be built each time.
      auto& slot = capsules_[{radius, height, level}];
      if (!slot) slot = std::make_unique<GpuMesh>(buildCapsule(float(radius) / 1000, float(height) / 1000, level));
      return slot.get();
    }
    case MeshShape::Heightfield:
      if (!r.dataError().empty()) return nullptr;
      return cached("heights:" + std::to_string(r.heightColumns) + ":" + std::to_string(r.heights.size()) + ":" +
                        std::to_string(hashBytes(r.heights)) + ":" + std::to_string(hashBytes(r.colors)),
                    [&] { return buildHeightfield(r.heights, r.heightColumns, r.colors); });
    case MeshShape::Triangles:
      if (!r.dataError().empty()) return nullptr;
      return cached("triangles:" + std::to_string(hashBytes(r.vertices)) + ":" + std::to_string(hashBytes(r.indices)) +
                        ":" + std::to_string(hashBytes(r.colors)),
                    [&] { return buildTriangles(r.vertices, r.indices, r.colors); });
    case MeshShape::Model:
      if (!r.dataError().empty()) return nullptr;
      return cached("model:" + r.model.path, [&] {
        return buildTriangles(r.model->vertices, r.model->indices, r.model->colors);
      });
    case MeshShape::Plane:
      if (r.waveHeight > 0) return cached("water", [] { return buildGrid(kWaterCells); });
      [[fallthrough]];
    default: {
      auto& slot = primitives_[size_t(r.shape)][size_t(level)];
      if (!slot) slot = std::make_unique<GpuMesh>(buildPrimitive(r.shape, level));
      return slot.get();
    }
  }
}

}  // namespace dw
