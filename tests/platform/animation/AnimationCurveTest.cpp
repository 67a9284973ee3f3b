/*
 * Checks animation curves in three ways: the values they evaluate to, their path through scene
 * data and back, and the errors for malformed data. Evaluation runs from a table of curves built
 * in code, covering the segments between keys and the wrap modes outside them. The scene test
 * loads a small component with a curve field, then writes the curve out and reads it into a second
 * one to compare. The error cases call the codec directly and look for the path to the bad field
 * in the message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/animation/AnimationCurve.h"
#include "platform/core/GameObject.h"
#include "support/HeadlessWorld.h"

using namespace dw;
using ::testing::HasSubstr;

namespace {

/// A component with a curve field, as the game's bobbing and popping components have.
struct CurveHolder : Component {
  AnimationCurve bob;
  // Makes the curve settable from scene data under the key "bob".
  static void reflect(TypeBuilder& t) { t.field("bob", &CurveHolder::bob); }
};
DW_REGISTER_COMPONENT_AS(CurveHolder, "AnimationCurveTestHolder");

// The line from (0, 0) to (1, 10) makes each value ten times the wrapped time, so a result shows
// directly where the time was mapped to.
AnimationCurve wrapped(WrapMode pre, WrapMode post) {
  AnimationCurve c = AnimationCurve::linear(0, 0, 1, 10);
  c.preWrapMode = pre;
  c.postWrapMode = post;
  return c;
}

struct CurveCase {
  const char* name;
  AnimationCurve curve;
  float time;
  float expected;
};

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndWrapsOutsideThem) {
  const AnimationCurve flatHill({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}});
  // Two keys share time 1, which makes a jump: before it the value is 0, and at exactly 1 the
  // later key wins with 5.
  const AnimationCurve step({{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}});
  // Keys are time, value, in tangent, out tangent. The quarter point of the ease is 3 · 0.25² - 2
  // · 0.25³ = 0.15625. The bent segment has value 0 at both ends, and its tangents 1 and -1 add
  // 0.125 each at the middle. At 1.25, looping maps the time to 0.25 (2.5) and ping-pong to 0.75
  // (7.5).
  const CurveCase cases[] = {
      {"empty curve", AnimationCurve(), 3, 0},
      {"single key", AnimationCurve({{2, 7, 0, 0}}), -5, 7},
      {"linear, middle", AnimationCurve::linear(0, 0, 1, 10), 0.5f, 5},
      {"linear, a key", AnimationCurve::linear(0, 0, 1, 10), 1, 10},
      {"clamped before", AnimationCurve::linear(0, 0, 1, 10), -1, 0},
      {"clamped after", AnimationCurve::linear(0, 0, 1, 10), 2, 10},
      {"ease in-out, middle", AnimationCurve::easeInOut(0, 0, 1, 1), 0.5f, 0.5f},
      {"ease in-out, quarter", AnimationCurve::easeInOut(0, 0, 1, 1), 0.25f, 0.15625f},
      {"tangents bend a flat segment", AnimationCurve({{0, 0, 0, 1}, {1, 0, -1, 0}}), 0.5f, 0.25f},
      {"keys given out of order", AnimationCurve({{1, 10, 10, 10}, {0, 0, 10, 10}}), 0.25f, 2.5f},
      {"middle key of three", flatHill, 1, 1},
      {"second segment", flatHill, 1.5f, 0.5f},
      {"step before its time", step, 0.5f, 0},
      {"step at its time", step, 1, 5},
      {"loop after", wrapped(WrapMode::Clamp, WrapMode::Loop), 1.25f, 2.5f},
      {"loop before", wrapped(WrapMode::Loop, WrapMode::Clamp), -0.25f, 7.5f},
      {"ping-pong after", wrapped(WrapMode::Clamp, WrapMode::PingPong), 1.25f, 7.5f},
      {"ping-pong two ranges on", wrapped(WrapMode::Clamp, WrapMode::PingPong), 2.5f, 5},
      {"ping-pong before", wrapped(WrapMode::PingPong, WrapMode::Clamp), -0.25f, 2.5f},
  };
  for (const CurveCase& c : cases) EXPECT_NEAR(c.curve.evaluate(c.time), c.expected, 1e-5) << c.name;
}

TEST(AnimationCurve, ReadsFromSceneDataAndWritesBackTheSame) {
  HeadlessWorld w;
  // The keys are listed in reverse and leave some tangents out, so loading has to sort them and
  // accept missing fields.
  ASSERT_TRUE(w.loadScene(R"({"objects": [{"name": "Arrow", "components": [{"component": "AnimationCurveTestHolder",
      "bob": {"keys": [{"time": 1, "value": 0.3}, {"time": 0, "value": 0, "outTangent": 0.6}],
              "postWrapMode": "PingPong"}}]}]})"));
  const AnimationCurve& bob = w.engine().find("Arrow")->getComponent<CurveHolder>()->bob;
  ASSERT_EQ(bob.keys().size(), 2u);
  EXPECT_FLOAT_EQ(bob.keys()[0].time, 0) << "keys are kept in time order";
  EXPECT_EQ(bob.postWrapMode, WrapMode::PingPong);
  EXPECT_NEAR(bob.evaluate(1.5f), bob.evaluate(0.5f), 1e-6);

  const Json written = Codec<AnimationCurve>::write(bob);
  AnimationCurve back;
  LoadContext ctx("roundtrip.json");
  Codec<AnimationCurve>::read(written, back, ctx);
  // 0.2 and 0.7 lie between the keys and compare values and tangents; -0.5 and 1.8 lie outside and
  // compare the wrap modes.
  for (float t : {-0.5f, 0.2f, 0.7f, 1.8f}) EXPECT_FLOAT_EQ(back.evaluate(t), bob.evaluate(t)) << t;
}

TEST(AnimationCurve, BadCurveDataFailsNamingTheField) {
  // Messages name the place from the outside in: the field, the index in the list, then the field
  // of that key. Unknown fields are errors, not ignored.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"keys": [{"time": 0, "value": 1, "slope": 2}]})", "field keys: [0]: field slope: unknown field"},
      {R"({"keys": [{"time": "zero"}]})", "field keys: [0]: field time: wrong type: expected a number, got a string"},
      {R"({"keys": [], "postWrapMode": "Bounce"})", "field postWrapMode: unknown value 'Bounce'"},
      {R"({"frames": []})", "field frames: unknown field"},
      {R"([0, 1])", "wrong type: expected a curve object, got a list"},
  };
  for (auto& [json, message] : cases) {
    SCOPED_TRACE(json);
    AnimationCurve curve;
    LoadContext ctx("curve.json");
    try {
      Codec<AnimationCurve>::read(Json::parse(json), curve, ctx);
      // Reached only if the read did not throw; without it, data wrongly accepted would pass the
      // test.
      ADD_FAILURE() << "no error";
    } catch (const LoadError& e) {
      EXPECT_THAT(e.what(), HasSubstr(message));
    }
  }
}

}  // namespace
