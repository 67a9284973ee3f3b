#include "platform/render/PrimitiveMesh.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace dw {
namespace {

/// Every triangle of a convex shape must face away from its centre, or back-face culling eats it.
void expectOutward(const MeshData& m, const glm::vec3& centre, const char* what) {
  // A failed ASSERT leaves only this helper, so the calling test goes on to its next shape.
  ASSERT_FALSE(m.indices.empty()) << what;
  ASSERT_EQ(m.indices.size() % 3, 0u) << what;
  int inward = 0;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    const glm::vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                    c = m.vertices[m.indices[i + 2]].position;
    const glm::vec3 face = glm::cross(b - a, c - a);
    // The cross product's length is twice the triangle's area; near zero its direction is rounding
    // noise.
    if (glm::length(face) < 1e-7f) continue;  // the poles' slivers
    inward += glm::dot(face, (a + b + c) / 3.0f - centre) <= 0;
  }
  EXPECT_EQ(inward, 0) << what;
}

TEST(PrimitiveMeshTest, ShapesFaceOutwardAndFitTheirShapeSpace) {
  const struct {
    const char* name;
    MeshShape shape;
  } cases[] = {{"box", MeshShape::Box}, {"sphere", MeshShape::Sphere}, {"cylinder", MeshShape::Cylinder},
               {"cone", MeshShape::Cone}};
  for (const auto& c : cases)
    for (int level = 0; level < kDetailLevels; ++level) {
      const MeshData m = buildPrimitive(c.shape, level);
      expectOutward(m, glm::vec3(0), c.name);
      for (const MeshVertex& v : m.vertices) {
        // Measures how far a vertex sticks out of the unit cube: 0.6 on an axis gives 0.1,
        // anything within 0.5 gives 0.
        EXPECT_LE(glm::length(glm::max(glm::abs(v.position) - 0.5f, 0.0f)), 1e-5f) << c.name << level;
        EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f) << c.name << level;
      }
    }
  for (int level = 0; level < kDetailLevels; ++level) {
    const MeshData capsule = buildCapsule(0.25f, 2.0f, level);
    expectOutward(capsule, glm::vec3(0), "capsule");
    float top = -1;
    for (const MeshVertex& v : capsule.vertices) top = std::max(top, v.position.y);
    // Half of 2.0, so the height passed in includes the round caps; were they added on top, this
    // would be 1.25.
    EXPECT_NEAR(top, 1.0f, 1e-5f) << level;
  }
}

TEST(PrimitiveMeshTest, ShapesSeenSmallerGetCoarserLevels) {
  EXPECT_EQ(detailLevelFor(200.0f), 0);
  EXPECT_EQ(detailLevelFor(2.0f), kDetailLevels - 1);
  // A higher level is coarser, so growing the size by half may keep or lower the level but never
  // raise it.
  for (float pixels = 1; pixels < 200; pixels *= 1.5f) EXPECT_GE(detailLevelFor(pixels), detailLevelFor(pixels * 1.5f));
  for (int level = 1; level < kDetailLevels; ++level)
    EXPECT_LT(buildPrimitive(MeshShape::Sphere, level).indices.size(), buildPrimitive(MeshShape::Sphere, level - 1).indices.size());
}

TEST(PrimitiveMeshTest, SecondColourMarksTheTopFaceOfABox) {
  const MeshData box = buildPrimitive(MeshShape::Box);
  for (const MeshVertex& v : box.vertices) EXPECT_EQ(v.top, v.normal.y > 0.5f ? 1.0f : 0.0f);
}

TEST(PrimitiveMeshTest, AHeightfieldFollowsItsHeightsAndFacesUp) {
  // A ridge along z: heights rise to the middle column.
  const std::vector<float> heights = {0, 1, 0, 0, 1, 0, 0, 1, 0};
  // Heights run row by row along x, so index 4 is the centre of the 3 by 3 field and index 0 its
  // corner at -0.5, -0.5.
  const MeshData m = buildHeightfield(heights, 3);
  ASSERT_EQ(m.vertices.size(), 9u);
  EXPECT_EQ(m.vertices[4].position, glm::vec3(0, 1, 0));
  EXPECT_EQ(m.vertices[0].position, glm::vec3(-0.5f, 0, -0.5f));
  EXPECT_LT(m.vertices[0].normal.x, 0);  // the left slope leans left
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    const glm::vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                    c = m.vertices[m.indices[i + 2]].position;
    EXPECT_GT(glm::cross(b - a, c - a).y, 0);
  }
}

