// Overlap, sphere-cast and ray queries: layer masks, triggers, order, compound children, terrain and
// meshes, and transforms moved since the last step.

#include <gtest/gtest.h>

#include "PhysicsFixtures.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "support/HeadlessWorld.h"

using namespace dw;
using namespace dw::testing;

namespace {

// Layer numbers, not masks: setLayer takes them as they are, and queries need them turned into
// masks with Layers::bit.
constexpr int kLand = 11, kLake = 16, kSea = 4, kEnemy = 9;

// Keeps the order of the results, so comparisons check order as well as content. Every reference
// must still be alive, since each one is dereferenced.
std::vector<std::string> names(const std::vector<Ref<Collider>>& found) {
  std::vector<std::string> out;
  for (const Ref<Collider>& c : found) out.push_back(c->gameObject().name());
  return out;
}

/// Scenery around the origin: a tree (trigger volume and trunk), a rock, a fallen log and an enemy
/// with a trigger nearby, a far bush; layers as the game uses them.
struct Clearing : HeadlessWorld {
  // Distances are chosen around a query sphere of radius 1.2 at the origin. The trunk's near face
  // is 0.8 away, the tree volume 0.2, the rock about 0.41 (0.71 to its centre less 0.3) and the
  // bush 4.5, so the bush alone is out of reach. Creation order matters too, because the expected
  // lists follow it.
  Clearing() {
    GameObject& tree = object(scene(), "Tree", {1, 0, 0});
    tree.setLayer(kLand);
    addBox(tree, {0.4f, 2, 0.4f});
    GameObject& treeVolume = object(scene(), "TreeVolume", {1, 0, 0}, &tree);
    treeVolume.setLayer(kLand);
    addSphere(treeVolume, 0.8f, true);
    GameObject& rock = object(scene(), "Rock", {-0.5f, 0, 0.5f});
    rock.setLayer(kLand);
    addSphere(rock, 0.3f);
    GameObject& enemy = object(scene(), "Enemy", {0, 0, -1});
    enemy.setLayer(kEnemy);
    auto* body = enemy.addComponent<CapsuleCollider>();  // upright: 0.7 from the origin
    body->setRadius(0.3f);
    body->setTrigger(true);
    GameObject& bush = object(scene(), "Bush", {5, 0, 0});
    bush.setLayer(kLand);
    addSphere(bush, 0.5f);
    GameObject& log = object(scene(), "Log", {2.6f, 0, 0});  // lying along x: its end is 1.1 away
    log.setLayer(kLand);
    auto* logShape = log.addComponent<CapsuleCollider>();
    logShape->setRadius(0.3f);
    logShape->setHeight(3);
    // Direction 0 lays the capsule along x. With height 3 its half-length is 1.5, and 2.6 - 1.5
    // gives the 1.1.
    logShape->setDirection(0);
  }
  PhysicsWorld& physics() { return engine().service<PhysicsWorld>(); }
};

TEST(Queries, OverlapSphereFiltersByLayerAndTrigger) {
  struct Case {
    const char* name;
    LayerMask mask;
    bool triggers;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"everything, in creation order",
       PhysicsWorld::kAllLayers,
       true,
       {"Tree", "TreeVolume", "Rock", "Enemy", "Log"}},
      {"solid shapes only", PhysicsWorld::kAllLayers, false, {"Tree", "Rock", "Log"}},
      {"the land layer", Layers::bit(kLand), true, {"Tree", "TreeVolume", "Rock", "Log"}},
      {"the enemy layer", Layers::bit(kEnemy), true, {"Enemy"}},
      {"a layer nobody is on", Layers::bit(kSea), true, {}},
  };
  // One world serves all the cases, and no frame is stepped before the queries, so new colliders
  // have to be found straight away.
  Clearing w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(names(w.physics().overlapSphere({0, 0, 0}, 1.2f, c.mask, c.triggers)), c.expected);
  }
}

// Each change below moves one object into or out of the same sphere with no step in between, so a
// query that relied on the last step's positions would return the old list.
TEST(Queries, SeeTransformChangesBeforeAnyStep) {
  Clearing w;
  GameObject& bush = *w.scene().findPath("Bush");
  EXPECT_EQ(names(w.physics().overlapSphere({0, 0, 0}, 1.2f, Layers::bit(kLand), false)),
            (std::vector<std::string>{"Tree", "Rock", "Log"}));
  // Its near side is now 1.5 - 0.5 = 1.0 from the origin, inside the 1.2 reach.
  bush.transform().setPosition({0, 0, 1.5f});
  w.scene().findPath("Rock")->getComponent<SphereCollider>()->setEnabled(false);
  w.scene().findPath("Log")->transform().setLocalEulerAngles({0, 90, 0});  // now along z, 2.3 away
  EXPECT_EQ(names(w.physics().overlapSphere({0, 0, 0}, 1.2f, Layers::bit(kLand), false)),
            (std::vector<std::string>{"Tree", "Bush"}));
  bush.setLayer(kSea);  // layers are read at query time
  EXPECT_EQ(names(w.physics().overlapSphere({0, 0, 0}, 1.2f, Layers::bit(kLand), false)),
            (std::vector<std::string>{"Tree"}));
  // At z = 1.5 the shrunken bush comes no nearer than 1.45. The mask is the sea layer it was just
  // moved to, so distance alone keeps it out.
  bush.transform().setLocalScale({0.1f, 0.1f, 0.1f});  // radius 0.05 now, clear of the sphere
  EXPECT_TRUE(w.physics().overlapSphere({0, 0, 0}, 1.2f, Layers::bit(kSea)).empty());
}

