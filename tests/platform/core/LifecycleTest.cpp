// Callback order across creation, activation, re-parenting and destruction.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Lifetime.h"
#include "support/HeadlessWorld.h"

using namespace dw;

namespace {

// Shared by all the recording components and helpers in this file. It outlives each test, so a
// scenario has to clear it before its own first callback.
std::vector<std::string> journal;

/// Writes "<object>.<callback>" for every callback it receives.
struct Recorder : Component {
  // Lets a test act from inside update; it runs after the callback has been noted and is skipped
  // when empty.
  std::function<void(Recorder&)> onUpdate;
  void note(const char* what) { journal.push_back(gameObject().name() + "." + what); }
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void fixedUpdate() override { note("fixedUpdate"); }
  void update() override {
    note("update");
    if (onUpdate) onUpdate(*this);
  }
  void lateUpdate() override { note("lateUpdate"); }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }
};

class Lifecycle : public ::testing::Test {
protected:
  void SetUp() override {
    journal.clear();
    // One fixed step per frame keeps the sequences short and exact.
    w.frameSeconds = 0.02;
  }
  // Returns what was recorded and leaves the journal empty, so the next comparison covers only
  // what happens after this call.
  std::vector<std::string> take() { return std::exchange(journal, {}); }
  HeadlessWorld w;
};

using Seq = std::vector<std::string>;

TEST_F(Lifecycle, FirstFramesOfAnActiveObject) {
  GameObject& a = w.scene().createObject("A");
  a.addComponent<Recorder>();
  // Adding a component to an active object wakes and enables it before addComponent returns. Its
  // start waits for the next frame, where it comes ahead of the first fixedUpdate.
  EXPECT_EQ(take(), (Seq{"A.awake", "A.onEnable"}));
  w.stepFrames(2);
  EXPECT_EQ(take(), (Seq{"A.start", "A.fixedUpdate", "A.update", "A.lateUpdate", "A.fixedUpdate", "A.update",
                         "A.lateUpdate"}));
}

TEST_F(Lifecycle, ActivationSequences) {
  struct Case {
    const char* name;
    // Runs in a world of its own and leaves its trace in the journal.
    std::function<void(Scene&)> act;
    Seq expected;
  };
  const std::vector<Case> cases = {
      {"created inactive wakes at first activation",
       [](Scene& s) {
         GameObject& a = s.createObject("A");
         a.setActive(false);
         a.addComponent<Recorder>();
         // Marks the moment before activation. Because the marker comes first in the expected
         // sequence, nothing may be called while the object is still inactive.
         journal.push_back("--");
         a.setActive(true);
       },
       {"--", "A.awake", "A.onEnable"}},
      {"deactivating a parent disables the child, reactivating re-enables without awake",
       [](Scene& s) {
         GameObject& p = s.createObject("P");
         GameObject& c = s.createObject("C", &p);
         c.addComponent<Recorder>();
         // The child's own active state is not touched; it is disabled because an ancestor is
         // inactive.
         p.setActive(false);
         p.setActive(true);
       },
       {"C.awake", "C.onEnable", "C.onDisable", "C.onEnable"}},
      {"re-parenting under an inactive parent disables; out of it enables",
       [](Scene& s) {
         GameObject& off = s.createObject("Off");
         off.setActive(false);
         GameObject& c = s.createObject("C");
         c.addComponent<Recorder>();
         c.setParent(&off);
         // Moves the child back to the top level, where no inactive ancestor holds it.
         c.setParent(nullptr);
       },
       {"C.awake", "C.onEnable", "C.onDisable", "C.onEnable"}},
      {"a child created inactive under an inactive parent waits for both",
       [](Scene& s) {
         GameObject& p = s.createObject("P");
         p.setActive(false);
         GameObject& c = s.createObject("C", &p);
         c.addComponent<Recorder>();
         c.setActive(false);
         // Not enough on its own, since the child is switched off itself. A callback here would
         // land before the marker and fail the case.
         p.setActive(true);
         journal.push_back("--");
         c.setActive(true);
       },
       {"--", "C.awake", "C.onEnable"}},
      {"disabling the component alone",
       [](Scene& s) {
         GameObject& a = s.createObject("A");
         auto* r = a.addComponent<Recorder>();
         // Switching off just the component gives the same callbacks as deactivating its object,
         // again without a second awake.
         r->setEnabled(false);
         r->setEnabled(true);
       },
       {"A.awake", "A.onEnable", "A.onDisable", "A.onEnable"}},
  };
  for (auto& c : cases) {
    HeadlessWorld world;
    // Cleared after the new world is built, so that nothing left by an earlier case or by the
    // setup counts.
    journal.clear();
    c.act(world.scene());
    EXPECT_EQ(journal, c.expected) << c.name;
  }
}

