#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "AnimationTesting.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "support/HeadlessWorld.h"

using namespace dw;
using namespace dw::testing;
using ::testing::ElementsAre;

namespace {

/// Collects the root motion handed to it instead of the transform.
struct MotionTaker : Component, AnimatorMoveHandler {
  // Sum of the deltas over all frames, so it can be compared with the distance the transform would
  // have covered.
  glm::vec3 total{0.0f};
  void onAnimatorMove(Animator&, const glm::vec3& delta) override { total += delta; }
  static void reflect(TypeBuilder&) {}
};
DW_REGISTER_COMPONENT_AS(MotionTaker, "AnimatorTestMotionTaker");

// Holds one world and the object under test. The pointers refer to things created in w and are
// null until make has run, so tests that build their own world or load a scene must not use them.
class AnimatorTest : public ::testing::Test {
protected:
  /// An object "Hero" with an event recorder and an animator running the controller.
  Animator& make(const std::string& controllerJson, double frameSeconds = 0.125) {
    w.frameSeconds = frameSeconds;
    hero = &w.scene().createObject("Hero");
    recorder = hero->addComponent<EventRecorder>();
    animator = hero->addComponent<Animator>();
    animator->setController(parseController(controllerJson));
    return *animator;
  }

  /// A controller with one state "S" playing the clip.
  static std::string oneClip(const std::string& clipJson) {
    return R"({"clips": {"C": )" + clipJson + R"(}, "states": [{"name": "S", "clip": "C"}]})";
  }