TEST(Queries, GroundProbeTellsTheLayerUnderneath) {
  // Land at height 0 on the left, a lake surface at -0.2 in the middle, the sea at -0.5 on the right.
  HeadlessWorld w;
  const struct {
    const char* name;
    int layer;
    // x is the slab's centre and top the height of its upper face. Each slab is 10 wide, so the
    // three meet at x = -5 and x = 5 and end at 15, which leaves x = 30 over nothing.
    float x, top;
  } grounds[] = {{"Land", kLand, -10, 0}, {"Lake", kLake, 0, -0.2f}, {"Sea", kSea, 10, -0.5f}};
  for (auto& g : grounds) {
    // The box is 1 high and centred on its object, hence half a unit below the wanted top.
    GameObject& o = object(w.scene(), g.name, {g.x, g.top - 0.5f, 0});
    o.setLayer(g.layer);
    addBox(o, {10, 1, 10});
  }
  auto& physics = w.engine().service<PhysicsWorld>();
  const LayerMask ground = Layers::bit(kLand) | Layers::bit(kLake) | Layers::bit(kSea);
  struct Case {
    float x;
    LayerMask mask;
    const char* expected;  // null: no hit
    // Not read when no hit is expected.
    float groundHeight;
  };
  // The fourth case stands over the sea but asks for land alone: the sea slab must be ignored, not
  // reported as a hit on the wrong layer.
  const std::vector<Case> cases = {
      {-10, ground, "Land", 0},   {0, ground, "Lake", -0.2f},
      {10, ground, "Sea", -0.5f}, {10, Layers::bit(kLand), nullptr, 0},
      {30, ground, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x));
    // The probe: a sphere of radius 0.3 cast 10 units straight down from 2 units up.
    auto hit = physics.sphereCast({c.x, 2, 0}, 0.3f, {0, -1, 0}, 10, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), c.expected);
    EXPECT_EQ(hit->layer, w.scene().findPath(c.expected)->layer());
    EXPECT_NEAR(hit->point.y, c.groundHeight, 1e-3f);
    // Distance is how far the sphere's centre travels, so the radius comes off: over the sea, 2 -
    // 0.3 + 0.5 = 2.2. The hit point, by contrast, lies on the surface itself.
    EXPECT_NEAR(hit->distance, 2 - 0.3f - c.groundHeight, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
  }
}

TEST(Queries, CastsFindTheNearestChildOfABody) {
  // A body with two child shapes on different layers, stacked along the ray.
  HeadlessWorld w;
  // The parent has a body but no collider of its own, so a hit has to name the child that was
  // struck.
  GameObject& enemy = object(w.scene(), "Enemy", {0, 0, 0});
  addBody(enemy, true);
  GameObject& head = object(w.scene(), "Head", {0, 1, 0}, &enemy);
  head.setLayer(kEnemy);
  addSphere(head, 0.25f);
  GameObject& feet = object(w.scene(), "Feet", {0, 0, 0}, &enemy);
  feet.setLayer(kLand);
  addBox(feet, {0.5f, 0.5f, 0.5f});
  auto& physics = w.engine().service<PhysicsWorld>();
  struct Case {
    LayerMask mask;
    const char* expected;
    float distance;
  };
  // From y = 5 the head's top at 1.25 is 3.75 away and the top of the feet at 0.25 is 4.75 away.
  // With the land mask the ray must pass through the head, although both shapes belong to one
  // body.
  for (const Case& c :
       {Case{PhysicsWorld::kAllLayers, "Head", 3.75f}, Case{Layers::bit(kLand), "Feet", 4.75f}}) {
    SCOPED_TRACE(c.expected);
    auto ray = physics.raycast({0, 5, 0}, {0, -1, 0}, 10, c.mask);
    ASSERT_TRUE(ray);
    EXPECT_EQ(ray->collider->gameObject().name(), c.expected);
    EXPECT_NEAR(ray->distance, c.distance, 1e-3f);
    auto sweep = physics.sphereCast({0, 5, 0}, 0.1f, {0, -1, 0}, 10, c.mask);
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->collider->gameObject().name(), c.expected);
    // The sphere touches 0.1 sooner than the ray, by its radius.
    EXPECT_NEAR(sweep->distance, c.distance - 0.1f, 1e-3f);
  }
  // This sphere spans y from 0.1 to 1.1, overlapping the head (from 0.75 up) and the feet (up to
  // 0.25), so one body yields two results.
  EXPECT_EQ(names(physics.overlapSphere({0, 0.6f, 0}, 0.5f)), (std::vector<std::string>{"Head", "Feet"}));
  EXPECT_EQ(names(physics.overlapSphere({0, 0.6f, 0}, 0.5f, Layers::bit(kEnemy))),
            (std::vector<std::string>{"Head"}));
}

