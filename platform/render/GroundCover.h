#pragma once
// The opaque ground of a frame, for finding what lies under it: seen from above, a surface below
// the ground never shows, so the renderer need not spend pixels on it (the sea under the island).

#include <vector>

#include <glm/glm.hpp>

namespace dw {

class GpuMesh;
class MeshRenderer;

/// The frame's opaque heightfields laid flat in the world, gathered each frame before drawing.
class GroundCover {
public:
  /// Starts gathering this frame's ground pieces.
  void begin();
  /// One drawn opaque heightfield with its mesh and world matrix; pieces turned or tilted are left out.
  void add(const MeshRenderer& ground, const GpuMesh* mesh, const glm::mat4& model);
  /// Ends the gathering; true when the pieces differ from the frame before's, so that answers kept
  /// from earlier frames no longer hold.
  bool end();
  /// Whether the ground stands above `height` at every point of the box from `lo` to `hi` in world
  /// x and z, so that nothing at or below `height` there can be seen from a camera above the ground.
  bool covers(glm::vec2 lo, glm::vec2 hi, float height) const;
  /// The top of the highest piece: a camera under it might look under the ground's edge.
  float highest() const { return highest_; }

private:
  struct Piece {
    const GpuMesh* mesh;
    glm::mat4 model;
    /// The world box the piece spans in x and z, and the width of a sample's cell along each.
    glm::vec2 lo, hi, cell;
    int columns, rows;
    /// World heights, row by row.
    std::vector<float> heights;
  };
  struct Seen {
    const MeshRenderer* renderer;
    const GpuMesh* mesh;
    glm::mat4 model;
  };
  std::vector<Piece> pieces_;
  std::vector<Seen> seen_;
  /// Two pieces sharing ground: a box could then be counted as covered twice over with a gap left.
  bool overlapping_ = false;
  float highest_ = 0;
};

}  // namespace dw
