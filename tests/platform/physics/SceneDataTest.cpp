// Colliders, bodies and physics settings from scene data, and the errors bad data gives.

#include <gtest/gtest.h>

#include "PhysicsFixtures.h"
#include "platform/assets/SceneLoader.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "support/HeadlessWorld.h"

using namespace dw;
using namespace dw::testing;

namespace {

// Loaded by the first two tests. The ignore list mixes both ways of writing a layer: names for 8
// against 9, numbers for 9 against itself. The coin hangs straight above the player, so it can
// reach the ground only if that pair is really ignored. The rock is a single sloping triangle
// standing on the flat terrain.
const char* const kIsland = R"({
  "layers": {"8": "Player", "9": "Pickup", "11": "Ground"},
  "physics": {"gravity": {"x": 0, "y": -20, "z": 0}, "ignore": [["Player", "Pickup"], [9, 9]]},
  "objects": [
    {"name": "Ground", "layer": "Ground", "components": [
      {"component": "TerrainCollider", "cellSize": 2, "heights": [[0, 0, 0], [0, 0, 0], [0, 0, 0]]}]},
    {"name": "Rock", "layer": "Ground", "position": {"x": 1, "y": 0, "z": 1}, "components": [
      {"component": "MeshCollider", "mesh": {"vertices": [{"x": 0, "y": 0, "z": 0}, {"x": 1, "y": 1, "z": 0},
                                                         {"x": 0, "y": 1, "z": 1}], "indices": [0, 1, 2]}}]},
    {"name": "Player", "layer": "Player", "position": {"x": 2, "y": 1, "z": 2}, "components": [
      {"component": "Rigidbody", "isKinematic": true},
      {"component": "CapsuleCollider", "center": {"x": 0, "y": 0.06, "z": 0.03}, "radius": 0.3, "height": 1.8,
       "direction": 1}],
     "children": [{"name": "Sense", "layer": "Player", "components": [
      {"component": "SphereCollider", "isTrigger": true, "radius": 0.8}]}]},
    {"name": "Coin", "layer": "Pickup", "position": {"x": 2, "y": 3, "z": 2}, "components": [
      {"component": "Rigidbody", "mass": 0.5, "drag": 0.1},
      {"component": "BoxCollider", "size": {"x": 0.3, "y": 0.3, "z": 0.3}}]}
  ]})";

TEST(SceneData, BuildsTheWorldItDescribes) {
  HeadlessWorld w;
  ASSERT_TRUE(w.loadScene(kIsland, "island.json"));
  auto& physics = w.engine().service<PhysicsWorld>();
  // Compared exactly, since -20 has an exact float form and is passed through without arithmetic.
  EXPECT_EQ(physics.gravity(), glm::vec3(0, -20, 0));
  // The first pair was given by name, the second by number. 8 and 11 are in no pair, so they must
  // still collide.
  EXPECT_FALSE(physics.layersCollide(8, 9));
  EXPECT_FALSE(physics.layersCollide(9, 9));
  EXPECT_TRUE(physics.layersCollide(8, 11));

  // The paths are dereferenced unchecked, as the scene above is known to hold these objects.
  GameObject& player = *w.scene().findPath("Player");
  auto* capsule = player.getComponent<CapsuleCollider>();
  EXPECT_EQ(capsule->center(), glm::vec3(0, 0.06f, 0.03f));
  // The capsule sits on the body's own object. The sphere below sits on a child without a
  // Rigidbody, so it must find the one on its parent.
  EXPECT_EQ(capsule->attachedRigidbody(), player.getComponent<Rigidbody>());
  EXPECT_EQ(w.scene().findPath("Player/Sense")->getComponent<SphereCollider>()->attachedRigidbody(),
            player.getComponent<Rigidbody>());

  // The coin falls through the player (ignored layers) and lands on the flat terrain at y = 0.
  w.runFor(2);
  // At rest the centre of the 0.3 high box is half its height above the terrain, at 0.15. The
  // tolerance of 0.02 leaves room for how the contact settles.
  GameObject& coin = *w.scene().findPath("Coin");
  EXPECT_NEAR(coin.transform().position().y, 0.15f, 0.02f);
  // The player hangs in the air at y = 1 but is kinematic, so neither gravity nor the passing coin
  // may move it by any amount.
  EXPECT_EQ(player.transform().position(), glm::vec3(2, 1, 2));
  // The rock's corners lie on the plane y = x + z in its own space. The ray passes 0.2 from its
  // origin in x and in z, so it meets the triangle at y = 0.4, before the terrain at 0. It is
  // about 1.13 away from the player's axis, outside the 0.8 sphere.
  auto rock = physics.raycast({1.2f, 5, 1.2f}, {0, -1, 0}, 10);
  ASSERT_TRUE(rock);
  EXPECT_EQ(rock->collider->gameObject().name(), "Rock");
}

// Keeps one world, and one reference to its physics service, across two scenes. The second scene
// has neither layers nor physics settings, so gravity and the 8 against 9 pair must return to
// their defaults. Otherwise the island's -20 and its ignore list would leak into it.
TEST(SceneData, ANewSceneBringsItsOwnSettings) {
  HeadlessWorld w;
  ASSERT_TRUE(w.loadScene(kIsland, "island.json"));
  auto& physics = w.engine().service<PhysicsWorld>();
  w.engine().unloadScene(w.scene());
  ASSERT_TRUE(
      w.loadScene(R"({"objects": [{"name": "Floor", "components": [{"component": "BoxCollider"}]}]})"));
  EXPECT_EQ(physics.gravity(), glm::vec3(0, -9.81f, 0));
  EXPECT_TRUE(physics.layersCollide(8, 9));
}

