#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <utility>

#include "platform/core/Scene.h"
#include "platform/graphics/MeshRenderer.h"
#include "support/Expect.h"
#include "support/HeadlessWorld.h"
#include "support/ScratchResources.h"

namespace dw {
namespace {

// euler is in degrees, and min and max are the expected corners in world space.
struct BoundsCase {
  const char* name;
  MeshShape shape;
  glm::vec3 size, center, position, euler, scale;
  glm::vec3 min, max;
};

// The second row shows the order of the transform: size 4 around centre 2 spans y 0 to 4, and the
// scale of 2 stretches that to 0 to 8, centre included. The sphere turned by 30 degrees must stay
// at exactly 1 each way; bounds taken from its turned box would grow to about 1.37. The capsule
// stays round at 0.5 although its z size is 2, and the plane ignores its y size of 9.
TEST(MeshRendererBounds, FollowShapeAndWorldTransform) {
  // Half the diagonal of a unit square, which is how far a box turned by 45 degrees reaches along
  // x and z.
  const float r45 = 0.5f * std::sqrt(2.0f);
  const BoundsCase cases[] = {
      {"unit box", MeshShape::Box, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {-.5f, -.5f, -.5f}, {.5f, .5f, .5f}},
      {"box sized, moved, scaled", MeshShape::Box, {2, 4, 1}, {0, 2, 0}, {10, 0, 5}, {0, 0, 0}, {1, 2, 1},
       {9, 0, 4.5f}, {11, 8, 5.5f}},
      {"box turned 45 about y", MeshShape::Box, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 45, 0}, {1, 1, 1},
       {-r45, -.5f, -r45}, {r45, .5f, r45}},
      {"box turned 90 about z", MeshShape::Box, {2, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 90}, {1, 1, 1},
       {-.5f, -1, -.5f}, {.5f, 1, .5f}},
      {"ellipsoid turned 90 about x", MeshShape::Sphere, {1, 3, 1}, {0, 0, 0}, {0, 1, 0}, {90, 0, 0}, {1, 1, 1},
       {-.5f, .5f, -1.5f}, {.5f, 1.5f, 1.5f}},
      {"sphere under parent-free scale", MeshShape::Sphere, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 30, 0}, {2, 2, 2},
       {-1, -1, -1}, {1, 1, 1}},
      {"cylinder upright", MeshShape::Cylinder, {2, 3, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1},
       {-1, -1.5f, -1}, {1, 1.5f, 1}},
      {"cylinder on its side", MeshShape::Cylinder, {1, 4, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 90}, {1, 1, 1},
       {-2, -.5f, -.5f}, {2, .5f, .5f}},
      {"capsule keeps round caps", MeshShape::Capsule, {1, 3, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1},
       {-.5f, -1.5f, -.5f}, {.5f, 1.5f, .5f}},
      {"capsule lying along x", MeshShape::Capsule, {1, 3, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 90}, {1, 1, 1},
       {-1.5f, -.5f, -.5f}, {1.5f, .5f, .5f}},
      {"cone upside down", MeshShape::Cone, {2, 2, 2}, {0, 0, 0}, {0, 5, 0}, {180, 0, 0}, {1, 1, 1},
       {-1, 4, -1}, {1, 6, 1}},
      {"plane tilted 90 about x", MeshShape::Plane, {4, 9, 2}, {0, 0, 0}, {0, 0, 0}, {90, 0, 0}, {1, 1, 1},
       {-2, -1, 0}, {2, 1, 0}},
  };
  HeadlessWorld world;
  // The rows share one world but each has its own object without a parent, so its position,
  // rotation and scale are already the world ones.
  for (const BoundsCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = world.scene().createObject(c.name);
    o.transform().setPosition(c.position);
    o.transform().setEulerAngles(c.euler);
    o.transform().setLocalScale(c.scale);
    auto* r = o.addComponent<MeshRenderer>();
    r->shape = c.shape;
    r->size = c.size;
    r->center = c.center;
    const Bounds b = r->bounds();
    expectNear(b.min, c.min, "min");
    expectNear(b.max, c.max, "max");
  }
}

TEST(MeshRendererBounds, DataShapesUseTheirSamplesAndFollowTheParent) {
  HeadlessWorld world;
  GameObject& parent = world.scene().createObject("Island");
  parent.transform().setPosition({100, 0, 0});
  parent.transform().setLocalScale({2, 2, 2});
  GameObject& ground = world.scene().createObject("Ground", &parent);
  auto* terrain = ground.addComponent<MeshRenderer>();
  terrain->shape = MeshShape::Heightfield;
  terrain->size = {10, 1, 20};
  terrain->heightColumns = 3;
  terrain->heights = {0, 1, 0, -0.5f, 2, 0};
  const Bounds t = terrain->bounds();
  expectNear(t.min, {90, -1, -20}, "terrain min");
  expectNear(t.max, {110, 4, 20}, "terrain max");

  GameObject& rock = world.scene().createObject("Rock");
  auto* mesh = rock.addComponent<MeshRenderer>();
  mesh->shape = MeshShape::Triangles;
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 3, 1}, {50, 50, 50}};  // the last is used by no triangle
  mesh->indices = {0, 1, 2};
  const Bounds m = mesh->bounds();
  expectNear(m.min, {0, 0, 0}, "mesh min");
  expectNear(m.max, {1, 3, 1}, "mesh max");
}