  HeadlessWorld w;
  GameObject* hero = nullptr;
  EventRecorder* recorder = nullptr;
  Animator* animator = nullptr;
};

// --- transitions ---

struct ConditionCase {
  const char* name;
  // JSON declaration of the parameter. It must be called "P", the name the conditions and setters
  // use.
  const char* parameter;
  // JSON of the only condition on the transition from A to B.
  const char* condition;
  std::function<void(Animator&)> set;
  // "B" if the condition should hold, "A" if it should not.
  const char* expectedState;
};

TEST_F(AnimatorTest, TransitionsFollowEachConditionKind) {
  const auto none = [](Animator&) {};
  // Greater and less are strict: 0.5 against a threshold of 0.5 stays in A, and the value is exact
  // in binary, so equality is really tested. Rows for "less" start from a default above the
  // threshold, so the setter alone can bring the value below it.
  const ConditionCase cases[] = {
      {"float greater, above", R"({"name": "P", "type": "float"})",
       R"({"parameter": "P", "mode": "greater", "threshold": 0.5})", [](Animator& a) { a.setFloat("P", 0.6f); }, "B"},
      {"float greater, at the threshold", R"({"name": "P", "type": "float"})",
       R"({"parameter": "P", "mode": "greater", "threshold": 0.5})", [](Animator& a) { a.setFloat("P", 0.5f); }, "A"},
      {"float less, below", R"({"name": "P", "type": "float", "default": 1})",
       R"({"parameter": "P", "mode": "less", "threshold": 0.5})", [](Animator& a) { a.setFloat("P", 0.4f); }, "B"},
      {"float less, default above", R"({"name": "P", "type": "float", "default": 1})",
       R"({"parameter": "P", "mode": "less", "threshold": 0.5})", none, "A"},
      {"int greater, above", R"({"name": "P", "type": "int"})",
       R"({"parameter": "P", "mode": "greater", "threshold": 2})", [](Animator& a) { a.setInt("P", 3); }, "B"},
      {"int greater, equal", R"({"name": "P", "type": "int"})",
       R"({"parameter": "P", "mode": "greater", "threshold": 2})", [](Animator& a) { a.setInt("P", 2); }, "A"},
      {"int less, below", R"({"name": "P", "type": "int", "default": 5})",
       R"({"parameter": "P", "mode": "less", "threshold": 2})", [](Animator& a) { a.setInt("P", 1); }, "B"},
      {"int equals, same", R"({"name": "P", "type": "int"})",
       R"({"parameter": "P", "mode": "equals", "threshold": 2})", [](Animator& a) { a.setInt("P", 2); }, "B"},
      {"int equals, other", R"({"name": "P", "type": "int"})",
       R"({"parameter": "P", "mode": "equals", "threshold": 2})", [](Animator& a) { a.setInt("P", 3); }, "A"},
      {"int notEqual, other", R"({"name": "P", "type": "int", "default": 2})",
       R"({"parameter": "P", "mode": "notEqual", "threshold": 2})", [](Animator& a) { a.setInt("P", 3); }, "B"},
      {"int notEqual, same", R"({"name": "P", "type": "int", "default": 2})",
       R"({"parameter": "P", "mode": "notEqual", "threshold": 2})", none, "A"},
      {"bool true, set", R"({"name": "P", "type": "bool"})", R"({"parameter": "P", "mode": "true"})",
       [](Animator& a) { a.setBool("P", true); }, "B"},
      {"bool without a mode tests true", R"({"name": "P", "type": "bool"})", R"({"parameter": "P"})",
       [](Animator& a) { a.setBool("P", true); }, "B"},
      {"bool true, unset", R"({"name": "P", "type": "bool"})", R"({"parameter": "P", "mode": "true"})", none, "A"},
      {"bool false, cleared", R"({"name": "P", "type": "bool", "default": true})",
       R"({"parameter": "P", "mode": "false"})", [](Animator& a) { a.setBool("P", false); }, "B"},
      {"bool false, still set", R"({"name": "P", "type": "bool", "default": true})",
       R"({"parameter": "P", "mode": "false"})", none, "A"},
      {"trigger, set", R"({"name": "P", "type": "trigger"})", R"({"parameter": "P"})",
       [](Animator& a) { a.setTrigger("P"); }, "B"},
      {"trigger, never set", R"({"name": "P", "type": "trigger"})", R"({"parameter": "P", "mode": "trigger"})", none,
       "A"},
      {"trigger, set then reset", R"({"name": "P", "type": "trigger"})", R"({"parameter": "P"})",
       [](Animator& a) {
         a.setTrigger("P");
         a.resetTrigger("P");
       },
       "A"},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world per row keeps the parameter values and the current state of one row out of the
    // next.
    HeadlessWorld world;
    auto& o = world.scene().createObject("Hero");
    auto* a = o.addComponent<Animator>();
    a->setController(parseController(std::string(R"({"parameters": [)") + c.parameter +
                                     R"(], "states": [{"name": "A", "transitions": [{"to": "B", "conditions": [)" +
                                     c.condition + R"(]}]}, {"name": "B"}]})"));
    c.set(*a);
    // One frame is enough to take a transition. B has no way out, so the second frame cannot undo
    // it, and it gives a condition that should fail another chance to pass wrongly.
    world.stepFrames(2);
    EXPECT_EQ(a->currentStateName(), c.expectedState);
  }
}

// Speed holds from the start, and three frames in Idle show that one condition out of two is not
// enough; setting Armed completes the pair and the next frame moves on.
TEST_F(AnimatorTest, AllConditionsOfATransitionMustHold) {
  Animator& a = make(R"({
    "parameters": [{"name": "Speed", "type": "float"}, {"name": "Armed", "type": "bool"}],
    "states": [{"name": "Idle", "transitions": [{"to": "Run", "conditions": [
                   {"parameter": "Speed", "mode": "greater", "threshold": 0.5}, {"parameter": "Armed"}]}]},
               {"name": "Run"}]})");
  a.setFloat("Speed", 1);
  w.stepFrames(3);
  EXPECT_EQ(a.currentStateName(), "Idle");
  a.setBool("Armed", true);
  w.stepFrames(1);
  EXPECT_EQ(a.currentStateName(), "Run");
}

// Strike allows a transition to itself and Die does not, which is the difference the two halves of
// the test compare.
TEST_F(AnimatorTest, AnyStateTransitionLeavesEveryStateButDoesNotRestartItsTarget) {
  Animator& a = make(R"({
    "parameters": [{"name": "Dead", "type": "bool"}, {"name": "Attack", "type": "trigger"}],
    "clips": {"Loop": {"length": 1, "loop": true}, "Once": {"length": 1}},
    "states": [{"name": "Idle", "clip": "Loop"}, {"name": "Walk", "clip": "Loop"}, {"name": "Die", "clip": "Once"},
               {"name": "Strike", "clip": "Once"}],
    "anyState": [{"to": "Die", "conditions": [{"parameter": "Dead"}]},
                 {"to": "Strike", "conditions": [{"parameter": "Attack"}], "canTransitionToSelf": true}]})");
  // Starting halfway makes a restart visible: after one frame the time is 0 + 0.125 if Strike was
  // entered again, but 0.625 if it just played on.
  a.play("Strike", 0.5f);
  a.setTrigger("Attack");
  w.stepFrames(1);
  EXPECT_EQ(a.currentStateName(), "Strike");
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.125f) << "a transition allowed to its own state restarts it";

  // Dead is a bool and stays true, unlike a trigger, so the any-state condition keeps holding
  // after Die has been entered.
  a.play("Walk");
  a.setBool("Dead", true);
  w.stepFrames(1);
  EXPECT_EQ(a.currentStateName(), "Die");
  w.stepFrames(8);
  EXPECT_EQ(a.currentStateName(), "Die");
  // One frame on entering plus eight more gives 1.125. The value also shows that normalized time
  // runs on past 1 for a clip that does not loop.
  EXPECT_FLOAT_EQ(a.normalizedTime(), 9 * 0.125f) << "the held bool must not re-enter Die every frame";
}