TEST_F(Lifecycle, StartRunsOnceAndOnlyWhenEnabled) {
  GameObject& a = w.scene().createObject("A");
  auto* r = a.addComponent<Recorder>();
  // Disabled before its first frame, so that frame must pass without a start.
  r->setEnabled(false);
  w.stepFrames(1);
  take();
  r->setEnabled(true);
  w.stepFrames(1);
  // Enabling again after start has run must not run it a second time.
  a.setActive(false);
  a.setActive(true);
  w.stepFrames(1);
  const Seq seq = take();
  EXPECT_EQ(std::count(seq.begin(), seq.end(), "A.start"), 1);
  // The onEnable from switching the component back on comes first, and start follows in the next
  // frame.
  EXPECT_EQ(seq[1], "A.start");
}

TEST_F(Lifecycle, DestroyDuringUpdateTakesEffectAtTheEndOfTheFrame) {
  GameObject& a = w.scene().createObject("A");
  GameObject& b = w.scene().createObject("B");
  auto* killer = a.addComponent<Recorder>();
  b.addComponent<Recorder>();
  Ref<GameObject> handle(&b);
  w.stepFrames(1);  // the start frame
  take();
  // Refers to `b`, which is gone once the frame ends, so only one frame may run with this hook.
  killer->onUpdate = [&](Recorder& self) { self.engine().destroy(&b); };
  w.stepFrames(1);
  // B already had its fixedUpdate this frame; after A's update it gets no more callbacks.
  EXPECT_EQ(take(), (Seq{"A.fixedUpdate", "B.fixedUpdate", "A.update", "A.lateUpdate", "B.onDisable", "B.onDestroy"}));
  EXPECT_FALSE(handle);
  EXPECT_EQ(w.engine().find("B"), nullptr);
}

TEST_F(Lifecycle, ALifetimeRemovesItsObjectThatLongAfterItsFirstFrame) {
  w.stepFrames(5);  // the clock is running: the lifetime counts from the object's own start
  GameObject& spark = w.scene().createObject("Spark");
  spark.addComponent<Lifetime>()->seconds = 0.5f;
  Ref<GameObject> handle(&spark);
  // Looks just before and just after the half second: about 0.45 s, then about 0.55 s.
  w.runFor(0.45);
  EXPECT_TRUE(handle);
  w.runFor(0.1);
  EXPECT_FALSE(handle);
}

TEST_F(Lifecycle, HandlesGoNullForObjectsComponentsAndChildren) {
  GameObject& p = w.scene().createObject("P");
  GameObject& c = w.scene().createObject("C", &p);
  auto* r = c.addComponent<Recorder>();
  auto* other = p.addComponent<Recorder>();
  Ref<GameObject> parent(&p), child(&c);
  Ref<Recorder> childComponent(r), parentComponent(other);
  // Removes one component and leaves its object alone. Outside a frame and outside any callback
  // the removal is immediate, so the handles can be checked on the next line.
  w.engine().destroy(other);
  EXPECT_FALSE(parentComponent);
  EXPECT_TRUE(parent);
  // Takes the child and its component along, so all three remaining handles go null.
  w.engine().destroy(&p);
  EXPECT_FALSE(parent);
  EXPECT_FALSE(child);
  EXPECT_FALSE(childComponent);
}