TEST(Queries, TerrainAndMeshGround) {
  // A 3 x 3 height grid (cells of 2) rising along x: heights 0, 1, 2 at x = 0, 2, 4; and a mesh ramp
  // to its right from (10, 0) up to (14, 2).
  HeadlessWorld w;
  GameObject& hills = object(w.scene(), "Hills", {0, 0, 0});
  auto* terrain = hills.addComponent<TerrainCollider>();
  terrain->setCellSize(2);
  // All rows are equal, so height depends on x alone, rising 0.5 per unit: x = 1 gives 0.5 and x =
  // 3 gives 1.5.
  terrain->setHeights({{{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}});
  GameObject& ramp = object(w.scene(), "Ramp", {10, 0, 0});
  auto* mesh = ramp.addComponent<MeshCollider>();
  // Two triangles share the diagonal from the first vertex to the third. Vertices are local, so
  // world x = 12 is 2 along the ramp, at height 1.
  mesh->setMesh({{{0, 0, -2}, {4, 2, -2}, {4, 2, 2}, {0, 0, 2}}, {0, 1, 2, 0, 2, 3}});
  auto& physics = w.engine().service<PhysicsWorld>();
  struct Case {
    float x;
    const char* expected;
    float height;
  };
  for (const Case& c :
       {Case{1, "Hills", 0.5f}, Case{3, "Hills", 1.5f}, Case{12, "Ramp", 1.0f}, Case{7, nullptr, 0}}) {
    SCOPED_TRACE(std::to_string(c.x));
    // Cast at z = 1, which lies over both the terrain (0 to 4) and the ramp (-2 to 2).
    auto hit = physics.raycast({c.x, 10, 1}, {0, -1, 0}, 20);
    if (!c.expected) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), c.expected);
    EXPECT_NEAR(hit->point.y, c.height, 1e-3f);
  }
  // The grid starts at its object's position instead of being centred on it: three samples make
  // two cells of 2, so x runs from 0 to 4.
  const Bounds b = terrain->bounds();
  EXPECT_NEAR(b.min.x, 0, 1e-4f);
  EXPECT_NEAR(b.max.x, 4, 1e-4f);
  EXPECT_NEAR(b.max.y, 2, 1e-4f);
  auto ball = physics.sphereCast({12, 5, 0}, 0.5f, {0, -1, 0}, 10);
  ASSERT_TRUE(ball);
  EXPECT_EQ(ball->collider, mesh);
  // A rise of 2 over 4 gives a normal along (-2, 4), and 2 / sqrt(20) is sqrt(0.2), about 0.447.
  EXPECT_NEAR(ball->normal.x, -std::sqrt(0.2f), 1e-3f);  // the ramp faces up and back along x
}

TEST(Queries, ScaleAndCentreApply) {
  HeadlessWorld w;
  GameObject& o = object(w.scene(), "Crate", {0, 0, 0});
  o.transform().setLocalScale({2, 1, 1});
  BoxCollider& box = addBox(o, {1, 1, 1});
  box.setCenter({1, 0, 0});  // local, so 2 units along x in the world
  // Scale doubles both the width and the centre's offset along x: a box 2 wide around x = 2 spans
  // 1 to 3. Height is unscaled, so the top stays at 0.5.
  const Bounds b = box.bounds();
  EXPECT_NEAR(b.min.x, 1, 1e-4f);
  EXPECT_NEAR(b.max.x, 3, 1e-4f);
  EXPECT_NEAR(b.max.y, 0.5f, 1e-4f);
  EXPECT_EQ(box.worldCenter(), glm::vec3(2, 0, 0));
  auto hit = w.engine().service<PhysicsWorld>().raycast({10, 0, 0}, {-1, 0, 0}, 20);
  ASSERT_TRUE(hit);
  // The ray starts at x = 10 and meets the scaled face at 3.
  EXPECT_NEAR(hit->distance, 7, 1e-3f);
}

TEST(Queries, ResultsReadNullOnceTheirColliderIsGone) {
  Clearing w;
  // Both kinds of result are kept across the destruction below, since callers may hold either for
  // longer than a frame.
  std::vector<Ref<Collider>> found = w.physics().overlapSphere({0, 0, 0}, 1.2f, Layers::bit(kEnemy));
  // Straight down over the rock's centre, where no other shape of the clearing lies.
  std::optional<RaycastHit> hit = w.physics().raycast({-0.5f, 5, 0.5f}, {0, -1, 0}, 10);
  ASSERT_EQ(found.size(), 1u);
  ASSERT_TRUE(hit);
  ASSERT_EQ(hit->collider->gameObject().name(), "Rock");
  w.engine().destroy(w.engine().find("Enemy"));
  w.engine().destroy(w.engine().find("Rock"));
  w.stepFrames(1);
  // The list keeps its entry and the hit keeps its value; just the collider references turn null,
  // so holders must test them before use.
  EXPECT_FALSE(found[0]);
  EXPECT_FALSE(hit->collider);
}

}  // namespace