// An exit time is a fraction of the clip, not seconds: 1 means 0.5 s for Chop, and 0.5 means 0.5 s
// for Swing.
TEST_F(AnimatorTest, ExitTimeWaitsForTheNormalizedTime) {
  Animator& a = make(R"({
    "parameters": [{"name": "Ready", "type": "bool"}],
    "clips": {"Chop": {"length": 0.5}, "Swing": {"length": 1}},
    "states": [{"name": "Chop", "clip": "Chop", "transitions": [{"to": "Idle", "exitTime": 1}]},
               {"name": "Swing", "clip": "Swing",
                "transitions": [{"to": "Idle", "exitTime": 0.5, "conditions": [{"parameter": "Ready"}]}]},
               {"name": "Idle"}]})");
  w.stepFrames(4);  // 0.5 s: the clip has just reached its end
  EXPECT_EQ(a.currentStateName(), "Chop");
  EXPECT_FLOAT_EQ(a.normalizedTime(), 1.0f);
  // The transition was checked at the start of the fourth frame, when the time was still 0.75, so
  // it is this fifth frame that sees 1.0 and leaves.
  w.stepFrames(1);
  EXPECT_EQ(a.currentStateName(), "Idle");

  a.play("Swing");
  a.setBool("Ready", true);
  // Four frames bring Swing to exactly 0.5, but the last check was made at 0.375; the next one
  // passes.
  w.stepFrames(4);
  EXPECT_EQ(a.currentStateName(), "Swing") << "the condition held early, the exit time had not come";
  w.stepFrames(1);
  EXPECT_EQ(a.currentStateName(), "Idle");

  a.play("Swing");
  // Ready is still true from the part above and would let Swing go at its exit time.
  a.setBool("Ready", false);
  // 2.5 s is far beyond the exit time of 0.5, so only the condition is holding the state back.
  w.stepFrames(20);
  EXPECT_EQ(a.currentStateName(), "Swing") << "past the exit time the conditions still apply";
  a.setBool("Ready", true);
  w.stepFrames(1);
  EXPECT_EQ(a.currentStateName(), "Idle");
}

// B tests T before U, so a T left over from the step A to B would send the object to C. Ending in
// D proves that the trigger was spent.
TEST_F(AnimatorTest, ATriggerIsUsedByOneTransitionAndOthersWaitUntilUsed) {
  Animator& a = make(R"({
    "parameters": [{"name": "T", "type": "trigger"}, {"name": "U", "type": "trigger"}],
    "states": [{"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "T"}]}]},
               {"name": "B", "transitions": [{"to": "C", "conditions": [{"parameter": "T"}]},
                                             {"to": "D", "conditions": [{"parameter": "U"}]}]},
               {"name": "C"}, {"name": "D"}]})");
  a.setTrigger("U");
  w.stepFrames(3);
  EXPECT_EQ(a.currentStateName(), "A");
  EXPECT_TRUE(a.isTriggerSet("U")) << "no transition of A tests U, so it stays set";

  a.setTrigger("T");
  // One transition is taken in this frame: U is already set and B would accept it, yet the object
  // stops in B until the next frame.
  w.stepFrames(1);
  EXPECT_EQ(a.currentStateName(), "B");
  EXPECT_FALSE(a.isTriggerSet("T"));
  EXPECT_TRUE(a.isTriggerSet("U"));
  w.stepFrames(1);
  EXPECT_EQ(a.currentStateName(), "D") << "T was used by A -> B and cannot also take B -> C";
  EXPECT_FALSE(a.isTriggerSet("U"));
}

// --- events ---

struct EventCase {
  const char* name;
  const char* clip;
  double frameSeconds;
  int frames;
  // Recorded call text and its count; a count of 0 asserts that the event has not fired.
  std::vector<std::pair<std::string, long>> expected;
};

