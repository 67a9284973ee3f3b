// Tween timing, loops, callbacks, kills and targets on a headless engine (frames of 1/55 s).

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/tween/Tweens.h"
#include "support/HeadlessWorld.h"

using namespace dw;

namespace {

/// A component with a float to animate, and a log of what the callbacks saw.
struct Gauge : Component {
  float value = 0;
  std::vector<std::string> log;
  // Adds the frame number, so the tests can check when a callback ran as well as in what order.
  void mark(const std::string& what) {
    log.push_back(what + "@" + std::to_string(engine().time().frameCount()));
  }
};

class Tweens : public ::testing::Test {
protected:
  Tweens() { gauge = w.scene().createObject("Gauge").addComponent<Gauge>(); }

  /// value: 0 -> `end` over `duration` seconds, linear, targeting the gauge.
  Tween tweenValue(float end, float duration) {
    // The lambdas copy this pointer rather than capture the fixture. The first argument of to() is
    // the target, which isTweening() and kill() look tweens up by.
    Gauge* g = gauge;
    return tween::to<float>(
               g, [g] { return g->value; }, [g](const float& v) { g->value = v; }, end, duration)
        .setEase(Ease::Linear);
  }

  HeadlessWorld w;
  Gauge* gauge;
};

TEST_F(Tweens, FollowsTheEaseOverItsDurationAndEndsExactly) {
  // Replaces the linear ease that the helper has already set. At 0.2 s the quadratic gives 10 *
  // 0.04 = 0.4, where linear would give 2.
  tweenValue(10, 1).setEase(Ease::InQuad);
  w.stepFrames(11);  // 0.2 s
  EXPECT_NEAR(gauge->value, 10 * 0.2f * 0.2f, 1e-4f);
  w.stepFrames(44);  // 1.0 s
  EXPECT_EQ(gauge->value, 10);
  EXPECT_FALSE(tween::isTweening(gauge));
}

TEST_F(Tweens, FieldTweensAreOneLiners) {
  gauge->value = 4;
  // The member pointer stands in for the getter and setter that tweenValue() writes out by hand.
  tween::to(gauge, &Gauge::value, 8.0f, 0.5f).setEase(Ease::Linear);
  w.runFor(0.25);
  EXPECT_NEAR(gauge->value, 6, 0.05f);
  w.runFor(0.3);
  EXPECT_EQ(gauge->value, 8);
}

TEST_F(Tweens, DelayReadsTheStartValueWhenItEndsAndThenCallsOnStart) {
  Gauge* g = gauge;
  tweenValue(10, 1).setDelay(0.5f).onStart([g] { g->mark("start"); });
  w.stepFrames(27);  // 0.49 s: still waiting
  g->value = 4;      // changed during the delay: this is the start value
  EXPECT_TRUE(g->log.empty());
  w.stepFrames(1);
  EXPECT_EQ(g->log, (std::vector<std::string>{"start@28"}));
  // Time past the delay already counts: frame 28 is at 0.509 s, so the tween is 0.009 s in and the
  // value is about 4.05.
  EXPECT_NEAR(g->value, 4 + 6 * (28 / 55.0f - 0.5f), 1e-3f);
}

TEST_F(Tweens, ExplicitFromIgnoresTheCurrentValue) {
  gauge->value = 100;
  tweenValue(10, 1).from(2.0f);
  w.stepFrames(1);
  // One frame in, the value is 2 + 8 / 55 = 2.145, so the 100 that was there has played no part.
  EXPECT_NEAR(gauge->value, 2 + 8 / 55.0f, 1e-4f);
}

TEST_F(Tweens, RelativeEndIsAnOffsetFromTheStart) {
  gauge->value = 3;
  tweenValue(-1.5f, 0.2f).setRelative();
  w.runFor(0.3);
  // 3 - 1.5, an exact float, so no tolerance is needed.
  EXPECT_EQ(gauge->value, 1.5f);
}

TEST_F(Tweens, FromOfTheWrongTypeIsReportedAndIgnored) {
  gauge->value = 1;
  // The tween animates a float, so a vec2 start does not fit. The report is in the log before any
  // frame runs, and the tween then starts from the current 1.
  tweenValue(2, 0.1f).setId("gauge").from(glm::vec2(5, 5));
  EXPECT_TRUE(w.log().contains("tween 'gauge' on Component of 'Gauge': from() ignored"));
  w.stepFrames(1);
  EXPECT_GT(gauge->value, 1);
  EXPECT_LT(gauge->value, 2);
}

struct LoopCase {
  LoopType type;
  int loops;
  double at;    // seconds into a 1 s loop
  float value;  // 0 -> 10, linear
  bool running;
};

class TweenLoops : public Tweens, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, RestartOrGoBackAndForth) {
  const LoopCase c = GetParam();
  tweenValue(10, 1).setLoops(c.loops, c.type);
  w.runFor(c.at);
  // Linear motion covers 10 / 55 = 0.18 a frame, so 0.1 allows for being about half a frame off
  // the requested time.
  EXPECT_NEAR(gauge->value, c.value, 0.1f);
  EXPECT_EQ(tween::isTweening(gauge), c.running);
}