// The world matrix is kept between calls; every change that moves the shape must still show at once.
// The world matrix worked out afresh from every local pose up the parent chain, as nothing keeps it.
glm::mat4 walkedWorldMatrix(const Transform& t) {
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                          glm::scale(glm::mat4(1.0f), t.localScale());
  return t.parent() ? walkedWorldMatrix(*t.parent()) * local : local;
}

TEST(MeshRendererWorldMatrix, FollowsEveryChangeAfterItWasKept) {
  HeadlessWorld world;
  GameObject& raft = world.scene().createObject("Raft");
  GameObject& dock = world.scene().createObject("Dock");
  dock.transform().setPosition({-5, 0, 2});
  GameObject& crate = world.scene().createObject("Crate", &raft);
  auto* box = crate.addComponent<MeshRenderer>();
  box->shape = MeshShape::Box;
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"its own position", [&] { crate.transform().setLocalPosition({1, 2, 3}); }},
      {"its parent's rotation", [&] { raft.transform().setEulerAngles({0, 90, 0}); }},
      {"its parent's scale", [&] { raft.transform().setLocalScale({2, 1, 2}); }},
      {"a new parent", [&] { crate.setParent(&dock, false); }},
      {"the old parent's move after leaving it", [&] { raft.transform().setPosition({40, 0, 0}); }},
      {"its size", [&] { box->size = {3, 1, 1}; }},
  };
  for (const auto& [what, change] : changes) {
    (void)box->worldMatrix();
    change();
    const glm::mat4 expected = walkedWorldMatrix(crate.transform()) * box->shapeMatrix();
    EXPECT_EQ(box->worldMatrix(), expected) << "after a change of " << what;
  }
}

// Each object carries a single defect. Ground has one full row of 3 heights and one left over,
// Rock points at a vertex that does not exist, and Dune and Shell have valid geometry but too few
// colours. The messages are expected right after loading, before a frame runs.
TEST(MeshRendererData, BadDataIsReportedWithTheObjectAndDrawsNothing) {
  HeadlessWorld world;
  ASSERT_TRUE(world.loadScene(R"({"objects": [
    {"name": "Ground", "position": {"x": 3, "y": 0, "z": 0}, "components": [
      {"component": "MeshRenderer", "shape": "Heightfield", "heightColumns": 3, "heights": [0, 1, 2, 3]}]},
    {"name": "Rock", "components": [
      {"component": "MeshRenderer", "shape": "Triangles", "vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0, 1, 5]}]},
    {"name": "Dune", "components": [
      {"component": "MeshRenderer", "shape": "Heightfield", "heightColumns": 2, "heights": [0, 1, 2, 3],
       "colors": ["#ffffff", "#000000"]}]},
    {"name": "Shell", "components": [
      {"component": "MeshRenderer", "shape": "Triangles", "vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0, 1, 2],
       "colors": ["#ffffff"]}]}
  ]})"));
  EXPECT_TRUE(world.log().contains("MeshRenderer on 'Ground': a heightfield needs whole rows of 3 heights"));
  EXPECT_TRUE(world.log().contains("MeshRenderer on 'Rock': index 2 is 5, outside the 3 vertices"));
  EXPECT_TRUE(world.log().contains("MeshRenderer on 'Dune': a heightfield's colors need one colour per height: 2 colours for 4"));
  EXPECT_TRUE(world.log().contains("MeshRenderer on 'Shell': a triangle mesh's colors need one colour per vertex: 1 colours for 3"));
  // A rejected shape shrinks to a point at its object's position, so its bounds do not fall back
  // to the world origin.
  const Bounds b = world.engine().find("Ground")->getComponent<MeshRenderer>()->bounds();
  expectNear(b.min, {3, 0, 0}, "min");
  expectNear(b.max, {3, 0, 0}, "max");
}

TEST(MeshRendererData, AModelShapeDrawsItsAssetsTrianglesAndReportsBadOnes) {
  // The model files have to be written before the scene loads, because the checks on them are
  // already in the log when loading returns.
  ScratchResources resources("dw-models", "Models");
  resources.write("Models/Wedge.json", R"({"vertices": [[0,0,0],[1,0,0],[0,2,0],[9,9,9]], "indices": [0, 1, 2],
    "colors": ["#ff0000", "#00ff00", "#0000ff", "#ffffff"]})");
  // With a single vertex, index 0 is valid and index 1 is the first bad one; the message names
  // that one and not the later 2.
  resources.write("Models/Torn.json", R"({"vertices": [[0,0,0]], "indices": [0, 1, 2]})");
  HeadlessWorld world;
  ASSERT_TRUE(world.loadScene(R"({"objects": [
    {"name": "Wedge", "position": {"x": 1, "y": 0, "z": 0}, "components": [
      {"component": "MeshRenderer", "shape": "Model", "model": "Models/Wedge", "size": {"x": 2, "y": 1, "z": 1}}]},
    {"name": "Torn", "components": [{"component": "MeshRenderer", "shape": "Model", "model": "Models/Torn"}]},
    {"name": "Empty", "components": [{"component": "MeshRenderer", "shape": "Model"}]}
  ]})"));
  // Only the vertices a triangle uses count, scaled by the size.
  const Bounds b = world.engine().find("Wedge")->getComponent<MeshRenderer>()->bounds();
  // The wedge spans x 0 to 1; a size of 2 widens that to 2 and the position adds 1, giving 1 to 3.
  // The unused vertex at 9 would have pushed the maximum far beyond this.
  expectNear(b.min, {1, 0, 0}, "min");
  expectNear(b.max, {3, 2, 0}, "max");
  EXPECT_TRUE(world.log().contains("MeshRenderer on 'Torn': model 'Models/Torn': index 1 is 1, outside the 1 vertices"));
  EXPECT_TRUE(world.log().contains("MeshRenderer on 'Empty': a model shape needs a model"));
}