TEST_F(AnimatorTest, EventsFireOncePerPassThroughTheirTime) {
  // Steps of 0.3 s make frames jump over events. In the wrap row the times reached are 0.3, 0.6,
  // 0.9 and 1.2: the event at 0 fires on entry and again at 1.0, the one at 0.95 once. In the
  // several-passes row the clip lasts 0.25 s and 0.9 s are played, so the event falls at 0.1,
  // 0.35, 0.6 and 0.85, four times in all.
  const EventCase cases[] = {
      {"frames landing exactly on the event", R"({"length": 1, "loop": true, "events": [
         {"time": 0.5, "operation": "Add", "arg": 50}]})",
       0.125, 8, {{"Add 50", 1}}},
      {"two passes of a loop", R"({"length": 1, "loop": true, "events": [{"time": 0.5, "operation": "Add", "arg": 50}]})",
       0.125, 16, {{"Add 50", 2}}},
      {"a frame that jumps over the event", R"({"length": 1, "loop": true, "events": [
         {"time": 0.5, "operation": "Add", "arg": 50}]})",
       0.3, 2, {{"Add 50", 1}}},
      {"before the event time", R"({"length": 1, "loop": true, "events": [{"time": 0.5, "operation": "Add", "arg": 50}]})",
       0.3, 1, {{"Add 50", 0}}},
      {"a loop wrap in the middle of a frame", R"({"length": 1, "loop": true, "events": [
         {"time": 0, "operation": "Add", "arg": 0}, {"time": 0.95, "operation": "Add", "arg": 95}]})",
       0.3, 4, {{"Add 0", 2}, {"Add 95", 1}}},
      {"one frame spanning several passes", R"({"length": 0.25, "loop": true, "events": [
         {"time": 0.1, "operation": "Add", "arg": 10}]})",
       0.3, 3, {{"Add 10", 4}}},
      {"the end of a clip that does not loop", R"({"length": 1, "events": [{"time": 1, "operation": "Add", "arg": 100}]})",
       0.3, 10, {{"Add 100", 1}}},
      {"the entry time of a clip that does not loop", R"({"length": 1, "events": [
         {"time": 0, "operation": "Add", "arg": 0}]})",
       0.125, 20, {{"Add 0", 1}}},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessWorld world;
    // Must be set before stepping, since the whole expectation depends on where the frame edges
    // fall.
    world.frameSeconds = c.frameSeconds;
    auto& o = world.scene().createObject("Hero");
    auto* rec = o.addComponent<EventRecorder>();
    o.addComponent<Animator>()->setController(parseController(oneClip(c.clip)));
    world.stepFrames(c.frames);
    for (auto& [call, count] : c.expected) EXPECT_EQ(rec->count(call), count) << call;
  }
}

// The JSON lists the events out of order on purpose. The last two, at 0.4 and 0.45, fall into the
// same frame from 0.375 to 0.5, so order has to hold within a frame as well as between frames.
TEST_F(AnimatorTest, EventsCallOperationsWithTheirConstantsInTimeOrder) {
  make(oneClip(R"({"length": 1, "events": [
      {"time": 0.45, "operation": "Hit"},
      {"time": 0.1, "operation": "Add", "arg": 3},
      {"time": 0.3, "operation": "Say", "arg": "hi"},
      {"time": 0.2, "operation": "Scale", "arg": 0.5},
      {"time": 0.4, "operation": "Scale", "arg": 2}]})"));
  // Added after the controller was set, so receivers are not fixed at that moment.
  auto* second = hero->addComponent<EventRecorder>();
  w.stepFrames(8);
  EXPECT_THAT(recorder->calls, ElementsAre("Add 3", "Scale 0.5", "Say hi", "Scale 2", "Hit"));
  EXPECT_EQ(second->calls, recorder->calls) << "every component with the operation receives the event";
}

// Both events lie in the single frame of 0.3 s. The one at 0.2 calls play on the Animator itself,
// which leaves A, so the Hit at 0.25 belongs to a state that is no longer current and must be
// dropped.
TEST_F(AnimatorTest, AnEventThatChangesTheStateEndsTheOldStatesEvents) {
  Animator& a = make(R"({
    "clips": {"A": {"length": 1, "events": [{"time": 0.2, "operation": "play", "arg": "B"},
                                            {"time": 0.25, "operation": "Hit"}]}},
    "states": [{"name": "A", "clip": "A"}, {"name": "B"}]})",
                     0.3);
  w.stepFrames(1);
  EXPECT_EQ(a.currentStateName(), "B");
  EXPECT_EQ(recorder->count("Hit"), 0);
}