TEST_F(Lifecycle, StructuralChangesInsideCallbacksAreSafe) {
  GameObject& a = w.scene().createObject("A");
  int spawned = 0;
  a.addComponent<Recorder>()->onUpdate = [&](Recorder& self) {
    // Create, reparent and destroy while the dispatch list is being walked.
    GameObject& n = self.engine().activeScene().createObject("N" + std::to_string(spawned++));
    n.addComponent<Recorder>();
    n.setParent(&self.gameObject());
    // The counter has already been raised, so N1, N3 and so on are destroyed. Of ten objects, the
    // five with even numbers stay as children.
    if (spawned % 2 == 0) self.engine().destroy(&n);
  };
  w.stepFrames(10);
  EXPECT_EQ(spawned, 10);
  EXPECT_EQ(a.children().size(), 5u);
  // A new component starts the frame after it was made, before its first update.
  const Seq seq = take();
  const auto start = std::find(seq.begin(), seq.end(), "N0.start");
  const auto update = std::find(seq.begin(), seq.end(), "N0.update");
  // Must hold before the comparison, which would mean nothing without a start entry.
  ASSERT_NE(start, seq.end());
  EXPECT_LT(start, update);
}

TEST_F(Lifecycle, ApplicationNotificationsReachActiveComponents) {
  struct Notified : Component {
    std::vector<std::string> got;
    void onApplicationFocus(bool f) override { got.push_back(f ? "focus" : "blur"); }
    void onApplicationPause(bool p) override { got.push_back(p ? "pause" : "resume"); }
    void onApplicationQuit() override { got.push_back("quit"); }
  };
  GameObject& a = w.scene().createObject("A");
  auto* n = a.addComponent<Notified>();
  GameObject& off = w.scene().createObject("Off");
  auto* silent = off.addComponent<Notified>();
  // Deactivated after its component woke, so only its inactive state can keep the notifications
  // away.
  off.setActive(false);
  w.engine().notifyFocus(false);
  w.engine().notifyPause(true);
  w.engine().notifyQuit();
  EXPECT_EQ(n->got, (std::vector<std::string>{"blur", "pause", "quit"}));
  EXPECT_TRUE(silent->got.empty());
}

TEST_F(Lifecycle, PersistentObjectsSurviveASceneChange) {
  GameObject& keep = w.scene().createObject("Keep");
  keep.addComponent<Recorder>();
  w.scene().createObject("Gone").addComponent<Recorder>();
  w.engine().dontDestroyOnLoad(keep);
  // Loads beside the first scene without unloading it: "Gone" is still there afterwards and goes
  // with the next load.
  ASSERT_TRUE(w.loadScene(R"({"objects": [{"name": "Next"}]})", "next.json"));
  take();
  // The old scenes are unloaded even though the new one cannot be read, so both "Gone" and "Next"
  // disappear. Only the object marked to persist is left, and it gets no callbacks.
  w.engine().loadScene("does-not-matter-second.json");  // single mode unloads the previous scenes
  EXPECT_NE(w.engine().find("Keep"), nullptr);
  EXPECT_EQ(w.engine().find("Gone"), nullptr);
  EXPECT_EQ(w.engine().find("Next"), nullptr);
  EXPECT_TRUE(w.engine().sceneLoadFailed());  // the file does not exist
  EXPECT_EQ(take(), (Seq{"Gone.onDisable", "Gone.onDestroy"}));
}

}  // namespace

