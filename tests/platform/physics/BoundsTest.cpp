// Colliders and drawn meshes report their place in one box type, so code that holds both (debug
// drawing, culling by a shape's reach) compares them directly.

#include <gtest/gtest.h>

#include "PhysicsFixtures.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/Collider.h"
#include "support/Expect.h"
#include "support/HeadlessWorld.h"

using namespace dw;
using namespace dw::testing;

namespace {

TEST(SharedBounds, ColliderAndMeshOfOneCrateAgree) {
  HeadlessWorld w;
  GameObject& crate = object(w.scene(), "Crate", {4, 1, -2});
  crate.transform().setEulerAngles({0, 0, 90});
  BoxCollider& box = addBox(crate, {2, 1, 1});
  auto* mesh = crate.addComponent<MeshRenderer>();
  mesh->shape = MeshShape::Box;
  mesh->size = {2, 1, 1};

  const Bounds fromCollider = box.bounds();
  const Bounds fromMesh = mesh->bounds();
  // Turned a quarter about z, the long side stands up.
  expectNear(fromCollider.min, {3.5f, 0, -2.5f}, "collider min");
  expectNear(fromCollider.max, {4.5f, 2, -1.5f}, "collider max");
  expectNear(fromMesh.min, fromCollider.min, "mesh min");
  expectNear(fromMesh.max, fromCollider.max, "mesh max");
  expectNear(fromMesh.extents(), {0.5f, 1, 0.5f}, "extents");
  EXPECT_TRUE(fromMesh.intersects(fromCollider));
  EXPECT_TRUE(fromCollider.contains(fromMesh.center()));

  // A box grown from one reaches the other's corner; a box moved clear no longer meets it.
  Bounds grown{fromCollider.center(), fromCollider.center()};
  grown.encapsulate(fromMesh.max);
  expectNear(grown.max, fromMesh.max, "grown max");
  EXPECT_FALSE(grown.contains(fromMesh.min));
  const Bounds clear{fromMesh.min + glm::vec3(1.1f, 0, 0), fromMesh.max + glm::vec3(1.1f, 0, 0)};
  EXPECT_FALSE(clear.intersects(fromCollider));
}

}  // namespace