// --- layers ---

TEST_F(AnimatorTest, ALayerPlaysItsSwingOverTheBaseLayersWalkWhichAloneMovesTheObject) {
  // The two layers share their parameters but keep a state each. Swing has a larger root motion
  // speed than Walk, so any leak from the upper layer into the movement would show clearly in the
  // distance.
  Animator& a = make(R"({
    "parameters": [{"name": "Swing", "type": "trigger"}, {"name": "Stop", "type": "trigger"}],
    "clips": {"Walk": {"length": 1, "loop": true, "rootMotionSpeed": 2},
              "Swing": {"length": 0.5, "rootMotionSpeed": 10, "events": [{"time": 0.25, "operation": "Hit"}]}},
    "states": [{"name": "Walk", "clip": "Walk"}, {"name": "Still"}],
    "anyState": [{"to": "Still", "conditions": [{"parameter": "Stop"}]}],
    "layers": [{"name": "Arms", "defaultState": "Rest",
                "states": [{"name": "Rest"},
                           {"name": "Swing", "clip": "Swing", "transitions": [{"to": "Rest", "exitTime": 1}]}],
                "anyState": [{"to": "Swing", "conditions": [{"parameter": "Swing"}]}]}]})");
  // Fatal, as are the checks on the index, because the calls below address the layer by it.
  ASSERT_EQ(a.layerCount(), 2);
  const int arms = a.getLayerIndex("Arms");
  ASSERT_EQ(arms, 1);
  a.setTrigger("Swing");
  w.stepFrames(1);
  EXPECT_EQ(a.currentStateName(), "Walk");
  EXPECT_EQ(a.currentStateName(arms), "Swing");
  EXPECT_FALSE(a.isTriggerSet("Swing")) << "used by the layer that tests it";
  // Eight more frames. Swing reaches its end after four frames in all, passing its event at 0.25 s
  // once, and the exit time sends it to Rest on the fifth.
  w.runFor(1);
  EXPECT_EQ(recorder->count("Hit"), 1);
  EXPECT_EQ(a.currentStateName(arms), "Rest");
  // Nine frames of 0.125 s make 1.125 s, at 2 units per second 2.25.
  EXPECT_NEAR(hero->transform().position().z, 2.25, 1e-4) << "the walk kept moving; the swing's clip did not";

  a.setTrigger("Stop");
  // Only the base layer tests Stop, so Arms must stay in Rest while the base layer changes.
  w.stepFrames(1);
  EXPECT_EQ(a.currentStateName(), "Still");
  EXPECT_EQ(a.currentStateName(arms), "Rest");
  a.play("Swing");  // found in the layer that has it
  // Read without stepping a frame: play switches the state at once.
  EXPECT_EQ(a.currentStateName(arms), "Swing");
  EXPECT_EQ(a.getCurrentStateInfo(arms).length, 0.5f);
}

// --- root motion ---

struct MotionCase {
  // Goes into the Animator's own speed.
  float playback;
  // Goes into the parameter that the state names as its speedParameter.
  float moveSpeed;
  double seconds;
  float expectedDistance;
};

TEST_F(AnimatorTest, RootMotionMovesAlongForwardAtTheClipSpeedTimesPlaybackSpeed) {
  // The third row, for example, gives 2 * 1.5 * 0.5 * 2 = 3. A playback of 0 must leave the object
  // where it is.
  const MotionCase cases[] = {{1, 1, 2, 4}, {1.5f, 1, 2, 6}, {1.5f, 0.5f, 2, 3}, {0, 1, 2, 0}};
  for (const MotionCase& c : cases) {
    SCOPED_TRACE("playback " + std::to_string(c.playback) + ", state speed " + std::to_string(c.moveSpeed));
    HeadlessWorld world;
    world.frameSeconds = 0.125;
    auto& o = world.scene().createObject("Walker");
    // Forward is +z without rotation, so the turn tells movement along the object's forward from
    // movement along a fixed world axis.
    o.transform().setEulerAngles({0, 90, 0});  // facing +x
    auto* a = o.addComponent<Animator>();
    a->setController(parseController(R"({"parameters": [{"name": "MoveSpeed", "type": "float", "default": 1}],
      "clips": {"Walk": {"length": 1, "loop": true, "rootMotionSpeed": 2}},
      "states": [{"name": "Walk", "clip": "Walk", "speedParameter": "MoveSpeed"}]})"));
    a->speed = c.playback;
    a->setFloat("MoveSpeed", c.moveSpeed);
    world.runFor(c.seconds);
    EXPECT_NEAR(o.transform().position().x, c.expectedDistance, 1e-4);
    EXPECT_NEAR(o.transform().position().z, 0, 1e-4);
  }
}

