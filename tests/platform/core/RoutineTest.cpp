// Every routine wait, ownership and stopping.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "support/HeadlessWorld.h"

using namespace dw;

namespace {

// Each log entry is the text, "@" and the frame count at that moment, so one comparison checks
// both the order of steps and the frame each ran in.
struct Host : Component {
  std::vector<std::string> log;
  void mark(const std::string& s) { log.push_back(s + "@" + std::to_string(engine().time().frameCount())); }
};

class Routines : public ::testing::Test {
protected:
  Routines() {
    w.frameSeconds = 0.1;  // five fixed steps per frame
    host = w.scene().createObject("Host").addComponent<Host>();
  }
  HeadlessWorld w;
  Host* host;
};

// The coroutine keeps the host as a reference across its waits, so the host has to live as long as
// the routine runs.
Routine frames(Host& h) {
  h.mark("begin");
  co_await waitNextFrame();
  h.mark("next");
  co_await waitNextFrame();
  h.mark("next");
}

TEST_F(Routines, StartsAtOnceAndWaitsWholeFrames) {
  // Starting runs the body up to its first wait before returning, which is why "begin" carries
  // frame 0. The third frame stepped below adds nothing, as the routine ends in frame 2.
  host->startRoutine(frames(*host));
  EXPECT_EQ(host->log, (std::vector<std::string>{"begin@0"}));
  w.stepFrames(3);
  EXPECT_EQ(host->log, (std::vector<std::string>{"begin@0", "next@1", "next@2"}));
}

TEST_F(Routines, GameSecondsFollowTimeScaleAndRealSecondsDoNot) {
  // The lambda takes what it needs as parameters: a coroutine copies those into its own frame,
  // while captures stay in the lambda object and are lost with it.
  auto waits = [](Host& h, bool real) -> Routine {
    if (real)
      co_await waitRealSeconds(0.5);
    else
      co_await waitSeconds(0.5);
    h.mark(real ? "real" : "game");
  };
  // At scale 0 game time stands still, so ten frames leave the game wait pending, while the real
  // wait ends after 5 x 0.1 s, in frame 5.
  w.engine().time().timeScale = 0;
  host->startRoutine(waits(*host, false));
  host->startRoutine(waits(*host, true));
  w.stepFrames(10);
  EXPECT_EQ(host->log, (std::vector<std::string>{"real@5"}));
  w.engine().time().timeScale = 0.5;
  // 0.5 s at 0.05 s a frame takes ten frames, and the first ten counted for nothing, hence frame
  // 20.
  w.stepFrames(10);  // 0.05 game seconds a frame
  EXPECT_EQ(host->log, (std::vector<std::string>{"real@5", "game@20"}));
}

TEST_F(Routines, ConditionFixedStepEndOfFrameAndNested) {
  bool open = false;
  auto child = [](Host& h) -> Routine {
    h.mark("child");
    co_await waitNextFrame();
    h.mark("child done");
  };
  // This one captures by reference, so the lambda itself, "open" and "child" must all outlive the
  // routine. As named locals they do.
  auto parent = [&](Host& h) -> Routine {
    co_await waitUntil([&] { return open; });
    h.mark("open");
    co_await waitFixedStep();
    h.mark(h.time().inFixedStep() ? "fixed" : "not fixed");
    co_await waitEndOfFrame();
    h.mark("end");
    co_await child(h);
    h.mark("after child");
    co_await child(h);  // nested routines run at once up to their first wait
    h.mark("after second");
  };
  host->startRoutine(parent(*host));
  w.stepFrames(2);
  EXPECT_TRUE(host->log.empty());
  open = true;
  w.stepFrames(4);
  // The condition turns true after frame 2 and is seen in frame 3, too late for that frame's fixed
  // steps, so "fixed" falls in frame 4. The child begins at the end of frame 4, waits once, and
  // the parent goes on in the same frame the child finishes.
  EXPECT_EQ(host->log, (std::vector<std::string>{"open@3", "fixed@4", "end@4", "child@4", "child done@5",
                                                 "after child@5", "child@5", "child done@6", "after second@6"}));
}

TEST_F(Routines, StoppingByHandleStopAllAndDeactivation) {
  // The name is taken by value so that it lives in the coroutine's frame; a reference to the
  // temporary string would dangle after the first wait.
  auto forever = [](Host& h, std::string name) -> Routine {
    for (;;) {
      co_await waitNextFrame();
      h.mark(name);
    }
  };
  RoutineHandle a = host->startRoutine(forever(*host, "a"));
  RoutineHandle b = host->startRoutine(forever(*host, "b"));
  w.stepFrames(1);
  a.stop();
  EXPECT_FALSE(a.running());
  EXPECT_TRUE(b.running());
  w.stepFrames(1);
  // Deactivation ends the routine for good rather than pausing it: two frames run after the object
  // is active again, yet no "b@3" or "b@4" appears.
  host->gameObject().setActive(false);
  EXPECT_FALSE(b.running());
  host->gameObject().setActive(true);
  w.stepFrames(2);
  EXPECT_EQ(host->log, (std::vector<std::string>{"a@1", "b@1", "b@2"}));
  // An inactive object refuses to start a routine.
  host->gameObject().setActive(false);
  EXPECT_FALSE(host->startRoutine(forever(*host, "c")).running());
  EXPECT_EQ(w.engine().routines().activeCount(), 0u);
}

TEST_F(Routines, ARoutineMayDestroyOrDeactivateItsOwnObject) {
  auto selfDestruct = [](Host& h, bool destroy) -> Routine {
    co_await waitNextFrame();
    if (destroy)
      h.engine().destroy(&h.gameObject());
    else
      h.gameObject().setActive(false);
    h.mark("after");  // runs on: stopping takes effect at the next wait
    co_await waitNextFrame();
    h.mark("never");
  };
  // Deactivation goes first because the object survives it and can be used again for the
  // destroying run.
  host->startRoutine(selfDestruct(*host, false));
  w.stepFrames(3);
  EXPECT_EQ(host->log, (std::vector<std::string>{"after@1"}));
  host->gameObject().setActive(true);
  // The raw host pointer is of no use after the destruction, so the check below asks this handle,
  // which then reads as false.
  Ref<Host> ref(host);
  host->startRoutine(selfDestruct(*host, true));
  w.stepFrames(3);
  EXPECT_FALSE(ref);
  EXPECT_EQ(w.engine().routines().activeCount(), 0u);
}

TEST_F(Routines, StoppingAParentStopsItsChild) {
  auto child = [](Host& h) -> Routine {
    for (;;) {
      co_await waitNextFrame();
      h.mark("child");
    }
  };
  auto parent = [&](Host& h) -> Routine { co_await child(h); };
  RoutineHandle p = host->startRoutine(parent(*host));
  w.stepFrames(1);
  // The parent is suspended inside the child here. A child left running would log again in frames
  // 2 and 3 and keep the active count above zero.
  p.stop();
  w.stepFrames(2);
  EXPECT_EQ(host->log, (std::vector<std::string>{"child@1"}));
  EXPECT_EQ(w.engine().routines().activeCount(), 0u);
}

struct Invoked : Component {
  int fired = 0;
  void Fire() { ++fired; }
  // Giving the method a name here is what lets invoke, isInvoking and cancelInvoke refer to it as
  // "Fire".
  static void reflect(TypeBuilder& t) { t.op("Fire", &Invoked::Fire); }
};
DW_REGISTER_COMPONENT(Invoked);

TEST_F(Routines, DelayedCallsByCallableAndByName) {
  auto* inv = w.scene().createObject("Inv").addComponent<Invoked>();
  int called = 0;
  inv->invoke([&] { ++called; }, 0.25);
  inv->invoke("Fire", 0.45);
  inv->invoke("Fire", 0.95);
  EXPECT_TRUE(inv->isInvoking("Fire"));
  w.stepFrames(2);  // 0.2 s
  EXPECT_EQ(called, 0);
  w.stepFrames(3);  // 0.5 s
  EXPECT_EQ(called, 1);
  EXPECT_EQ(inv->fired, 1);
  // The call due at 0.45 s has fired and the one due at 0.95 s is still pending. The ten frames
  // below run to 1.5 s, so an uncancelled call would raise the count to 2.
  inv->cancelInvoke("Fire");
  w.stepFrames(10);
  EXPECT_EQ(inv->fired, 1);
  EXPECT_FALSE(inv->isInvoking("Fire"));
  // An unknown operation is refused with an error naming it.
  EXPECT_FALSE(inv->invoke("Nope", 1).running());
  EXPECT_TRUE(w.log().contains("no operation 'Nope'"));
}

// The condition owns a handle, so it is a named local (see waitUntil).
Routine waitForOther(Ref<Host> other) {
  auto gone = [other] { return !other; };
  co_await waitUntil(gone);
}

// The engine removes its objects before its routines: a handle held by a waiting condition outlives
// its target, and every handle's token is released exactly once.
TEST(RoutineTeardown, AWaitingConditionMayHoldHandlesToObjectsTheEngineRemovesFirst) {
  // Held by pointer so the world can be torn down in mid-test, while "alsoHeld" is still in scope
  // to be read afterwards.
  auto w = std::make_unique<HeadlessWorld>();
  Host* waiting = w->scene().createObject("Waiting").addComponent<Host>();
  Host* other = w->scene().createObject("Other").addComponent<Host>();
  Ref<Host> alsoHeld(other);
  waiting->startRoutine(waitForOther(Ref<Host>(other)));
  w->stepFrames(1);
  w.reset();
  EXPECT_FALSE(alsoHeld);
}

}  // namespace