// Runs each broken scene in a world of its own and checks two things: whether the load as a whole
// succeeds, and what the log says. The messages lead from the file through the object and
// component to the field, with indices counted from 0.
TEST(SceneData, BadDataSaysWhereAndWhat) {
  struct Case {
    const char* name;
    const char* scene;
    bool loads;  // physics settings are applied after the load, which goes on without the bad entry
    // A fragment to look for, not the whole message. The joint case, for one, stops after the
    // field name and leaves the reason open.
    const char* error;
  };
  // In the mesh case the indices are 0, 1, 3 with three vertices, so 0 to 2 are valid and the
  // error names position 2, where the 3 stands. In the ignore case "[0]: [1]" is the second layer
  // of the first pair.
  const std::vector<Case> cases = {
      {"unknown layer on a collider's object",
       R"({"objects": [{"name": "Tree", "layer": "Trees", "components": [{"component": "BoxCollider"}]}]})",
       false, "bad.json: objects[0]: object Tree: layer: unknown layer 'Trees'"},
      {"unknown layer in the ignore list",
       R"({"layers": {"8": "Player"}, "physics": {"ignore": [["Player", "Plyer"]]},
           "objects": [{"name": "A", "components": [{"component": "SphereCollider"}]}]})",
       true, "bad.json: physics: ignore: [0]: [1]: unknown layer 'Plyer'"},
      {"ignore entry that is not a pair",
       R"({"physics": {"ignore": [["Default"]]}, "objects": [{"name": "A", "components": [{"component": "SphereCollider"}]}]})",
       true, "bad.json: physics: ignore: [0]: expected a pair of layers"},
      {"unknown physics setting",
       R"({"physics": {"gravty": {"x": 0}}, "objects": [{"name": "A", "components": [{"component": "SphereCollider"}]}]})",
       true, "bad.json: physics: gravty: unknown physics setting"},
      {"mesh index out of range",
       R"({"objects": [{"name": "Rock", "components": [{"component": "MeshCollider",
           "mesh": {"vertices": [{"x": 0, "y": 0, "z": 0}, {"x": 1, "y": 0, "z": 0}, {"x": 0, "y": 0, "z": 1}],
                    "indices": [0, 1, 3]}}]}]})",
       false,
       "bad.json: objects[0]: object Rock: component MeshCollider: field mesh: indices[2]: vertex 3 does not "
       "exist (3 vertices)"},
      {"mesh indices not in threes",
       R"({"objects": [{"name": "Rock", "components": [{"component": "MeshCollider",
           "mesh": {"vertices": [{"x": 0, "y": 0, "z": 0}], "indices": [0, 0]}}]}]})",
       false, "field mesh: 2 indices do not make whole triangles"},
      {"ragged terrain rows",
       R"({"objects": [{"name": "Ground", "components": [{"component": "TerrainCollider",
           "heights": [[0, 0, 0], [0, 0]]}]}]})",
       false,
       "bad.json: objects[0]: object Ground: component TerrainCollider: field heights: row 1 has 2 heights, "
       "row 0 has 3"},
      {"capsule axis out of range",
       R"({"objects": [{"name": "Player", "components": [{"component": "CapsuleCollider", "direction": 3}]}]})",
       true, "CapsuleCollider on 'Player': direction 3 is not 0, 1 or 2 (x, y, z); using 1 (y)"},
      {"joint connected to an object that is not there",
       R"({"objects": [{"name": "Leg", "components": [{"component": "Rigidbody"},
           {"component": "HingeJoint", "connectedBody": "Hips"}]}]})",
       false, "bad.json: objects[0]: object Leg: component HingeJoint: field connectedBody: "},
      {"wrong field type",
       R"({"objects": [{"name": "Coin", "components": [{"component": "Rigidbody", "isKinematic": 1}]}]})",
       false,
       "bad.json: objects[0]: object Coin: component Rigidbody: field isKinematic: wrong type: expected a "
       "bool"},
  };
  // A new world for each case keeps one case's messages from satisfying the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessWorld w;
    // Not an ASSERT, so that the log is still checked when the load result is wrong.
    EXPECT_EQ(w.loadScene(c.scene, "bad.json"), c.loads);
    // On failure the last log line is shown. The empty check must come first, because back() on an
    // empty vector is undefined.
    EXPECT_TRUE(w.log().contains(c.error))
        << (w.log().lines().empty() ? "no log" : w.log().lines().back().message);
  }
}

// The bad pair stands before the good one, so giving up at the first error would leave 8 and 9
// colliding. Gravity must be applied as well, and the error reported just once.
TEST(SceneData, GoodEntriesSurviveABadOne) {
  HeadlessWorld w;
  ASSERT_TRUE(w.loadScene(R"({"layers": {"8": "Player", "9": "Pickup"},
      "physics": {"ignore": [["Player", "Nope"], ["Player", "Pickup"]], "gravity": {"x": 0, "y": -5, "z": 0}},
      "objects": [{"name": "A", "components": [{"component": "SphereCollider"}]}]})"));
  auto& physics = w.engine().service<PhysicsWorld>();
  EXPECT_FALSE(physics.layersCollide(8, 9));
  EXPECT_EQ(physics.gravity(), glm::vec3(0, -5, 0));
  EXPECT_EQ(w.log().count("unknown layer 'Nope'"), 1u);
}

}  // namespace