namespace {

/// Removes a named object as soon as it wakes.
struct Remover : Component {
  // Filled from the scene text by object name. It may be null, as for "Child", so the destroy call
  // in awake must accept null.
  Ref<GameObject> victim;
  void awake() override {
    engine().destroy(victim.get());  // not woken yet: it is still being built
    engine().destroy(&gameObject());
  }
  static void reflect(TypeBuilder& t) { t.field("victim", &Remover::victim); }
};
// Registration lets the scene text create the component by its name.
DW_REGISTER_COMPONENT(Remover);

TEST(Removal, DestroyingWhileASceneWakesWaitsUntilTheWakingIsDone) {
  HeadlessWorld w;
  ASSERT_TRUE(w.loadScene(R"({"objects": [
    {"name": "Early", "components": [{"component": "Remover", "victim": "Late"}],
     "children": [{"name": "Child", "components": [{"component": "Remover", "victim": null}]}]},
    {"name": "Late", "children": [{"name": "Inner"}]},
    {"name": "Kept"}]})"));
  // Checked before any frame runs: the removals wait for the waking to finish but are done when
  // loadScene returns.
  EXPECT_EQ(w.engine().find("Early"), nullptr);
  EXPECT_EQ(w.engine().find("Late"), nullptr);
  EXPECT_NE(w.engine().find("Kept"), nullptr);
  // Steps on to show that later frames cope with the removed objects. "Child" was removed twice
  // over, by its own request and along with its parent.
  w.stepFrames(2);
}

}  // namespace