// The renderer draws only the sections of a heightfield in view: together they must hold every
// triangle once, in order, and each section's box every corner of its triangles.
TEST(PrimitiveMeshTest, HeightfieldSectionsHoldEveryTriangleInsideTheirBoxes) {
  for (const auto& [columns, rows] : {std::pair{2, 2}, std::pair{5, 9}, std::pair{26, 26}, std::pair{7, 12}}) {
    std::vector<float> heights;
    for (int i = 0; i < columns * rows; ++i) heights.push_back(float((i * 37) % 11) * 0.3f - 1.0f);
    const MeshData m = buildHeightfield(heights, columns);
    ASSERT_FALSE(m.sections.empty()) << columns << " x " << rows;
    std::uint32_t next = 0;
    for (const MeshSection& s : m.sections) {
      EXPECT_EQ(s.firstIndex, next) << columns << " x " << rows << ": sections must follow one another";
      for (std::uint32_t i = s.firstIndex; i < s.firstIndex + s.indexCount; ++i) {
        const glm::vec3 p = m.vertices[m.indices[i]].position;
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, s.min)) && glm::all(glm::lessThanEqual(p, s.max)))
            << columns << " x " << rows << ": index " << i << " lies outside its section's box";
      }
      next = s.firstIndex + s.indexCount;
    }
    EXPECT_EQ(next, m.indices.size()) << columns << " x " << rows << ": the sections must end with the last triangle";
  }
}

TEST(PrimitiveMeshTest, PointColoursTintTheVerticesTheyBelongTo) {
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  // The red row has height 0 and the blue row height 1, so a vertex's height tells which tint it
  // must carry.
  const MeshData field = buildHeightfield({0, 0, 1, 1}, 2, {red, red, blue, blue});
  for (const MeshVertex& v : field.vertices)
    EXPECT_EQ(v.tint, v.position.y > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0)) << v.position.z;
  // Triangles are flat-shaded, so each corner is its own vertex, carrying its data vertex's colour.
  const MeshData triangles = buildTriangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 2, 1, 0}, {red, red, blue});
  // The same three points are used by two triangles of opposite winding, and sharing corners would
  // leave 3 vertices instead of 6.
  ASSERT_EQ(triangles.vertices.size(), 6u);
  for (const MeshVertex& v : triangles.vertices)
    EXPECT_EQ(v.tint, v.position.y > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0));
  for (const MeshVertex& v : buildHeightfield({0, 0, 1, 1}, 2).vertices) EXPECT_EQ(v.tint, glm::vec3(1)) << "no colours";
}

TEST(PrimitiveMeshTest, AWaterGridCoversTheUnitSquareInFineUpFacingCells) {
  const MeshData grid = buildGrid(4);
  // Four cells a side need 5 * 5 shared vertices, and each cell takes two triangles, or six
  // indices.
  ASSERT_EQ(grid.vertices.size(), 25u);
  EXPECT_EQ(grid.indices.size(), 4u * 4u * 6u);
  // The bounds start inside out so that the vertices themselves set them.
  glm::vec3 lo(1), hi(-1);
  for (const MeshVertex& v : grid.vertices) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
  EXPECT_EQ(lo, glm::vec3(-0.5f, 0, -0.5f));
  EXPECT_EQ(hi, glm::vec3(0.5f, 0, 0.5f));
  for (size_t i = 0; i < grid.indices.size(); i += 3) {
    const glm::vec3 a = grid.vertices[grid.indices[i]].position, b = grid.vertices[grid.indices[i + 1]].position,
                    c = grid.vertices[grid.indices[i + 2]].position;
    EXPECT_GT(glm::cross(b - a, c - a).y, 0);
  }
}

}  // namespace
}  // namespace dw