TEST_F(AnimatorTest, RootMotionOfAClipThatDoesNotLoopStopsAtItsEnd) {
  // The second of the two seconds lies past the end of the clip and adds nothing: 3 units per
  // second for 1 s is 3.
  make(oneClip(R"({"length": 1, "rootMotionSpeed": 3})"));
  w.runFor(2);
  EXPECT_NEAR(hero->transform().position().z, 3, 1e-4);
}

// The handler is found although it joins the object after the Animator and its controller. Once it
// is there the transform gets no movement at all, so the motion is not applied twice.
TEST_F(AnimatorTest, AMoveHandlerTakesTheRootMotionInsteadOfTheTransform) {
  Animator& a = make(oneClip(R"({"length": 1, "loop": true, "rootMotionSpeed": 2})"));
  auto* taker = hero->addComponent<MotionTaker>();
  w.runFor(1);
  EXPECT_NEAR(taker->total.z, 2, 1e-4);
  EXPECT_EQ(hero->transform().position(), glm::vec3(0));

  // Switched off midway: the total has to stay at the 2 units of the first second instead of
  // growing to 4.
  a.applyRootMotion = false;
  w.runFor(1);
  EXPECT_NEAR(taker->total.z, 2, 1e-4) << "no root motion is produced when it is switched off";
}

// Both animators live in the same world and see the same frames, so the unscaledTime flag is what
// sets them apart.
TEST_F(AnimatorTest, AnUnscaledAnimatorRunsWhileGameTimeIsFrozen) {
  Animator& scaled = make(oneClip(R"({"length": 1, "loop": true})"));
  auto& other = w.scene().createObject("Menu");
  auto* unscaled = other.addComponent<Animator>();
  unscaled->unscaledTime = true;
  unscaled->setController(parseController(oneClip(R"({"length": 1, "loop": true})")));
  // Set before the first frame, so the scaled animator must still stand at exactly 0 after four
  // frames, while the other has reached 4 * 0.125 = 0.5.
  w.engine().time().timeScale = 0;
  w.stepFrames(4);
  EXPECT_FLOAT_EQ(scaled.normalizedTime(), 0);
  EXPECT_FLOAT_EQ(unscaled->normalizedTime(), 0.5f);
}

// --- switching off ---

TEST_F(AnimatorTest, ASwitchedOffAnimatorNeitherAdvancesNorFiresEvents) {
  // Two ways to switch off, as functions taking the wanted state, so the same checks serve for
  // both and for switching back on.
  const std::pair<const char*, std::function<void(GameObject&, Animator&, bool)>> ways[] = {
      {"component disabled", [](GameObject&, Animator& a, bool on) { a.setEnabled(on); }},
      {"object inactive", [](GameObject& o, Animator&, bool on) { o.setActive(on); }},
  };
  for (auto& [name, switchOn] : ways) {
    SCOPED_TRACE(name);
    HeadlessWorld world;
    world.frameSeconds = 0.125;
    auto& o = world.scene().createObject("Hero");
    auto* rec = o.addComponent<EventRecorder>();
    auto* a = o.addComponent<Animator>();
    a->setController(parseController(R"({"parameters": [{"name": "Go", "type": "trigger"}],
      "clips": {"A": {"length": 1, "loop": true, "rootMotionSpeed": 1,
                      "events": [{"time": 0.25, "operation": "Hit"}]}},
      "states": [{"name": "A", "clip": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "Go"}]}]},
                 {"name": "B"}]})"));
    switchOn(o, *a, false);
    a->setTrigger("Go");
    // 1.25 s would be plenty to pass the event at 0.25 s, move the object and take the transition
    // if the animator were running.
    world.stepFrames(10);
    EXPECT_EQ(a->currentStateName(), "A");
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0);
    EXPECT_EQ(rec->count("Hit"), 0);
    EXPECT_EQ(o.transform().position(), glm::vec3(0));
    EXPECT_TRUE(a->isTriggerSet("Go")) << "parameters keep their values while switched off";

    switchOn(o, *a, true);
    // The trigger set while off is still waiting, so the first frame after switching on uses it.
    world.stepFrames(1);
    EXPECT_EQ(a->currentStateName(), "B");
  }
}

