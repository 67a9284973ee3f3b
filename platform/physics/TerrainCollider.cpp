#include "platform/physics/TerrainCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/BulletMath.h"

namespace dw {

namespace {

/// Why the grid cannot be a terrain, or "".
std::string gridProblem(const HeightGrid& grid) {
  if (grid.rows.size() < 2 || grid.columns() < 2) return "the grid needs at least 2 rows of 2 heights";
  for (size_t r = 1; r < grid.rows.size(); ++r)
    if (grid.rows[r].size() != grid.rows[0].size())
      return "row " + std::to_string(r) + " has " + std::to_string(grid.rows[r].size()) +
             " heights, row 0 has " + std::to_string(grid.rows[0].size());
  return "";
}

// The grid must have passed gridProblem, since the first height is read unconditionally.
std::pair<float, float> heightRange(const HeightGrid& grid) {
  float low = grid.rows[0][0], high = low;
  for (auto& row : grid.rows)
    for (float h : row) {
      low = std::min(low, h);
      high = std::max(high, h);
    }
  return {low, high};
}

/// Bullet's heightfield reads the heights in place; this keeps them beside it.
struct HeightArray {
  explicit HeightArray(const HeightGrid& grid) {
    for (auto& row : grid.rows) data.insert(data.end(), row.begin(), row.end());
  }
  std::vector<float> data;
};

// The order of the bases matters: the array is filled before Bullet takes its pointer and outlives
// the heightfield on destruction.
class OwnedHeightfield : private HeightArray, public btHeightfieldTerrainShape {
public:
  // Up axis 1 is y, so columns run along x and rows along z.
  OwnedHeightfield(const HeightGrid& grid, float low, float high)
      : HeightArray(grid),
        btHeightfieldTerrainShape(grid.columns(), int(grid.rows.size()), data.data(), low, high, 1, false) {}
};

}  // namespace

void Codec<HeightGrid>::read(const Json& j, HeightGrid& grid, LoadContext& ctx) {
  Codec<std::vector<std::vector<float>>>::read(j, grid.rows, ctx);
  // The rows are already stored when this fails, so later users of the grid check it again.
  if (std::string problem = gridProblem(grid); !problem.empty()) ctx.fail(problem);
}

Json Codec<HeightGrid>::write(const HeightGrid& grid) {
  return Codec<std::vector<std::vector<float>>>::write(grid.rows);
}

void TerrainCollider::reflect(TypeBuilder& t) {
  t.base<Collider>()
      .field("heights", &TerrainCollider::heights_)
      .field("heightmap", &TerrainCollider::heightmap_)
      .field("cellSize", &TerrainCollider::cellSize_);
}

void TerrainCollider::awake() {
  if (!heightmap_) return;
  const std::vector<float> samples = heightmap_.heights();
  HeightGrid grid;
  for (size_t first = 0; first < samples.size(); first += size_t(heightmap_.columns))
    grid.rows.emplace_back(samples.begin() + long(first), samples.begin() + long(first) + heightmap_.columns);
  setHeights(std::move(grid));
}

void TerrainCollider::setHeights(HeightGrid heights) {
  if (std::string problem = gridProblem(heights); !problem.empty()) {
    logError("TerrainCollider on '" + gameObject().path() + "': " + problem + "; the collider is left empty");
    heights = {};
  }
  heights_ = std::move(heights);
  shapeChanged();
}

void TerrainCollider::setCellSize(float size) {
  // Written as a negation so that NaN is refused along with zero and negative sizes.
  if (size == cellSize_ || !(size > 0)) return;
  cellSize_ = size;
  shapeChanged();
}

glm::vec3 TerrainCollider::shapeOrigin() const {
  // Bullet centres a heightfield on the middle of its box; ours starts at the grid's first corner.
  if (!gridProblem(heights_).empty()) return center();
  const auto [low, high] = heightRange(heights_);
  // With 3 columns, 2 rows, cell size 2 and heights from 0 to 4, the offset is (2, 2, 1).
  return center() + glm::vec3(float(heights_.columns() - 1) * cellSize_ * 0.5f, (low + high) * 0.5f,
                              float(heights_.rows.size() - 1) * cellSize_ * 0.5f);
}

std::unique_ptr<btCollisionShape> TerrainCollider::makeShape(const glm::vec3& scale) const {
  if (!gridProblem(heights_).empty()) return std::make_unique<btEmptyShape>();
  const auto [low, high] = heightRange(heights_);
  auto shape = std::make_unique<OwnedHeightfield>(heights_, low, high);
  const glm::vec3 s = glm::abs(scale);
  // Bullet's cells are one unit wide, so cellSize stretches x and z but leaves the heights alone.
  shape->setLocalScaling(btVector3(cellSize_ * s.x, s.y, cellSize_ * s.z));
  return shape;
}

DW_REGISTER_COMPONENT(TerrainCollider);

}  // namespace dw