// With Yoyo every second loop runs backwards: 1.25 s is a quarter into loop two, so 7.5. An even
// count therefore ends at 0 and an odd one at 10. A count of -1 never ends: 5.25 s is in the sixth
// loop, going back, and 6.25 s in the seventh, going forward.
INSTANTIATE_TEST_SUITE_P(Loops, TweenLoops,
                         ::testing::Values(LoopCase{LoopType::Restart, 3, 1.25, 2.5f, true},
                                           LoopCase{LoopType::Restart, 3, 3.5, 10, false},
                                           LoopCase{LoopType::Yoyo, 2, 1.25, 7.5f, true},
                                           LoopCase{LoopType::Yoyo, 2, 2.5, 0, false},
                                           LoopCase{LoopType::Yoyo, 3, 3.5, 10, false},
                                           LoopCase{LoopType::Yoyo, -1, 5.25, 7.5f, true},
                                           LoopCase{LoopType::Yoyo, -1, 6.25, 2.5f, true}));

TEST_F(Tweens, CallbacksRunInOrderAndCompleteOnce) {
  Gauge* g = gauge;
  int updates = 0;
  tweenValue(1, 0.1f).onStart([g] { g->mark("start"); }).onUpdate([&updates] { ++updates; }).onComplete([g] {
    g->mark("complete");
  });
  // Well past the end, so a second completion or late updates would show up in the counts.
  w.stepFrames(20);
  EXPECT_EQ(g->log, (std::vector<std::string>{"start@1", "complete@6"}));  // 6 / 55 s >= 0.1 s
  // The starting frame and the finishing frame both count as updates, giving one for each of
  // frames 1 to 6.
  EXPECT_EQ(updates, 6);
}

struct KillCase {
  bool byId;
  bool complete;
};

class TweenKills : public Tweens, public ::testing::WithParamInterface<KillCase> {};

TEST_P(TweenKills, StopWhereTheyAreOrJumpToTheEnd) {
  const KillCase c = GetParam();
  Gauge* g = gauge;
  int completions = 0;
  tweenValue(10, 1).setId("bar").onComplete([&completions] { ++completions; });
  // A second tween with another id and target shows that the kill reaches only what it names.
  Gauge* other = w.scene().createObject("Other").addComponent<Gauge>();
  tween::to(other, &Gauge::value, 10.0f, 1.0f).setId("other");
  w.runFor(0.5);
  // Taken just before the kill, because a kill without completion must leave exactly this value.
  const float before = g->value;
  EXPECT_EQ(c.byId ? tween::kill("bar", c.complete) : tween::kill(g, c.complete), 1);
  EXPECT_EQ(g->value, c.complete ? 10 : before);
  EXPECT_EQ(completions, c.complete ? 1 : 0);
  EXPECT_FALSE(tween::isTweening("bar"));
  EXPECT_FALSE(tween::isTweening(g));
  // Runs beyond the original end at 1 s: a killed tween must neither move on nor complete a second
  // time.
  w.runFor(1);
  EXPECT_EQ(g->value, c.complete ? 10 : before);
  EXPECT_EQ(completions, c.complete ? 1 : 0);
  EXPECT_EQ(other->value, 10);  // others ran on
}

INSTANTIATE_TEST_SUITE_P(Kills, TweenKills,
                         ::testing::Values(KillCase{true, false}, KillCase{true, true},
                                           KillCase{false, false}, KillCase{false, true}));

TEST_F(Tweens, TransformTweensStopWithTheirTransform) {
  Transform& t = gauge->transform();
  tween::move(t, {5, 0, 0}, 1);
  tween::scale(t, 2, 1);
  tweenValue(10, 1);  // targets the component, not the transform
  w.stepFrames(5);
  EXPECT_TRUE(tween::isTweening(t));
  // Counts the move and the scale. The value tween on the same object survives because its target
  // is the gauge.
  EXPECT_EQ(tween::kill(t), 2);
  EXPECT_FALSE(tween::isTweening(t));
  EXPECT_TRUE(tween::isTweening(gauge));
}

TEST_F(Tweens, RealTimeTweensRunWhileGameTimeIsFrozen) {
  Gauge* frozen = gauge;
  Gauge* real = w.scene().createObject("Real").addComponent<Gauge>();
  tweenValue(1, 0.5f).setDelay(0.1f);
  tween::to(real, &Gauge::value, 1.0f, 0.5f).setDelay(0.1f).setRealTime().setEase(Ease::Linear);
  w.engine().time().timeScale = 0;
  w.stepFrames(22);  // 0.4 s of real time
  EXPECT_EQ(frozen->value, 0);
  // 0.4 s less the 0.1 s delay leaves 0.3 of 0.5 s, so 0.6.
  EXPECT_NEAR(real->value, 0.6f, 0.01f);
  w.stepFrames(11);
  EXPECT_EQ(real->value, 1);
  w.engine().time().timeScale = 1;
  w.stepFrames(11);
  // Neither the delay nor the tween advanced while frozen: 0.2 s of game time less the 0.1 s delay
  // is 0.1 of 0.5 s.
  EXPECT_NEAR(frozen->value, 0.2f, 0.01f);
}

