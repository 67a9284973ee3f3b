#pragma once
// GPU copies of the meshes renderers draw, shared by every renderer with the same shape and data.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <GL/glcorearb.h>
#include <glm/glm.hpp>

#include "platform/render/PrimitiveMesh.h"

namespace dw {

/// Per-instance data of an instanced mesh draw; the attribute layout is fixed in GpuMesh.
struct MeshInstance {
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
  glm::vec4 secondColor{1.0f};
  /// Columns of the normal matrix.
  glm::vec3 normal0{1, 0, 0}, normal1{0, 1, 0}, normal2{0, 0, 1};
  /// Above 0 the vertices move in waves of this height (a water surface).
  float waveHeight = 0;
};

/// One uploaded mesh; its instances come from a buffer the caller fills once per frame.
class GpuMesh {
public:
  explicit GpuMesh(const MeshData& data);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  /// Draws `count` instances in one call, read from `instances` (an array buffer of MeshInstance)
  /// starting at `first`; with `part`, only that run of triangles (see sections()).
  void drawInstances(GLuint instances, size_t first, size_t count, const MeshSection* part = nullptr) const;
  /// Runs of triangles with their boxes, in index order; empty for meshes drawn whole.
  const std::vector<MeshSection>& sections() const { return sections_; }
  bool doubleSided() const { return doubleSided_; }
  size_t triangleCount() const { return size_t(indexCount_) / 3; }
  bool faceted() const { return faceted_; }
  /// The box in shape space that holds every vertex, for culling.
  const glm::vec3& boundsMin() const { return min_; }
  const glm::vec3& boundsMax() const { return max_; }

private:
  GLuint vao_ = 0, vertices_ = 0, indices_ = 0;
  GLsizei indexCount_ = 0;
  bool doubleSided_ = false, faceted_ = false;
  glm::vec3 min_{0.0f}, max_{0.0f};
  std::vector<MeshSection> sections_;
};

/// Meshes by what they are built from: primitives once each, capsules by dimensions, data meshes by
/// their contents.
class MeshLibrary {
public:
  /// The mesh a renderer draws at detail `level` (see PrimitiveMesh.h); null when it has nothing to draw.
  GpuMesh* meshFor(const MeshRenderer& renderer, int level = 0);
  /// Quads per side of a water tile (the renderer draws water in tiles of 25 units): fine enough
  /// for waves a few units long.
  static constexpr int kWaterCells = 12;
  /// A water tile's grid with only the quads `keep` marks (kWaterCells by kWaterCells, row by row).
  GpuMesh* waterCells(const std::vector<bool>& keep);

private:
  GpuMesh* cached(const std::string& key, const std::function<MeshData()>& build);
  std::array<std::array<std::unique_ptr<GpuMesh>, kDetailLevels>, 8> primitives_;
  std::map<std::string, std::unique_ptr<GpuMesh>> meshes_;
  /// Capsules by radius and height in millimetres, and detail level.
  std::map<std::tuple<long, long, int>, std::unique_ptr<GpuMesh>> capsules_;
};

}  // namespace dw
