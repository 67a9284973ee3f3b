// Joints on real bodies: chains hanging under gravity, limits, links that outlive a rebuild, bodies
// and joints removed mid-swing, and joints from scene data.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PhysicsFixtures.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/HingeJoint.h"
#include "support/HeadlessWorld.h"

using namespace dw;
using namespace dw::testing;

namespace {

enum class Kind { Hinge, ConeTwist };

/// A world with one physics step per frame and a chain of 1 x 0.2 x 0.2 links laid out along +x from
/// a pivot at (0, 5, 0); each link's joint sits at its -x end, the first one holding it to the world.
/// `nested` makes each link a child of the one before, as a ragdoll's limbs are.
struct Chain : HeadlessWorld {
  Chain(Kind kind, int count, bool nested = false) {
    frameSeconds = 0.02;
    Rigidbody* previous = nullptr;
    for (int i = 0; i < count; ++i) {
      GameObject* parent = nested && previous ? &previous->gameObject() : nullptr;
      GameObject& o = object(scene(), "Link" + std::to_string(i), {0.5f + float(i), 5, 0}, parent);
      addBox(o, {1, 0.2f, 0.2f});
      Rigidbody& body = addBody(o);
      Joint* joint = nullptr;
      if (kind == Kind::Hinge) {
        auto* hinge = o.addComponent<HingeJoint>();
        hinge->setAxis({0, 0, 1});  // swings in the xy plane
        joint = hinge;
      } else {
        auto* cone = o.addComponent<ConeTwistJoint>();
        cone->setLimits(170, 10);
        joint = cone;
      }
      joint->setAnchor({-0.5f, 0, 0});
      joint->setConnectedBody(previous);
      links.push_back(&o);
      joints.push_back(joint);
      previous = &body;
    }
  }
  /// The largest gap between the two sides of any joint still linked.
  float widestGap() const {
    float gap = 0;
    for (const Ref<Joint>& j : joints)
      if (j && j->isLinked()) gap = std::max(gap, glm::distance(j->worldAnchor(), j->worldConnectedAnchor()));
    return gap;
  }
  std::vector<GameObject*> links;  // read only while the link's object is there
  std::vector<Ref<Joint>> joints;
};

/// Degrees between the link's length (its x axis) and the horizontal +x it started along.
float swing(const GameObject& link) {
  return glm::degrees(
      std::acos(std::clamp(glm::dot(link.transform().right(), glm::vec3(1, 0, 0)), -1.0f, 1.0f)));
}

TEST(Joints, AChainUnderGravityStaysWithinItsJointDistances) {
  for (auto [kind, nested] : {std::pair{Kind::Hinge, false}, std::pair{Kind::ConeTwist, false},
                              std::pair{Kind::Hinge, true}, std::pair{Kind::ConeTwist, true}}) {
    SCOPED_TRACE(std::string(kind == Kind::Hinge ? "hinge" : "cone-twist") + (nested ? ", nested" : ""));
    Chain w(kind, 4, nested);
    float worst = 0, lowest = 5;
    for (int step = 0; step < 150; ++step) {
      w.stepFrames(1);
      worst = std::max(worst, w.widestGap());
      lowest = std::min(lowest, w.links.back()->transform().position().y);
    }
    for (const Ref<Joint>& j : w.joints) EXPECT_TRUE(j->isLinked());
    // The tip whips past at several metres a second; its joint gives a few centimetres at most.
    EXPECT_LT(worst, 0.08f);
    // It swung down (3.5 below the pivot at the bottom), and the first link still hangs from the pivot.
    EXPECT_LT(lowest, 3.0f);
    EXPECT_LT(glm::distance(w.joints[0]->worldAnchor(), glm::vec3(0, 5, 0)), 0.05f);
  }
}

TEST(Joints, LimitsHold) {
  // One link from the pivot, starting level: gravity turns it down, clockwise seen from +z (a
  // negative turn about the hinge's z axis), past 60 degrees when nothing stops it.
  struct Case {
    const char* name;
    Kind kind;
    std::function<void(Joint&)> limit;
    float least, most;  // the widest swing from level, in degrees
  };
  auto hinge = [](float lo, float hi) {
    return [=](Joint& j) { static_cast<HingeJoint&>(j).setLimits(lo, hi); };
  };
  const std::vector<Case> cases = {
      {"hinge without limits", Kind::Hinge, [](Joint&) {}, 60, 180},
      {"hinge within -30 and 30", Kind::Hinge, hinge(-30, 30), 22, 34},
      {"hinge within -30 and 0: the way down is the negative one", Kind::Hinge, hinge(-30, 0), 22, 34},
      {"hinge within 0 and 30: held level", Kind::Hinge, hinge(0, 30), 0, 4},
      {"cone within 25", Kind::ConeTwist, [](Joint& j) { static_cast<ConeTwistJoint&>(j).setLimits(25, 5); },
       17, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chain w(c.kind, 1);
    c.limit(*w.joints[0]);
    float widest = 0;
    for (int step = 0; step < 100; ++step) {
      w.stepFrames(1);
      widest = std::max(widest, swing(*w.links[0]));
    }
    EXPECT_GE(widest, c.least);
    EXPECT_LE(widest, c.most);
    EXPECT_LT(w.widestGap(), 0.05f);
  }
}

TEST(Joints, RemovingABodyOrAJointLetsGoSafely) {
  // A two-link hinge chain swings for a while; then something goes and the world keeps stepping.
  struct Case {
    const char* name;
    std::function<void(Chain&)> act;
    bool lowerFallsFree;  // the lower link no longer hangs from the upper one
    bool upperLinked;
  };
  const std::vector<Case> cases = {
      {"the upper link's object is destroyed", [](Chain& w) { w.engine().destroy(w.links[0]); }, true, false},
      {"the lower joint is destroyed", [](Chain& w) { w.engine().destroy(w.joints[1].get()); }, true, true},
      {"the lower joint is disabled", [](Chain& w) { w.joints[1]->setEnabled(false); }, true, true},
      {"the upper body is disabled",
       [](Chain& w) { w.links[0]->getComponent<Rigidbody>()->setEnabled(false); }, true, false},
      {"the upper body is disabled and enabled again",
       [](Chain& w) {
         auto* body = w.links[0]->getComponent<Rigidbody>();
         body->setEnabled(false);
         w.stepFrames(1);
         body->setEnabled(true);
       },
       false, true},
      {"the lower link's object is destroyed", [](Chain& w) { w.engine().destroy(w.links[1]); }, false, true},
      {"the lower body is rebuilt (kinematic and back)",
       [](Chain& w) {
         auto* body = w.links[1]->getComponent<Rigidbody>();
         body->setKinematic(true);
         w.stepFrames(1);
         body->setKinematic(false);
       },
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chain w(Kind::Hinge, 2);
    w.stepFrames(20);
    const float before = w.links[1]->transform().position().y;
    c.act(w);
    w.stepFrames(60);
    EXPECT_EQ(w.joints[0] && w.joints[0]->isLinked(), c.upperLinked);
    if (GameObject* lower = w.engine().find("Link1")) {
      const float dropped = before - lower->transform().position().y;
      // Hanging, the lower link's centre stays within 2 of the pivot's height; falling free for 1.2 s
      // takes it about 7 down.
      if (c.lowerFallsFree) {
        EXPECT_GT(dropped, 4.0f);
      } else {
        EXPECT_LT(dropped, 2.0f);
        EXPECT_LT(w.widestGap(), 0.05f);
      }
    }
  }
}

TEST(Joints, FromSceneData) {
  HeadlessWorld w;
  w.frameSeconds = 0.02;
  ASSERT_TRUE(w.loadScene(R"({"objects": [
    {"name": "Hips", "position": {"x": 0, "y": 5, "z": 0}, "components": [
      {"component": "Rigidbody", "isKinematic": true},
      {"component": "BoxCollider", "size": {"x": 0.4, "y": 0.4, "z": 0.4}}]},
    {"name": "Leg", "position": {"x": 0, "y": 4.3, "z": 0}, "components": [
      {"component": "Rigidbody"},
      {"component": "BoxCollider", "size": {"x": 0.2, "y": 1, "z": 0.2}},
      {"component": "HingeJoint", "connectedBody": "Hips", "anchor": {"x": 0, "y": 0.5, "z": 0},
       "axis": {"x": 1, "y": 0, "z": 0}, "useLimits": true, "minAngle": -10, "maxAngle": 10}]},
    {"name": "Stray", "components": [{"component": "ConeTwistJoint", "swingLimit": 30}]}
  ]})",
                          "ragdoll.json"));
  GameObject& leg = *w.scene().findPath("Leg");
  auto* hinge = leg.getComponent<HingeJoint>();
  ASSERT_NE(hinge, nullptr);
  EXPECT_EQ(hinge->connectedBody(), w.scene().findPath("Hips")->getComponent<Rigidbody>());
  EXPECT_TRUE(hinge->useLimits());
  leg.getComponent<Rigidbody>()->setVelocity({0, 0, 3});  // kicked forward; the limit stops it
  w.stepFrames(50);
  EXPECT_TRUE(hinge->isLinked());
  EXPECT_NEAR(leg.transform().position().y, 4.3f, 0.1f);
  EXPECT_LT(std::abs(leg.transform().position().z), 0.25f);  // sin(10 degrees) x 0.5 and a little give
  // A joint with no body of its own says so once and holds nothing.
  EXPECT_EQ(w.log().count("ConeTwistJoint on 'Stray': no Rigidbody on the object"), 1u);
  EXPECT_FALSE(w.scene().findPath("Stray")->getComponent<ConeTwistJoint>()->isLinked());
}

}  // namespace
