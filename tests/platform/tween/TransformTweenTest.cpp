// Transform tweens: rotation modes, punches and shakes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/Tweens.h"
#include "support/HeadlessWorld.h"

using namespace dw;

namespace {

// The dot product of two unit quaternions is the cosine of half the angle, hence the factor 2. The
// absolute value treats q and -q as the same rotation, and the cap at 1 keeps rounding from giving
// acos an input that yields NaN.
float angleBetween(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

/// Equal up to float rounding; angles from acos are too coarse for this near zero.
bool sameRotation(const glm::quat& a, const glm::quat& b) { return 1 - std::abs(glm::dot(a, b)) < 1e-6f; }

class TransformTweens : public ::testing::Test {
protected:
  // Uses w and then object, so the members below must keep their declaration order.
  TransformTweens() : object(w.scene().createObject("Net")), t(object.transform()) {}
  HeadlessWorld w;
  GameObject& object;
  Transform& t;
};

TEST_F(TransformTweens, LongWayRotationTurnsThroughEveryDegree) {
  tween::rotate(t, {0, 720, 0}, 1, RotateMode::LongWay).setEase(Ease::Linear);
  std::vector<float> yaw;
  float turned = 0, last = 0;
  // 55 frames make exactly 1 s. Each turns 720 / 55 = 13.09 degrees, far below 180, so the
  // unwrapping below cannot mistake the direction.
  for (int i = 0; i < 55; ++i) {
    w.stepFrames(1);
    const float y = t.eulerAngles().y;
    float step = y - last;
    // At the wrap the yaw goes from 353.45 to 6.55, a raw step of -346.9, which becomes 13.1
    // again.
    if (step < -180) step += 360;  // unwrap [0, 360)
    turned += step;
    last = y;
    EXPECT_GT(step, 0) << "frame " << i;
  }
  EXPECT_NEAR(turned, 720, 0.01f);
  // Two whole turns end where they began, so only the sum of the steps shows that the object
  // turned at all.
  EXPECT_TRUE(sameRotation(t.rotation(), glm::quat(1, 0, 0, 0)));
}

TEST_F(TransformTweens, ShortestRotationTakesTheShortWay) {
  tween::rotate(t, {0, 270, 0}, 1).setEase(Ease::Linear);  // -90 the short way
  w.runFor(0.5);
  // The tolerance of one degree allows for frames that do not land on 0.5 s; one frame turns 90 /
  // 55 = 1.6 degrees.
  EXPECT_NEAR(angleBetween(t.rotation(), eulerToQuat({0, -45, 0})), 0, 1);
  w.runFor(0.6);
  EXPECT_TRUE(sameRotation(t.rotation(), eulerToQuat({0, 270, 0})));
}

TEST_F(TransformTweens, LocalRotationOvershootsWithOutBackAndSettles) {
  GameObject& lid = w.scene().createObject("Lid", &object);
  // Turning the parent makes the lid's local and world rotations differ, so a tween that wrote the
  // world rotation would fail the final check.
  object.transform().setEulerAngles({0, 90, 0});
  tween::rotateLocal(lid.transform(), {-130, 0, 0}, 0.2f).setEase(Ease::OutBack);
  float widest = 0;
  for (int i = 0; i < 12; ++i) {
    w.stepFrames(1);
    widest = std::max(widest, angleBetween(lid.transform().localRotation(), glm::quat(1, 0, 0, 0)));
  }
  // OutBack peaks about 10% past the end, near 143 degrees for a turn of 130. The limit of 135
  // leaves room for frames that miss the exact peak.
  EXPECT_GT(widest, 135);
  EXPECT_TRUE(sameRotation(lid.transform().localRotation(), eulerToQuat({-130, 0, 0})));
}

TEST_F(TransformTweens, RotationTweensWriteUnitRotationsEvenFromAStretchedStart) {
  // Local rotation tweens write their blends as they are, so every one must be of unit length:
  // the turn along the sphere (also from a start given at twice unit length) and the wobbles.
  GameObject& lid = w.scene().createObject("Lid", &object);
  GameObject& flag = w.scene().createObject("Flag", &object);
  GameObject& bell = w.scene().createObject("Bell", &object);
  tween::rotateLocal(lid.transform(), {0, 170, 0}, 0.5f)
      .setEase(Ease::OutElastic)
      .from(glm::quat(2, 0, 0, 0) * eulerToQuat({40, 0, 0}));
  tween::shakeRotation(flag.transform(), 0.5f, glm::vec3(40), 20);
  tween::punchRotation(bell.transform(), {0, 0, 60}, 0.5f, 6);
  for (int i = 0; i < 30; ++i) {
    w.stepFrames(1);
    for (GameObject* o : {&lid, &flag, &bell})
      EXPECT_NEAR(glm::length(o->transform().localRotation()), 1, 1e-6f) << o->name() << " frame " << i;
  }
}

TEST_F(TransformTweens, ChildrenOfATweenedTransformFollowWithTheirKeptMatrices) {
  GameObject& arm = w.scene().createObject("Arm", &object);
  GameObject& hand = w.scene().createObject("Hand", &arm);
  arm.transform().setLocalPosition({0, 1, 0});
  hand.transform().setLocalPosition({0, 0, 2});
  (void)hand.transform().localToWorldMatrix();  // kept from here on
  tween::move(t, {4, 0, 0}, 0.3f).setEase(Ease::Linear);
  tween::rotateLocal(arm.transform(), {0, 90, 0}, 0.3f);
  for (int i = 0; i < 20; ++i) {
    w.stepFrames(1);
    const glm::vec3 kept(hand.transform().localToWorldMatrix()[3]);
    const glm::vec3 expected = t.position() + glm::vec3(0, 1, 0) + arm.transform().rotation() * glm::vec3(0, 0, 2);
    EXPECT_NEAR(glm::length(kept - expected), 0, 1e-5f) << "frame " << i;
  }
  EXPECT_NEAR(glm::length(glm::vec3(hand.transform().localToWorldMatrix()[3]) - glm::vec3(6, 1, 0)), 0, 1e-5f);
}

TEST_F(TransformTweens, PhysicsQueriesFromTweenCallbacksSeeEveryColliderTweenedBefore) {
  // Each tween's callback casts down onto the crate it just moved, within one tween phase: the
  // collider must have followed, including those moved after an earlier callback's query.
  PhysicsWorld& physics = w.engine().service<PhysicsWorld>();
  std::vector<Transform*> crates;
  for (int i = 0; i < 3; ++i) {
    GameObject& crate = w.scene().createObject("Crate" + std::to_string(i));
    crate.transform().setPosition({float(i) * 10, 0, 0});
    crate.addComponent<BoxCollider>()->setSize(glm::vec3(1));
    crates.push_back(&crate.transform());
  }
  w.stepFrames(1);
  std::vector<std::string> hits;
  for (Transform* crate : crates)
    tween::move(*crate, crate->position() + glm::vec3(0, 0, 5), 0.001f).onComplete([&, crate] {
      auto hit = physics.raycast(crate->position() + glm::vec3(0, 5, 0), {0, -1, 0}, 10);
      hits.push_back(hit && hit->collider ? hit->collider->gameObject().name() : "nothing");
    });
  w.stepFrames(1);
  EXPECT_EQ(hits, (std::vector<std::string>{"Crate0", "Crate1", "Crate2"}));
}

TEST_F(TransformTweens, AxisMovesLeaveTheOtherAxesToOtherTweens) {
  t.setLocalPosition({1, 2, 3});
  tween::moveLocalAxis(t, Axis::Y, 1.5f, 0.5f).setRelative();
  // Both tweens run on one vector at the same time. Y is relative, 2 + 1.5 = 3.5, X goes to -1
  // absolutely, and the untouched Z stays 3; a tween that wrote all three axes would undo the
  // other's work.
  tween::moveLocalAxis(t, Axis::X, -1, 0.5f);
  w.runFor(0.6);
  EXPECT_EQ(t.localPosition(), glm::vec3(-1, 3.5f, 3));
}

enum class Channel { Position, Rotation, Scale };

struct WobbleCase {
  const char* name;
  Channel channel;
  bool shake;
};

// Takes the parameter through WithParamInterface because TransformTweens already derives from
// testing::Test; TestWithParam would bring in a second copy of that base.
class Wobbles : public TransformTweens, public ::testing::WithParamInterface<WobbleCase> {
protected:
  Tween start(const WobbleCase& c, Transform& on) {
    // The same numbers serve as units of distance, degrees or scale, depending on the channel.
    const glm::vec3 amount(0.3f, 20, 5);
    if (c.shake) {
      switch (c.channel) {
        case Channel::Position: return tween::shakePosition(on, 0.5f, amount, 20);
        case Channel::Rotation: return tween::shakeRotation(on, 0.5f, amount, 20);
        case Channel::Scale: return tween::shakeScale(on, 0.5f, amount, 20);
      }
    }
    switch (c.channel) {
      case Channel::Position: return tween::punchPosition(on, amount, 0.5f, 5, 1);
      case Channel::Rotation: return tween::punchRotation(on, amount, 0.5f, 5, 1);
      case Channel::Scale: return tween::punchScale(on, amount, 0.5f, 5, 1);
    }
    return {};
  }
};

TEST_P(Wobbles, MoveAwayAndReturnExactlyToTheOrigin) {
  const WobbleCase c = GetParam();
  t.setLocalPosition({1, 2, 3});
  t.setLocalEulerAngles({10, 20, 30});
  t.setLocalScale({2, 2, 2});
  // Read back after the setters and before the tween starts, so the comparison is with what the
  // transform really holds. The values differ from the defaults, so a wobble that returned to zero
  // or to unit scale would be caught.
  const glm::vec3 position = t.localPosition(), scale = t.localScale();
  const glm::quat rotation = t.localRotation();
  bool completed = false;
  start(c, t).onComplete([&completed] { completed = true; });
  float furthest = 0;
  // 30 frames are 0.545 s, just past the 0.5 s duration.
  for (int i = 0; i < 30; ++i) {
    w.stepFrames(1);
    // Distances, scale and degrees are mixed in one maximum. That is enough here, since it only
    // has to show that something moved.
    furthest = std::max({furthest, glm::length(t.localPosition() - position),
                         glm::length(t.localScale() - scale), angleBetween(t.localRotation(), rotation)});
  }
  EXPECT_TRUE(completed);
  EXPECT_GT(furthest, 0.1f);
  EXPECT_EQ(t.localPosition(), position);
  EXPECT_EQ(t.localScale(), scale);
  EXPECT_TRUE(sameRotation(t.localRotation(), rotation));
}

INSTANTIATE_TEST_SUITE_P(PunchAndShake, Wobbles,
                         ::testing::Values(WobbleCase{"punchPosition", Channel::Position, false},
                                           WobbleCase{"punchRotation", Channel::Rotation, false},
                                           WobbleCase{"punchScale", Channel::Scale, false},
                                           WobbleCase{"shakePosition", Channel::Position, true},
                                           WobbleCase{"shakeRotation", Channel::Rotation, true},
                                           WobbleCase{"shakeScale", Channel::Scale, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTweens, PunchReachesTheFullPunchThenSwingsBackPastTheStart) {
  tween::punchPosition(t, {0, 1, 0}, 1, 4, 0.5f);  // four swings of 0.25 s: 1, -0.5 * 2/3, 1/3, 0
  w.runFor(0.25);
  EXPECT_NEAR(t.localPosition().y, 1, 0.05f);
  w.runFor(0.25);
  EXPECT_NEAR(t.localPosition().y, -1.0f / 3, 0.05f);
  EXPECT_EQ(t.localPosition().x, 0);
}

TEST_F(TransformTweens, OneAxisShakeSwingsFullStrengthOnThatAxisOnly) {
  tween::shakeRotation(t, 0.5f, {0, 0, 20}, 50, 90, false);  // 25 swings, one every 0.02 s
  std::vector<float> swings;
  for (int i = 0; i < 24; ++i) {
    // Each frame is as long as one swing, so every sample falls on the extreme of a swing. The
    // loop stops at 24 because the 25th swing ends at 0.5 s together with the shake.
    w.engine().frame(0.02);
    const glm::vec3 e = t.localEulerAngles();
    // Maps [0, 360) to a signed angle, so 340 becomes -20 and both directions compare by absolute
    // value.
    swings.push_back(e.z > 180 ? e.z - 360 : e.z);
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.y, 0, 1e-3f);
  }
  for (size_t i = 0; i < swings.size(); ++i) EXPECT_NEAR(std::abs(swings[i]), 20, 0.05f) << i;
}

// Builds a new world for each trace, so the seed is the only thing that differs between calls. Ten
// frames are 0.18 s, well inside the 0.5 s shake, so the trace is not just the rest position.
std::vector<glm::vec3> shakeTrace(uint64_t seed) {
  HeadlessWorld w(seed);
  Transform& t = w.scene().createObject("Bush").transform();
  tween::shakePosition(t, 0.5f, glm::vec3(1), 10);
  std::vector<glm::vec3> trace;
  for (int i = 0; i < 10; ++i) {
    w.stepFrames(1);
    trace.push_back(t.localPosition());
  }
  return trace;
}

TEST(ShakeRandomness, SameSeedSameShakeOtherSeedOtherShake) {
  EXPECT_EQ(shakeTrace(7), shakeTrace(7));
  EXPECT_NE(shakeTrace(7), shakeTrace(8));
}

}  // namespace