// Shapes are indexed in the order of the data: Closed is 0 and Spread is 1. If the scene does not
// load, the fatal failure in SetUp keeps the test body from running with a null net.
class BlendShapes : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(world.loadScene(R"({"objects": [{"name": "Net", "components": [
      {"component": "MeshRenderer", "shape": "Box", "size": {"x": 2, "y": 1, "z": 2}, "blendShapes": [
        {"name": "Closed", "scale": {"x": 0.5, "y": 2, "z": 0.5}},
        {"name": "Spread", "scale": {"x": 1, "y": 0, "z": 1}, "offset": {"x": 0, "y": 1, "z": 0}}]}]}]})"));
    net = world.engine().find("Net")->getComponent<MeshRenderer>();
  }
  HeadlessWorld world;
  MeshRenderer* net = nullptr;
};

// Weights run on a scale where 100 is the full shape, and index and name reach the same value. An
// unknown shape makes a write return false and a read return 0; the final check shows that the
// refused writes left Closed alone.
TEST_F(BlendShapes, WeightsByIndexAndNameAndUnknownShapesChangeNothing) {
  EXPECT_EQ(net->blendShapeCount(), 2);
  EXPECT_EQ(net->blendShapeIndex("Spread"), 1);
  EXPECT_TRUE(net->setBlendShapeWeight(1, 40));
  EXPECT_FLOAT_EQ(net->getBlendShapeWeight("Spread"), 40);
  EXPECT_TRUE(net->setBlendShapeWeight("Closed", 100));
  EXPECT_FLOAT_EQ(net->getBlendShapeWeight(0), 100);
  EXPECT_FALSE(net->setBlendShapeWeight(2, 10));
  EXPECT_FALSE(net->setBlendShapeWeight("Open", 10));
  EXPECT_FLOAT_EQ(net->getBlendShapeWeight(-1), 0);
  EXPECT_FLOAT_EQ(net->getBlendShapeWeight(0), 100);
}

// A weight blends from no change towards the shape's scale and offset. Spread at 50 takes the y
// scale from 1 to 0.5 and lifts by 0.5, so y runs from 0.25 to 0.75. With both at 100 the scales
// multiply, 2 * 0 = 0 in y, where adding the two changes would leave a thickness of 1. The lift
// stays 1 and is not doubled by Closed.
TEST_F(BlendShapes, WeightsDeformTheDrawnShapeAndItsBounds) {
  struct Case {
    float closed, spread;
    glm::vec3 min, max;
  } cases[] = {
      {0, 0, {-1, -.5f, -1}, {1, .5f, 1}},
      {100, 0, {-.5f, -1, -.5f}, {.5f, 1, .5f}},   // gathered: narrow and tall
      {0, 100, {-1, 1, -1}, {1, 1, 1}},            // spread: flat, lifted by its offset
      {0, 50, {-1, .25f, -1}, {1, .75f, 1}},       // halfway: half as thick, half the lift
      {100, 100, {-.5f, 1, -.5f}, {.5f, 1, .5f}},  // shapes combine
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "closed " << c.closed << " spread " << c.spread);
    // Weights persist on the shared net, so both are set for each row, zeros included.
    net->setBlendShapeWeight(0, c.closed);
    net->setBlendShapeWeight(1, c.spread);
    const Bounds b = net->bounds();
    expectNear(b.min, c.min, "min");
    expectNear(b.max, c.max, "max");
  }
}

}  // namespace
}  // namespace dw
