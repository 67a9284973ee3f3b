// Rigid bodies: falling and resting, forces in each mode, kinematic motion, compound shapes from
// child colliders, and removing a body.

#include <gtest/gtest.h>

#include "PhysicsFixtures.h"
#include "support/HeadlessWorld.h"

using namespace dw;
using namespace dw::testing;

namespace {

struct BodyWorld : HeadlessWorld {
  BodyWorld() { frameSeconds = 0.02; }
  /// A static 20 x 1 x 20 slab whose top face is at y = 0.
  GameObject& floor() {
    GameObject& o = object(scene(), "Floor", {0, -0.5f, 0});
    addBox(o, {20, 1, 20});
    return o;
  }
};

TEST(Bodies, FallOntoABoxAndRest) {
  BodyWorld w;
  w.floor();
  GameObject& ball = object(w.scene(), "Ball", {0, 3, 0});
  addSphere(ball, 0.5f);
  Rigidbody& body = addBody(ball);
  w.stepFrames(10);
  EXPECT_LT(ball.transform().position().y, 3.0f - 0.1f);
  EXPECT_LT(body.velocity().y, -1.0f);
  w.runFor(3);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
  EXPECT_LT(glm::length(body.velocity()), 0.05f);
}

TEST(Bodies, ForceModes) {
  // Each push gives a 2 kg body 5 units/s upwards over one 0.02 s step (gravity off).
  struct Case {
    const char* name;
    glm::vec3 push;
    ForceMode mode;
  };
  const std::vector<Case> cases = {
      {"force", {0, 500, 0}, ForceMode::Force},
      {"acceleration", {0, 250, 0}, ForceMode::Acceleration},
      {"impulse", {0, 10, 0}, ForceMode::Impulse},
      {"velocity change", {0, 5, 0}, ForceMode::VelocityChange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyWorld w;
    GameObject& o = object(w.scene(), "Pickup", {0, 0, 0});
    addSphere(o, 0.2f);
    Rigidbody& body = addBody(o);
    body.setMass(2);
    body.setUseGravity(false);
    body.addForce(c.push, c.mode);
    EXPECT_EQ(body.velocity(), glm::vec3(0.0f)) << "pushes apply at the next step";
    w.stepFrames(1);
    EXPECT_NEAR(body.velocity().y, 5.0f, 1e-3f);
    EXPECT_NEAR(o.transform().position().y, 0.1f, 1e-3f);
    w.stepFrames(1);
    EXPECT_NEAR(body.velocity().y, 5.0f, 1e-3f) << "a push lasts one step";
  }
}

TEST(Bodies, TorqueSpins) {
  BodyWorld w;
  GameObject& o = object(w.scene(), "Plank", {0, 0, 0});
  addBox(o, {1, 0.2f, 0.2f});
  Rigidbody& body = addBody(o);
  body.setUseGravity(false);
  body.setAngularDrag(0);
  body.addTorque({0, 3, 0}, ForceMode::VelocityChange);
  w.stepFrames(5);
  EXPECT_NEAR(body.angularVelocity().y, 3.0f, 1e-3f);
  EXPECT_NEAR(glm::degrees(glm::angle(o.transform().rotation())), glm::degrees(3.0f * 0.1f), 0.1f);
}

TEST(Bodies, LaunchedPickupFliesAndLands) {
  // A pickup made and pushed in the same moment, as the game's launchers do.
  BodyWorld w;
  w.floor();
  GameObject& o = object(w.scene(), "Pickup", {0, 0.25f, 0});
  addSphere(o, 0.25f);
  Rigidbody& body = addBody(o);
  body.addForce({100, 300, 0});
  w.runFor(0.3);
  EXPECT_GT(o.transform().position().y, 1.0f);
  EXPECT_GT(o.transform().position().x, 0.5f);
  w.runFor(3);
  EXPECT_NEAR(o.transform().position().y, 0.25f, 0.03f);
}

TEST(Bodies, RemovingTheBodyStopsItWhereItIs) {
  BodyWorld w;
  w.floor();
  GameObject& o = object(w.scene(), "Crate", {0, 5, 0});
  addBox(o, {1, 1, 1});
  Rigidbody& body = addBody(o);
  w.stepFrames(20);
  w.engine().destroy(&body);
  w.stepFrames(1);
  const glm::vec3 stopped = o.transform().position();
  ASSERT_GT(stopped.y, 1.0f);
  w.stepFrames(20);
  EXPECT_EQ(o.transform().position(), stopped);
  ASSERT_EQ(o.getComponent<Rigidbody>(), nullptr);
  EXPECT_EQ(o.getComponent<BoxCollider>()->attachedRigidbody(), nullptr);

  // Its collider is scenery now: a second crate lands on it.
  GameObject& second = object(w.scene(), "Second", {0, stopped.y + 3, 0});
  addBox(second, {1, 1, 1});
  addBody(second);
  w.runFor(3);
  EXPECT_NEAR(second.transform().position().y, stopped.y + 1, 0.03f);
}

TEST(Bodies, KinematicFollowsItsTransformAndPushes) {
  BodyWorld w;
  w.floor();
  GameObject& pusher = object(w.scene(), "Pusher", {-2, 0.5f, 0});
  addBox(pusher, {1, 1, 1});
  Rigidbody& kinematic = addBody(pusher, true);
  pusher.addComponent<Mover>()->step = 0.04f;  // 2 units per second
  GameObject& crate = object(w.scene(), "Crate", {0, 0.5f, 0});
  addBox(crate, {1, 1, 1});
  addBody(crate);
  w.stepFrames(10);
  EXPECT_NEAR(kinematic.velocity().x, 2.0f, 1e-3f);
  EXPECT_NEAR(pusher.transform().position().x, -1.6f, 1e-4f) << "the simulation never moves a kinematic body";
  w.runFor(1.5);
  EXPECT_GT(crate.transform().position().x, 1.0f);
}

TEST(Bodies, ChildCollidersShapeTheBody) {
  // The body has no collider of its own; a foot one unit below carries it.
  BodyWorld w;
  w.floor();
  GameObject& root = object(w.scene(), "Body", {0, 4, 0});
  Rigidbody& body = addBody(root);
  BoxCollider& foot = addBox(object(w.scene(), "Foot", {0, 3, 0}, &root), {1, 1, 1});
  w.runFor(3);
  EXPECT_EQ(foot.attachedRigidbody(), &body);
  EXPECT_EQ(body.colliders(), std::vector<Collider*>{&foot});
  EXPECT_NEAR(root.transform().position().y, 1.5f, 0.03f);
}

TEST(Bodies, ReparentedColliderJoinsTheBody) {
  BodyWorld w;
  GameObject& cart = object(w.scene(), "Cart", {0, 5, 0});
  Rigidbody& body = addBody(cart);
  body.setUseGravity(false);
  GameObject& crate = object(w.scene(), "Crate", {3, 0, 0});
  BoxCollider& box = addBox(crate, {1, 1, 1});
  w.stepFrames(1);
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  crate.setParent(&cart);
  body.setVelocity({0, -1, 0});
  w.stepFrames(10);
  EXPECT_EQ(box.attachedRigidbody(), &body);
  EXPECT_NEAR(crate.transform().position().y, -0.2f, 1e-3f);
  EXPECT_NEAR(box.bounds().center().y, -0.2f, 1e-3f);
}

TEST(Bodies, ChildBodiesMoveOnTheirOwn) {
  // A ragdoll limb: a dynamic child under a kinematic parent falls while the parent stays.
  BodyWorld w;
  GameObject& hips = object(w.scene(), "Hips", {0, 2, 0});
  addBox(hips, {0.5f, 0.5f, 0.5f});
  Rigidbody& parent = addBody(hips, true);
  GameObject& arm = object(w.scene(), "Arm", {1, 2, 0}, &hips);
  BoxCollider& armShape = addBox(arm, {0.5f, 0.2f, 0.2f});
  addBody(arm);
  w.stepFrames(25);
  EXPECT_EQ(hips.getComponent<BoxCollider>()->attachedRigidbody(), &parent);
  EXPECT_EQ(armShape.attachedRigidbody(), arm.getComponent<Rigidbody>());
  EXPECT_EQ(hips.transform().position(), glm::vec3(0, 2, 0));
  EXPECT_LT(arm.transform().position().y, 1.0f);

  // Turning the limb kinematic freezes it; turning it dynamic again lets it fall on.
  arm.getComponent<Rigidbody>()->setKinematic(true);
  w.stepFrames(1);
  const float frozen = arm.transform().position().y;
  w.stepFrames(5);
  EXPECT_EQ(arm.transform().position().y, frozen);
  arm.getComponent<Rigidbody>()->setKinematic(false);
  w.stepFrames(5);
  EXPECT_LT(arm.transform().position().y, frozen);
}

}  // namespace
