#pragma once
// Triangle meshes for the shapes a MeshRenderer draws, in shape space (see MeshRenderer.h).
// Triangles wind so that cross(b - a, c - a) points out of the shape.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/graphics/MeshRenderer.h"

namespace dw {

/// One vertex: `top` is 1 where the second colour applies, 0 elsewhere; `tint` multiplies the colour.
struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0, 1, 0};
  float top = 0;
  glm::vec3 tint{1.0f};
};

/// A run of a mesh's triangles (indices `firstIndex` on, `indexCount` of them) and the box that holds
/// them, so that a large mesh seen in part can be drawn in part.
struct MeshSection {
  std::uint32_t firstIndex = 0, indexCount = 0;
  glm::vec3 min{0.0f}, max{0.0f};
};

/// A mesh ready for upload.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  /// Drawn from both sides (data meshes, whose winding nobody promised).
  bool doubleSided = false;
  /// Drawn one colour per triangle (its last corner's), for ground that should read low-poly while
  /// sharing its vertices.
  bool faceted = false;
  /// Runs that together hold every triangle in index order, for meshes large enough to be partly out
  /// of view (heightfields: a few rows each); none for the rest.
  std::vector<MeshSection> sections;
};

/// Round shapes come in levels of detail, 0 the finest; the others are for shapes seen small.
constexpr int kDetailLevels = 3;
/// The level to draw a round shape at whose bounding sphere covers `pixelRadius` pixels on screen.
int detailLevelFor(float pixelRadius);
/// Whether `shape` has coarser levels than 0.
constexpr bool hasDetailLevels(MeshShape shape) {
  return shape == MeshShape::Sphere || shape == MeshShape::Cylinder || shape == MeshShape::Cone ||
         shape == MeshShape::Capsule;
}

/// Box, sphere, cylinder, cone or plane at unit size; `size` is applied by the shape matrix.
MeshData buildPrimitive(MeshShape shape, int level = 0);
/// A capsule along y with its real dimensions, since its caps must not be scaled.
MeshData buildCapsule(float radius, float height, int level = 0);
/// `heights` row by row, `columns` samples per row, over [-0.5, 0.5] in x/z; `tints` (one per
/// height, or none) colour the samples.
MeshData buildHeightfield(const std::vector<float>& heights, int columns, const std::vector<Color>& tints = {});
/// Flat-shaded triangles from data, three indices each; `tints` (one per vertex, or none) colour them.
MeshData buildTriangles(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices,
                        const std::vector<Color>& tints = {});
/// The square [-0.5, 0.5] in x/z at y = 0 facing +y, split into `cells` by `cells` quads so that a
/// surface moved per vertex (waves) has vertices to move; with `keep` (one flag per quad, row by
/// row from -z), only the quads it marks.
MeshData buildGrid(int cells, const std::vector<bool>& keep = {});

}  // namespace dw