// --- parameters and queries ---

TEST_F(AnimatorTest, AnUnknownOrMistypedParameterIsWarnedAboutOnce) {
  // Covers two mistakes: a name the controller does not declare, and a declared parameter used as
  // the wrong type.
  Animator& a = make(R"({"parameters": [{"name": "IsOnWater", "type": "bool"}], "states": [{"name": "S"}]})");
  a.setFloat("Speed", 1);
  a.setFloat("Speed", 2);
  a.setFloat("IsOnWater", 1);
  // Two calls with the unknown name, one line in the log; code that sets a parameter every frame
  // would otherwise flood it.
  EXPECT_EQ(w.log().count("no parameter 'Speed'"), 1u);
  EXPECT_TRUE(w.log().contains("Animator on 'Hero'"));
  EXPECT_TRUE(w.log().contains("parameter 'IsOnWater' is a bool, not a float"));
  // The mistyped write is dropped, not converted: 1 does not turn the bool true.
  EXPECT_FALSE(a.getBool("IsOnWater"));
  // Reading an unknown parameter gives 0, not the value that was last written to it.
  EXPECT_FLOAT_EQ(a.getFloat("Speed"), 0);
}

TEST_F(AnimatorTest, StateInfoDescribesTheCurrentState) {
  Animator& a = make(R"({"parameters": [{"name": "Mul", "type": "float", "default": 2}],
    "clips": {"Run": {"length": 2, "loop": true}},
    "states": [{"name": "Run", "clip": "Run", "speed": 1.5, "speedParameter": "Mul"}]})");
  w.stepFrames(2);
  const AnimatorStateInfo info = a.getCurrentStateInfo();
  EXPECT_TRUE(info.isName("Run"));
  EXPECT_FLOAT_EQ(info.length, 2);
  // The state's own speed times the parameter: 1.5 * 2 = 3.
  EXPECT_FLOAT_EQ(info.speed, 3);
  EXPECT_TRUE(info.loop);
  // Two frames are 0.25 s, played at speed 3 that is 0.75 s of a 2 s clip, so 0.375.
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f * 3 / 2);
  EXPECT_FALSE(a.isInTransition());
  // The last argument is the normalized time to start at. It shows at once, with no frame stepped,
  // and replaces the 0.375 reached above.
  a.crossFade("Run", 0.2f, 0.5f);
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);
}

// --- poses ---

