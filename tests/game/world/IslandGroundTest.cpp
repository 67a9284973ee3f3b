// The shipped island's ground: the heights the game's fixed points stand on, read by casting down
// onto the scene's colliders as the ground probe does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "game/world/Player.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TerrainCollider.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

TEST(IslandGroundTest, FixedPointsStandOnTheGroundKindsAndHeightsTheGameExpects) {
  const auto island = Resources::assetsRoot() / "scenes" / "island.json";
  if (!std::filesystem::is_regular_file(island)) GTEST_SKIP() << "no island scene";
  HeadlessWorld world;
  ASSERT_TRUE(SceneLoader::loadFile(world.engine(), island.string()));
  world.stepFrames(1);
  const struct {
    const char* what;
    float x, z;
    int layer;
    float height;
  } cases[] = {
      {"default respawn on the start beach", 27, 118, Player::kLandLayer, -0.4f},
      {"beach by the water's edge", 20, 126, Player::kLandLayer, -0.4f},
      {"first stretch of sea past the beach", 27, 129.5f, Player::kSeaLayer, -0.7f},
      {"open sea", 27, 140, Player::kSeaLayer, -0.7f},
      {"middle of the ramp", 27, 106.75f, Player::kLandLayer, 0.05f},
      {"stone step", 27, 103, Player::kLandLayer, 0.906f},
      {"merchant's stand", 33.73f, 105.76f, Player::kLandLayer, 0.906f},
      {"merchant's waiting spot", 15.97f, 71.82f, Player::kLandLayer, 0.906f},
      {"waypoint by the village door", 17.58f, 66.26f, Player::kLandLayer, 0.906f},
      {"waypoint in the village", 24.45f, 96.4f, Player::kLandLayer, 0.906f},
      {"pickaxe's rock in the west woods", -4, 100, Player::kLandLayer, 0.906f},
      {"rocks in the hills", 65, 6, Player::kLandLayer, 0.906f},
      {"middle of the lake", -10, 71, Player::kLakeLayer, 0.926f},
  };
  auto& physics = world.engine().service<PhysicsWorld>();
  // Only the ground kinds, as the probe sees them: rocks and buildings stand on the ground.
  const LayerMask ground = LayerMask(1) << Player::kLandLayer | LayerMask(1) << Player::kLakeLayer |
                           LayerMask(1) << Player::kSeaLayer;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto hit = physics.raycast({c.x, 20, c.z}, {0, -1, 0}, 40, ground, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->layer, c.layer);
    EXPECT_NEAR(hit->point.y, c.height, 2e-3f);
  }
}

TEST(IslandGroundTest, TheDrawnPiecesShowExactlyTheCollidersHeights) {
  const auto island = Resources::assetsRoot() / "scenes" / "island.json";
  if (!std::filesystem::is_regular_file(island)) GTEST_SKIP() << "no island scene";
  HeadlessWorld world;
  ASSERT_TRUE(SceneLoader::loadFile(world.engine(), island.string()));
  GameObject* terrain = world.engine().find("Terrain");
  ASSERT_NE(terrain, nullptr);
  const auto* collider = terrain->getComponent<TerrainCollider>();
  ASSERT_NE(collider, nullptr);
  const HeightGrid& grid = collider->heights();
  ASSERT_EQ(grid.rows.size(), 176u);
  ASSERT_EQ(grid.columns(), 126);
  const float cell = collider->cellSize();
  // Every sample of the grid is drawn by some piece, at the collider's height for it.
  std::vector<bool> drawn(grid.rows.size() * size_t(grid.columns()), false);
  int pieces = 0;
  for (const auto& child : terrain->children()) {
    const auto* piece = child->getComponent<MeshRenderer>();
    if (!piece || piece->shape != MeshShape::Heightfield) continue;
    SCOPED_TRACE(child->name());
    ++pieces;
    ASSERT_EQ(piece->dataError(), "");
    const glm::vec3 origin = child->transform().localPosition() + piece->center - 0.5f * piece->size;
    const int column0 = int(std::lround(origin.x / cell)), row0 = int(std::lround(origin.z / cell));
    const int columns = piece->heightColumns, rows = int(piece->heights.size()) / columns;
    EXPECT_FLOAT_EQ(piece->size.x, float(columns - 1) * cell);
    EXPECT_FLOAT_EQ(piece->size.z, float(rows - 1) * cell);
    EXPECT_EQ(piece->colors.size(), piece->heights.size());
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        ASSERT_LT(size_t(row0 + r), grid.rows.size());
        ASSERT_LT(column0 + c, grid.columns());
        ASSERT_EQ(piece->heights[size_t(r * columns + c)], grid.rows[size_t(row0 + r)][size_t(column0 + c)])
            << "column " << column0 + c << ", row " << row0 + r;
        drawn[size_t(row0 + r) * size_t(grid.columns()) + size_t(column0 + c)] = true;
      }
  }
  EXPECT_EQ(pieces, 35);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), false), 0);
}

}  // namespace
}  // namespace dw
