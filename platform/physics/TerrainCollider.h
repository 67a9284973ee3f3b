#pragma once
// A static heightfield collider: a grid of heights with square cells.

#include <vector>

#include "platform/assets/Heightmap.h"
#include "platform/physics/Collider.h"

namespace dw {

/// Heights of a grid, row by row: rows run along local z, the heights of a row along local x. In scene
/// data a list of equally long rows: [[0, 0.5, 1], [0, 0.25, 0.5]]; at least 2 rows of 2.
struct HeightGrid {
  std::vector<std::vector<float>> rows;
  int columns() const { return rows.empty() ? 0 : int(rows.front().size()); }
  bool operator==(const HeightGrid&) const = default;
};

/// Checks that the grid is at least 2 by 2 and every row is as long as the first.
template <>
struct Codec<HeightGrid> {
  static void read(const Json& j, HeightGrid& grid, LoadContext& ctx);
  static Json write(const HeightGrid& grid);
};

/// Ground from a height grid: the height of row r, column c sits at local (c, height, r) × cellSize
/// (height unscaled by cellSize) plus `center`, so the grid starts at the object's origin. It never
/// moves with a Rigidbody. The grid is given in `heights`, or as a `heightmap` (an asset, or an area of
/// one), which takes its place when the object wakes.
class TerrainCollider : public Collider {
public:
  /// Takes the heightmap's heights, when one is given.
  void awake() override;

  const HeightGrid& heights() const { return heights_; }
  /// A grid smaller than 2 by 2 or with ragged rows leaves the collider empty.
  void setHeights(HeightGrid heights);
  float cellSize() const { return cellSize_; }
  void setCellSize(float size);

  static void reflect(TypeBuilder& t);

protected:
  std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
  glm::vec3 shapeOrigin() const override;
  bool canMoveWithBody() const override { return false; }

private:
  HeightGrid heights_;
  HeightmapArea heightmap_;
  float cellSize_ = 1.0f;
};

}  // namespace dw