/// The angle in degrees between two rotations.
float degreesBetween(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

TEST_F(AnimatorTest, ClipsPoseThePartsLaterLayersOverrideAndStateChangesEase) {
  w.frameSeconds = 0.02;
  hero = &w.scene().createObject("Hero");
  GameObject& arm = w.scene().createObject("Arm", hero);
  GameObject& leg = w.scene().createObject("Leg", hero);
  GameObject& tail = w.scene().createObject("Tail", hero);
  arm.transform().setLocalEulerAngles({0, 0, 10});  // its rest pose
  animator = hero->addComponent<Animator>();
  animator->setController(parseController(R"({
    "parameters": [{"name": "Chop", "type": "trigger"}, {"name": "Wag", "type": "trigger"}],
    "clips": {
      "Walk": {"length": 1, "loop": true, "pose": [
        {"part": "Arm", "keys": [[0, 20, 0, 0], [0.5, -20, 0, 0], [1, 20, 0, 0]]},
        {"part": "Leg", "keys": [[0, -30, 0, 0], [0.5, 30, 0, 0], [1, -30, 0, 0]]}]},
      "Wag": {"length": 1, "loop": true, "pose": [{"part": "Tail", "keys": [[0, 0, 40, 0], [1, 0, 40, 0]]}]},
      "Chop": {"length": 0.6, "pose": [{"part": "Arm", "keys": [[0, -90, 0, 0], [0.3, -90, 60, 0], [0.6, -90, 60, 0]]}]}},
    "states": [{"name": "Walk", "clip": "Walk"},
               {"name": "Wag", "clip": "Wag", "transitions": [{"to": "Walk", "exitTime": 1}]}],
    "anyState": [{"to": "Wag", "conditions": [{"parameter": "Wag"}]}],
    "layers": [{"name": "Actions", "defaultState": "None",
                "states": [{"name": "None"}, {"name": "Chop", "clip": "Chop", "transitions": [{"to": "None", "exitTime": 1}]}],
                "anyState": [{"to": "Chop", "conditions": [{"parameter": "Chop"}]}]}]})"));
  const auto rotation = [](GameObject& o) { return o.transform().localRotation(); };

  w.runFor(0.5);  // half a stride: both parts at their middle keys
  EXPECT_LT(degreesBetween(rotation(arm), eulerToQuat({-20, 0, 0})), 0.5f);
  EXPECT_LT(degreesBetween(rotation(leg), eulerToQuat({30, 0, 0})), 0.5f);
  w.runFor(0.25);  // halfway between keys, within a frame
  EXPECT_LT(degreesBetween(rotation(leg), eulerToQuat({0, 0, 0})), 3.0f);
  EXPECT_LT(degreesBetween(rotation(tail), glm::quat(1, 0, 0, 0)), 1e-3f) << "a part no clip poses keeps its rotation";

  animator->setTrigger("Chop");
  w.stepFrames(1);
  const float eased = degreesBetween(rotation(arm), eulerToQuat({-90, 0, 0}));
  EXPECT_GT(eased, 5.0f) << "the arm eases into the chop rather than jumping";
  w.runFor(0.3);
  EXPECT_LT(degreesBetween(rotation(arm), eulerToQuat({-90, 60, 0})), 0.5f) << "the action layer poses the arm";
  EXPECT_GT(degreesBetween(rotation(leg), glm::quat(1, 0, 0, 0)), 5.0f) << "the legs keep walking under the chop";

  animator->setTrigger("Wag");  // the base layer leaves Walk: Leg has no track in Wag and goes back to rest
  w.runFor(0.2);
  EXPECT_LT(degreesBetween(rotation(leg), glm::quat(1, 0, 0, 0)), 0.5f);
  EXPECT_LT(degreesBetween(rotation(tail), eulerToQuat({0, 40, 0})), 0.5f);
  w.runFor(0.5);  // the chop is over: the arm is back at its own rest, not at zero
  EXPECT_EQ(animator->currentStateName(1), "None");
  EXPECT_LT(degreesBetween(rotation(arm), eulerToQuat({0, 0, 10})), 0.5f);
}

TEST_F(AnimatorTest, APoseForAMissingPartIsReportedOnceAndTheRestStillMoves) {
  w.frameSeconds = 0.02;
  hero = &w.scene().createObject("Hero");
  GameObject& arm = w.scene().createObject("Arm", hero);
  animator = hero->addComponent<Animator>();
  animator->setController(parseController(oneClip(R"({"length": 1, "loop": true, "pose": [
      {"part": "Wing", "keys": [[0, 0, 0, 0], [1, 0, 90, 0]]},
      {"part": "Arm", "keys": [[0, 0, 0, 0], [0.5, 0, 90, 0], [1, 0, 0, 0]]}]})")));
  w.runFor(0.5);
  EXPECT_LT(degreesBetween(arm.transform().localRotation(), eulerToQuat({0, 90, 0})), 0.5f);
  EXPECT_EQ(w.log().count("poses 'Wing', which is not below the object"), 1);
}

// --- the shipped sample controller, through scene data ---

TEST_F(AnimatorTest, TheSampleControllerWalksWavesAndRestsThroughSceneData) {
  // On failure the last log line is printed as the reason; the check for an empty log is there
  // because back() on an empty list is undefined.
  ASSERT_TRUE(w.loadScene(R"({"objects": [{"name": "Hero",
      "components": [{"component": "Animator", "controller": "Animation/Sample"}]}]})"))
      << (w.log().lines().empty() ? "" : w.log().lines().back().message);
  GameObject* o = w.engine().find("Hero");
  auto* a = o->getComponent<Animator>();
  EXPECT_EQ(a->currentStateName(), "Idle");

  // Raising Speed is all it takes to get from Idle to Walk, whose root motion then moves the
  // object along +z.
  a->setFloat("Speed", 1);
  w.runFor(1);
  EXPECT_EQ(a->currentStateName(), "Walk");
  EXPECT_NEAR(o->transform().position().z, 2, 1e-3);

  a->setFloat("Speed", 0);
  // Speed goes back to 0 first, so that after the wave nothing draws the object into Walk again.
  a->setTrigger("Wave");
  w.stepFrames(1);
  EXPECT_EQ(a->currentStateName(), "Wave");
  w.runFor(1.6);  // the clip's last event sets "Rest"
  EXPECT_EQ(a->currentStateName(), "Idle");
  // The trigger was used up on the way back to Idle; left set, it could cut short a later wave.
  EXPECT_FALSE(a->isTriggerSet("Rest"));
}

}  // namespace