namespace {

/// Records its callbacks like Recorder and runs a test's action inside the chosen ones.
struct Hooked : Component {
  // Set by a test for the callbacks it wants to act in; an empty one leaves its callback only
  // recording.
  std::function<void(Hooked&)> onEnabled, onDisabled, onDestroyed, onPaused;
  void note(const char* what) { journal.push_back(gameObject().name() + "." + what); }
  static void run(const std::function<void(Hooked&)>& hook, Hooked& self) {
    if (hook) hook(self);
  }
  void onEnable() override {
    note("onEnable");
    run(onEnabled, *this);
  }
  void onDisable() override {
    note("onDisable");
    run(onDisabled, *this);
  }
  void onDestroy() override {
    note("onDestroy");
    run(onDestroyed, *this);
  }
  void onApplicationPause(bool) override {
    note("onApplicationPause");
    run(onPaused, *this);
  }
};

/// Destroys `victim` and notes whether it is still there when the destroy call returns; only the
/// handle is read afterwards, never the caller.
void destroyAndLook(Engine& engine, GameObject* victim) {
  // Taken before the call, because `victim` may dangle once destroy returns.
  Ref<GameObject> handle(victim);
  engine.destroy(victim);
  journal.push_back(handle ? "still there" : "gone");
}

// Has the signature of the hooks, so it can be assigned to one directly.
void destroyOwnObject(Hooked& self) { destroyAndLook(self.engine(), &self.gameObject()); }

// A destroy called from inside a callback only takes note of the request. The object goes after
// that callback has finished, but before the outer call that led to it returns. Each case
// therefore expects "still there" ahead of the remaining callbacks, and the journal is compared
// without stepping a frame.
TEST(Removal, OutsideAFrameACallbackRemovingObjectsFinishesBeforeTheyGo) {
  struct Case {
    const char* name;
    // Builds, clears the journal, triggers; returns the object that must be gone afterwards.
    std::function<Ref<GameObject>(Scene&)> act;
    Seq expected;
  };
  const std::vector<Case> cases = {
      {"onEnable of a component enabled again removes its object",
       [](Scene& s) {
         GameObject& o = s.createObject("O");
         Ref<GameObject> handle(&o);
         auto* h = o.addComponent<Hooked>();
         // Disabled before the hook is set, so the hook first fires on the enabling under test and
         // not while the object is being built.
         h->setEnabled(false);
         h->onEnabled = destroyOwnObject;
         journal.clear();
         h->setEnabled(true);
         return handle;
       },
       {"O.onEnable", "still there", "O.onDisable", "O.onDestroy"}},
      {"onDisable of a component being disabled removes its object",
       [](Scene& s) {
         GameObject& o = s.createObject("O");
         Ref<GameObject> handle(&o);
         auto* h = o.addComponent<Hooked>();
         h->onDisabled = destroyOwnObject;
         journal.clear();
         // The component is already disabled when its object goes, so onDisable is expected only
         // once.
         h->setEnabled(false);
         return handle;
       },
       {"O.onDisable", "still there", "O.onDestroy"}},
      {"onDestroy of a destroyed component removes its object",
       [](Scene& s) {
         GameObject& o = s.createObject("O");
         Ref<GameObject> handle(&o);
         auto* h = o.addComponent<Hooked>();
         // A second component without a hook. Its onDisable and onDestroy, the last two entries,
         // show that the whole object went and not just `h`.
         o.addComponent<Hooked>();
         h->onDestroyed = destroyOwnObject;
         journal.clear();
         s.engine().destroy(h);
         return handle;
       },
       {"O.onDisable", "O.onDestroy", "still there", "O.onDisable", "O.onDestroy"}},
      {"onDestroy of a destroyed child removes its parent",
       [](Scene& s) {
         GameObject& p = s.createObject("P");
         GameObject& c = s.createObject("C", &p);
         Ref<GameObject> handle(&p);
         p.addComponent<Hooked>();
         // Asks for the parent while the child is still being destroyed. The child's callbacks
         // must not run again when the parent goes.
         c.addComponent<Hooked>()->onDestroyed = [](Hooked& self) {
           destroyAndLook(self.engine(), self.gameObject().parent());
         };
         journal.clear();
         s.engine().destroy(&c);
         return handle;
       },
       {"C.onDisable", "C.onDestroy", "still there", "P.onDisable", "P.onDestroy"}},
      {"an application notification removes the notified object",
       [](Scene& s) {
         GameObject& o = s.createObject("O");
         Ref<GameObject> handle(&o);
         o.addComponent<Hooked>()->onPaused = destroyOwnObject;
         journal.clear();
         s.engine().notifyPause(true);
         return handle;
       },
       {"O.onApplicationPause", "still there", "O.onDisable", "O.onDestroy"}},
      {"a routine removes its owner's object before its first wait",
       [](Scene& s) {
         GameObject& o = s.createObject("O");
         Ref<GameObject> handle(&o);
         auto* h = o.addComponent<Hooked>();
         journal.clear();
         // The component is passed as a parameter, not captured. The lambda object is a temporary
         // that is gone after this statement, while a coroutine keeps its parameters for as long
         // as it lives.
         h->startRoutine([](Hooked& self) -> Routine {
           destroyOwnObject(self);
           // Needed to make the lambda a coroutine; the body has no wait, so it runs to its end
           // inside startRoutine.
           co_return;
         }(*h));
         return handle;
       },
       {"still there", "O.onDisable", "O.onDestroy"}},
  };
  for (auto& c : cases) {
    HeadlessWorld w;
    journal.clear();
    // The handle is made inside the case while the object still exists, so it can be tested for
    // null here.
    const Ref<GameObject> removed = c.act(w.scene());
    EXPECT_EQ(journal, c.expected) << c.name;
    EXPECT_FALSE(removed) << c.name;
    // Runs frames after the removal, in case anything still refers to the removed object.
    w.stepFrames(2);
  }
}

/// Fails to wake.
struct ThrowsInAwake : Component {
  void awake() override { throw std::runtime_error("no water"); }
  // Recorded to show that enabling goes ahead even though awake threw.
  void onEnable() override { journal.push_back(gameObject().name() + ".onEnable"); }
};

TEST(Removal, AThrowingAwakeIsReportedAndTheComponentStillEnables) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> act;
  };
  const std::vector<Case> cases = {
      {"added to an active object", [](Scene& s) { s.createObject("A").addComponent<ThrowsInAwake>(); }},
      {"woken by activation",
       [](Scene& s) {
         GameObject& a = s.createObject("A");
         a.setActive(false);
         // The object is inactive, so awake waits and throws inside the activation below instead
         // of inside addComponent.
         a.addComponent<ThrowsInAwake>();
         a.setActive(true);
       }},
  };
  for (auto& c : cases) {
    HeadlessWorld w;
    journal.clear();
    // The exception must not reach the code that added or activated the component; it ends up in
    // the log.
    EXPECT_NO_THROW(c.act(w.scene())) << c.name;
    EXPECT_EQ(journal, (Seq{"A.onEnable"})) << c.name;
    // Expects exactly one report, with the object's name and the text of the exception.
    EXPECT_EQ(w.log().count("awake of Component on 'A' failed: no water"), 1u) << c.name;
  }
}

}  // namespace
