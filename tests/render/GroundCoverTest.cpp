#include "platform/render/GroundCover.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/graphics/MeshRenderer.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

/// Two ground pieces side by side, each 10 units square with 3 x 3 samples (cells of 5 units):
/// the west one spans x -10..0, the east one 0..10, both z 0..10. The west piece stands 2 high
/// except its sample at x -10, z 0, which dips to -1; the east piece stands 3 high.
struct GroundCoverFixture : ::testing::Test {
  HeadlessWorld world;
  GroundCover cover;
  MeshRenderer* west = piece("West", {-5, 0, 5}, {2, 2, 2, 2, 2, 2, -1, 2, 2});
  MeshRenderer* east = piece("East", {5, 0, 5}, {3, 3, 3, 3, 3, 3, 3, 3, 3});

  // Samples are given row by row from +z, flipped here into the heightfield's rows from -z.
  MeshRenderer* piece(const char* name, glm::vec3 at, std::vector<float> northFirst) {
    GameObject& o = world.scene().createObject(name);
    o.transform().setPosition(at);
    auto* r = o.addComponent<MeshRenderer>();
    r->shape = MeshShape::Heightfield;
    r->size = {10, 1, 10};
    r->heightColumns = 3;
    for (int row = 2; row >= 0; --row)
      for (int c = 0; c < 3; ++c) r->heights.push_back(northFirst[size_t(row * 3 + c)]);
    return r;
  }
  void gather(std::initializer_list<MeshRenderer*> pieces) {
    cover.begin();
    for (MeshRenderer* r : pieces) cover.add(*r, nullptr, r->worldMatrix());
    cover.end();
  }
};

TEST_F(GroundCoverFixture, ABoxIsCoveredOnlyWhereGroundStandsAboveTheHeightAllOverIt) {
  gather({west, east});
  EXPECT_FLOAT_EQ(cover.highest(), 3.0f);
  const struct {
    const char* what;
    glm::vec2 lo, hi;
    float height;
    bool covered;
  } cases[] = {
      {"inside the east piece, below its top", {6, 6}, {8, 8}, 2.9f, true},
      {"inside the east piece, at its top", {6, 6}, {8, 8}, 3.0f, false},
      {"across both pieces' shared edge", {-2, 6}, {2, 8}, 1.5f, true},
      {"in the west cell whose corner dips under the height", {-9, 1}, {-8, 2}, 0.0f, false},
      {"in the west piece clear of the dip's cells", {-4, 6}, {-1, 9}, 1.5f, true},
      {"reaching past the ground's edge", {8, 8}, {12, 9}, 0.0f, false},
      {"wholly off the ground", {20, 20}, {21, 21}, -100.0f, false},
  };
  for (const auto& c : cases) EXPECT_EQ(cover.covers(c.lo, c.hi, c.height), c.covered) << c.what;
}

TEST_F(GroundCoverFixture, OverlappingOrTurnedPiecesCoverNothingAndAChangedSetIsReported) {
  gather({west, east});
  cover.begin();
  cover.add(*west, nullptr, west->worldMatrix());
  cover.add(*east, nullptr, east->worldMatrix());
  EXPECT_FALSE(cover.end()) << "the same pieces in the same places";

  east->transform().setPosition({3, 0, 5});  // now sharing x 0..-2 with the west piece
  cover.begin();
  cover.add(*west, nullptr, west->worldMatrix());
  cover.add(*east, nullptr, east->worldMatrix());
  EXPECT_TRUE(cover.end()) << "a piece moved";
  EXPECT_FALSE(cover.covers({-4, 6}, {-1, 9}, 1.5f)) << "overlapping pieces";

  east->transform().setPosition({5, 0, 5});
  east->transform().setEulerAngles({0, 30, 0});
  gather({west, east});
  EXPECT_FALSE(cover.covers({6, 6}, {8, 8}, 2.9f)) << "a turned piece is not counted";
  EXPECT_TRUE(cover.covers({-4, 6}, {-1, 9}, 1.5f)) << "the flat one still is";
}

}  // namespace
}  // namespace dw
