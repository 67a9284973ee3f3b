// Sequences: steps one after another, intervals, calls, loops and kills.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/Tweens.h"
#include "support/HeadlessWorld.h"

using namespace dw;

namespace {

class Sequences : public ::testing::Test {
protected:
  Sequences() : door(w.scene().createObject("Door")) {}

  /// Moves the door's x to `x` over `seconds`, linear, logging when it starts and ends.
  Tween step(float x, float seconds, const std::string& name) {
    // The callbacks run long after this call returns, so they copy the name; a captured reference
    // could point to a string that is already gone.
    return tween::moveAxis(door.transform(), Axis::X, x, seconds)
        .setEase(Ease::Linear)
        .onStart([this, name] { mark(name + " start"); })
        .onComplete([this, name] { mark(name + " end"); });
  }
  void mark(const std::string& what) {
    log.push_back(what + "@" + std::to_string(w.engine().time().frameCount()));
  }
  float x() const { return door.transform().position().x; }

  // Must stay declared before door: members are initialised in declaration order, and door refers
  // to an object in this world's scene.
  HeadlessWorld w;
  GameObject& door;
  std::vector<std::string> log;
};

// With frames of 1/55 s, each log entry falls on the first frame at or past its time: a ends at
// 0.1 s (frame 6), the interval at 0.25 s (frame 14) and b at 0.45 s (frame 25).
TEST_F(Sequences, StepsRunOneAfterAnotherEachFromWhereTheLastEnded) {
  tween::sequence()
      .append(step(1, 0.1f, "a"))
      .appendInterval(0.15f)
      .appendCallback([this] { mark("call"); })
      .append(step(3, 0.2f, "b"))
      .onComplete([this] { mark("done"); });
  w.stepFrames(3);
  EXPECT_NEAR(x(), 3 / 55.0f * 10, 1e-4f);
  w.stepFrames(9);  // 0.218 s: in the interval
  EXPECT_EQ(x(), 1);
  w.stepFrames(10);  // 0.4 s: b three quarters of the way
  // b counts from 0.25 s exactly, not from frame 14 at 0.2545 s, so time left over from one step
  // carries into the next. At 0.4 s that gives 1 + 2 * 0.15 / 0.2 = 2.5.
  EXPECT_NEAR(x(), 1 + 2 * (22 / 55.0f - 0.25f) / 0.2f, 1e-3f);
  w.stepFrames(10);
  EXPECT_EQ(x(), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"a start@1", "a end@6", "call@14", "b start@14", "b end@25",
                                           "done@25"}));
  EXPECT_FALSE(tween::isTweening(door.transform()));
}

TEST_F(Sequences, ABigStepRunsEveryStepInOrder) {
  tween::sequence()
      .append(step(1, 0.1f, "a"))
      .appendCallback([this] { mark("call"); })
      .append(step(2, 0.1f, "b"));
  // One frame of a whole second covers both 0.1 s steps, so every entry carries frame 1 and the
  // order alone tells them apart.
  w.engine().frame(1.0);
  EXPECT_EQ(log, (std::vector<std::string>{"a start@1", "a end@1", "call@1", "b start@1", "b end@1"}));
  EXPECT_EQ(x(), 2);
}

TEST_F(Sequences, RestartLoopsReplayFromTheFirstStep) {
  int calls = 0;
  tween::sequence()
      .append(step(1, 0.1f, "a"))
      .appendCallback([&calls] { ++calls; })
      .append(step(2, 0.1f, "b"))
      .setLoops(2);
  w.runFor(0.25);  // 0.05 s into the second loop
  // The first step replays from its original start of 0, not from the 2 where the first loop
  // ended.
  EXPECT_NEAR(x(), 0.5f, 0.1f);
  EXPECT_EQ(calls, 1);
  w.runFor(0.2);
  EXPECT_EQ(x(), 2);
  EXPECT_EQ(calls, 2);
}

TEST_F(Sequences, YoyoPlaysTheStepsBackwards) {
  tween::sequence().append(step(1, 0.2f, "a")).append(step(2, 0.2f, "b")).setLoops(2, LoopType::Yoyo);
  // Forward takes 0.4 s and so does the way back, so the three checks fall at 0.5 s, 0.7 s and
  // past the end at 0.8 s.
  w.runFor(0.5);  // 0.1 s back from the end: half way back through b
  EXPECT_NEAR(x(), 1.5f, 0.1f);
  w.runFor(0.2);  // half way back through a
  EXPECT_NEAR(x(), 0.5f, 0.1f);
  w.runFor(0.2);
  EXPECT_EQ(x(), 0);
}

TEST_F(Sequences, KillsReachStepsInsideASequence) {
  Tween b = step(2, 0.2f, "b");
  tween::sequence().append(step(1, 0.2f, "a").setId("a")).append(b).setId("door");
  w.runFor(0.1);
  EXPECT_TRUE(tween::isTweening("a"));
  // Killing with completion jumps a to its end value and runs its onComplete, which explains "a
  // end@6" in the log.
  EXPECT_EQ(tween::kill("a", true), 1);
  EXPECT_EQ(x(), 1);
  // The count is 1 for the sequence itself. b goes with it before it ever starts, so it logs
  // nothing and x stays at 1.
  EXPECT_EQ(tween::kill("door"), 1);
  w.runFor(0.5);
  EXPECT_EQ(x(), 1);
  EXPECT_FALSE(b.isActive());
  EXPECT_EQ(log, (std::vector<std::string>{"a start@1", "a end@6"}));
}

TEST_F(Sequences, RefusedAppendsSayWhyAndLeaveTheTweenRunning) {
  Tween started = step(5, 1, "started");
  // One frame is enough to make this tween count as started, which is what the second append below
  // is refused for.
  w.stepFrames(1);
  Tween endless = step(5, 1, "endless").setLoops(-1);
  tween::sequence().append(endless).append(started);
  EXPECT_TRUE(w.log().contains("sequence: append() ignored: the tween loops without end"));
  EXPECT_TRUE(w.log().contains("sequence: append() ignored: the tween has already started"));
  EXPECT_TRUE(endless.isActive());
  EXPECT_TRUE(started.isActive());
}

}  // namespace