TEST_F(Tweens, DestroyedTargetStopsSilently) {
  Gauge* g = gauge;
  int calls = 0;
  GameObject& mover = w.scene().createObject("Mover");
  tween::move(mover.transform(), {1, 1, 1}, 1).onUpdate([&calls] { ++calls; }).onComplete([&calls] {
    ++calls;
  });
  tweenValue(10, 1).onComplete([&calls] { ++calls; });
  w.stepFrames(10);
  // Forgets the updates of the first ten frames, so that only calls after the destruction count.
  calls = 0;
  w.engine().destroy(&mover);
  // Destroys just the component, while the line above destroys a whole object; both kinds of
  // target must end their tweens.
  w.engine().destroy(g);
  // 100 frames are 1.8 s, longer than either tween had left.
  w.stepFrames(100);
  EXPECT_EQ(calls, 0);
  // The tweens are gone from the runner too, not merely silent.
  EXPECT_EQ(tween::runner().size(), 0u);
}

// An unload frees its objects at once, even from a callback: a later tween of the same frame whose
// target it took must stop without touching the freed transform.
TEST_F(Tweens, TargetFreedByAnEarlierCallbackOfTheFrameIsNotStepped) {
  Scene& side = w.engine().createScene("Side");
  GameObject& crate = side.createObject("Crate");
  bool unloadNow = false;
  tweenValue(10, 5).onUpdate([&] {
    if (!unloadNow) return;
    unloadNow = false;
    w.engine().unloadScene(side);
  });
  int crateSteps = 0;
  tween::move(crate.transform(), {1, 1, 1}, 5).onUpdate([&crateSteps] { ++crateSteps; });
  w.stepFrames(3);
  ASSERT_EQ(crateSteps, 3);  // its target was seen alive each frame
  unloadNow = true;
  w.stepFrames(3);
  EXPECT_EQ(crateSteps, 3);
  EXPECT_EQ(tween::runner().size(), 1u);
}

TEST_F(Tweens, CallbacksMayStartAndKillTweens) {
  Gauge* g = gauge;
  Tween second;
  tweenValue(1, 0.1f).setId("first").onComplete([&, g] {
    EXPECT_EQ(tween::kill("first"), 0);  // already complete
    // Starts a tween on the same field from inside a callback, while the runner is still working
    // through the frame.
    second = tween::to(g, &Gauge::value, 5.0f, 0.1f).setEase(Ease::Linear).setId("second");
  });
  int steps = 0;
  tweenValue(100, 10).setId("self").onUpdate([&steps] {
    ++steps;
    // Kills the tween whose callback is running. It would otherwise last 10 s, so a single step
    // proves that the kill took effect.
    tween::kill("self");
  });
  w.stepFrames(6);
  EXPECT_EQ(g->value, 1);  // the new tween moves from the next frame
  EXPECT_TRUE(second.isActive());
  w.stepFrames(6);
  EXPECT_EQ(g->value, 5);
  EXPECT_FALSE(second.isActive());
  EXPECT_EQ(steps, 1);
}

TEST_F(Tweens, HandlesOutliveTheirTween) {
  Tween t = tweenValue(1, 0.05f);
  w.stepFrames(5);
  EXPECT_FALSE(t.isActive());
  EXPECT_FALSE(t.state());
  // Every call on a finished tween's handle does nothing and still returns a handle to chain on.
  // FAIL() would run if kill(true) completed it again.
  t.setEase(Ease::OutBack).setDelay(1).onComplete([] { FAIL(); }).kill(true);
  // A default handle refers to no tween and accepts the same calls.
  Tween none;
  none.setId("x").kill();
  EXPECT_FALSE(none.isActive());
}

TEST_F(Tweens, AFailingCallbackStopsOnlyItsTween) {
  // Throws on its first update. The exception must not leave stepFrames(), and the message must
  // end up in the log under the tween's id.
  tweenValue(1, 0.1f).setId("bad").onUpdate([] { throw std::runtime_error("boom"); });
  Gauge* other = w.scene().createObject("Other").addComponent<Gauge>();
  tween::to(other, &Gauge::value, 1.0f, 0.1f);
  w.stepFrames(10);
  EXPECT_TRUE(w.log().contains("tween 'bad' stopped: a callback failed: boom"));
  EXPECT_EQ(other->value, 1);
}

}  // namespace
