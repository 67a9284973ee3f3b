// Trigger enter/stay/exit sequences: walking through volumes, switching colliders off, parking them
// away, and changing the world from inside a callback.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "PhysicsFixtures.h"
#include "support/HeadlessWorld.h"

using namespace dw;
using namespace dw::testing;

namespace {

/// Outlives the engine: exits still arrive while the engine tears its objects down.
struct JournalHolder {
  Journal journal;
};

/// A headless world with one fixed step per frame, so frame numbers are step numbers.
struct TriggerWorld : JournalHolder, HeadlessWorld {
  TriggerWorld() { frameSeconds = 0.02; }
  Journal take() { return std::exchange(journal, {}); }

  TriggerRecorder& record(GameObject& o) {
    auto* r = o.addComponent<TriggerRecorder>();
    r->journal = &journal;
    return *r;
  }
  /// A recorded kinematic capsule (radius 0.5, height 2) at x.
  GameObject& walker(float x, bool trigger) {
    GameObject& o = object(scene(), "Walker", {x, 0, 0});
    addBody(o, true);
    o.addComponent<CapsuleCollider>()->setTrigger(trigger);
    record(o);
    return o;
  }
  /// A recorded static 2 x 2 x 2 box at the origin.
  GameObject& box(bool trigger, const std::string& name = "Box") {
    GameObject& o = object(scene(), name, {0, 0, 0});
    addBox(o, {2, 2, 2}, trigger);
    record(o);
    return o;
  }
};

/// Both sides of one pair over frames [enter, exit]: enter, stays, exit.
Journal passage(const std::string& a, const std::string& aSees, const std::string& b,
                const std::string& bSees, int enterFrame, int exitFrame) {
  Journal out;
  for (int f = enterFrame; f <= exitFrame; ++f) {
    const char* phase = f == enterFrame ? "enter" : f == exitFrame ? "exit" : "stay";
    out.push_back(std::to_string(f) + " " + a + " " + phase + " " + aSees);
    out.push_back(std::to_string(f) + " " + b + " " + phase + " " + bSees);
  }
  return out;
}

TEST(Triggers, KinematicWalkerPassesThroughAVolume) {
  // From x = -3.2 in steps of 0.5 the capsule (reach 1.5) overlaps the box (half size 1) from
  // x = -1.2 (step 4) to x = 1.3 (step 9) and is clear at x = 1.8 (step 10).
  struct Case {
    const char* name;
    std::function<void(TriggerWorld&)> build;
    Journal expected;
  };
  const std::vector<Case> cases = {
      {"trigger capsule, solid box",
       [](TriggerWorld& w) {
         w.walker(-3.2f, true).addComponent<Mover>();
         w.box(false);
       },
       passage("Walker", "Box", "Box", "Walker", 4, 10)},
      {"solid capsule, trigger box",
       [](TriggerWorld& w) {
         w.walker(-3.2f, false).addComponent<Mover>();
         w.box(true);
       },
       passage("Walker", "Box", "Box", "Walker", 4, 10)},
      {"trigger on a child of the body: the body's object hears it, the volume sees the child",
       [](TriggerWorld& w) {
         GameObject& player = object(w.scene(), "Player", {-3.2f, 0, 0});
         addBody(player, true);
         w.record(player);
         player.addComponent<Mover>();
         object(w.scene(), "Sense", {-3.2f, 0, 0}, &player).addComponent<CapsuleCollider>()->setTrigger(true);
         w.box(true, "Tree");
       },
       passage("Player", "Tree", "Tree", "Sense", 4, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TriggerWorld w;
    c.build(w);
    w.stepFrames(12);
    EXPECT_EQ(w.take(), c.expected);
  }
}

/// Each "<receiver> <other>" relation of a journal as runs of one phase over consecutive frames, e.g.
/// "Walker Box: enter 2, stay 3-11, exit 12"; two callbacks of one relation in one frame break a run.
std::vector<std::string> relations(const Journal& journal) {
  struct Run {
    std::string phase;
    int first, last;
  };
  std::vector<std::pair<std::string, std::vector<Run>>> byRelation;
  for (const std::string& line : journal) {
    std::istringstream in(line);
    int frame = 0;
    std::string self, phase, other;
    in >> frame >> self >> phase >> other;
    const std::string relation = self + " " + other;
    auto it = std::find_if(byRelation.begin(), byRelation.end(), [&](auto& r) { return r.first == relation; });
    if (it == byRelation.end()) it = byRelation.insert(byRelation.end(), {relation, {}});
    auto& runs = it->second;
    if (!runs.empty() && runs.back().phase == phase && runs.back().last + 1 == frame) runs.back().last = frame;
    else runs.push_back({phase, frame, frame});
  }
  std::vector<std::string> out;
  for (auto& [relation, runs] : byRelation) {
    std::string text = relation + ":";
    for (size_t i = 0; i < runs.size(); ++i) {
      text += (i ? ", " : " ") + runs[i].phase + " " + std::to_string(runs[i].first);
      if (runs[i].last != runs[i].first) text += "-" + std::to_string(runs[i].last);
    }
    out.push_back(text);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Triggers, AnObjectWithSeveralCollidersEntersOnceAndLeavesWithItsLast) {
  // The walker starts at x = -3.2 and moves 0.5 per step through a 2 x 2 x 2 volume at the origin. Its
  // capsule touches from step 4 to 9; a sphere of radius 1.5 reaches further, from step 2 to 11, so the
  // walker is inside from step 2 to 11 whichever collider touches.
  struct Case {
    const char* name;
    std::function<void(TriggerWorld&)> build;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"solid capsule and trigger sphere on the body's object",
       [](TriggerWorld& w) {
         GameObject& walker = w.walker(-3.2f, false);
         walker.addComponent<Mover>();
         addSphere(walker, 1.5f, true);
         w.box(true);
       },
       {"Box Walker: enter 2, stay 3-11, exit 12", "Walker Box: enter 2, stay 3-11, exit 12"}},
      {"the sphere on a child sharing the body: the body's object hears one contact, the child its own",
       [](TriggerWorld& w) {
         GameObject& walker = w.walker(-3.2f, false);
         walker.addComponent<Mover>();
         addSphere(object(w.scene(), "Sense", {-3.2f, 0, 0}, &walker), 1.5f, true);
         w.record(*w.scene().findPath("Walker/Sense"));
         w.box(true);
       },
       {"Box Sense: enter 2, stay 3-11, exit 12", "Box Walker: enter 4, stay 5-9, exit 10",
        "Sense Box: enter 2, stay 3-11, exit 12", "Walker Box: enter 2, stay 3-11, exit 12"}},
      {"a volume of two boxes is one object to the walker: the second box reaches on to step 11",
       [](TriggerWorld& w) {
         w.walker(-3.2f, false).addComponent<Mover>();
         addBox(w.box(true), {2, 2, 2}, true).setCenter({1, 0, 0});
       },
       {"Box Walker: enter 4, stay 5-11, exit 12", "Walker Box: enter 4, stay 5-11, exit 12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TriggerWorld w;
    c.build(w);
    w.stepFrames(13);
    EXPECT_EQ(relations(w.take()), c.expected);
  }
}

TEST(Triggers, PassingTheContactFromOneColliderToAnotherInOneStepKeepsIt) {
  // Two small spheres 4 apart: at x = -2 the front one is in the volume, at x = 2 the back one.
  TriggerWorld w;
  GameObject& walker = object(w.scene(), "Walker", {-2, 0, 0});
  addBody(walker, true);
  addSphere(walker, 0.3f, true).setCenter({-2, 0, 0});
  addSphere(walker, 0.3f, true).setCenter({2, 0, 0});
  w.record(walker);
  w.box(true);
  w.stepFrames(1);
  walker.transform().setPosition({2, 0, 0});
  w.stepFrames(2);
  walker.transform().setPosition({10, 0, 0});
  w.stepFrames(1);
  EXPECT_EQ(relations(w.take()),
            (std::vector<std::string>{"Box Walker: enter 1, stay 2-3, exit 4", "Walker Box: enter 1, stay 2-3, exit 4"}));
}

TEST(Triggers, SwitchingOffOneOfTwoCollidersKeepsTheContact) {
  TriggerWorld w;
  GameObject& walker = w.walker(0, false);
  SphereCollider& sphere = addSphere(walker, 1.5f, true);
  w.box(true);
  w.stepFrames(2);
  sphere.setEnabled(false);
  w.stepFrames(1);
  EXPECT_EQ(w.take(), (Journal{"1 Walker enter Box", "1 Box enter Walker", "2 Walker stay Box", "2 Box stay Walker",
                               "3 Walker stay Box", "3 Box stay Walker"}));
  walker.getComponent<CapsuleCollider>()->setEnabled(false);
  EXPECT_EQ(w.take(), (Journal{"3 Walker exit Box", "3 Box exit Walker"}));
  sphere.setEnabled(true);
  w.stepFrames(1);
  EXPECT_EQ(w.take(), (Journal{"4 Walker enter Box", "4 Box enter Walker"}));
}

TEST(Triggers, PairsThatNeverMeet) {
  struct Case {
    const char* name;
    std::function<void(TriggerWorld&)> build;
  };
  const std::vector<Case> cases = {
      {"two static volumes",
       [](TriggerWorld& w) {
         w.box(true, "A");
         w.box(true, "B");
       }},
      {"static volume around static scenery",
       [](TriggerWorld& w) {
         w.box(true, "A");
         w.box(false, "B");
       }},
      {"two solid shapes",
       [](TriggerWorld& w) {
         w.walker(0, false);
         w.box(false);
       }},
      {"layers set to ignore each other",
       [](TriggerWorld& w) {
         w.engine().service<PhysicsWorld>().setLayersCollide(8, 9, false);
         w.walker(0, true).setLayer(8);
         w.box(false).setLayer(9);
       }},
      {"trigger and solid of the same body",
       [](TriggerWorld& w) {
         GameObject& o = w.walker(0, true);
         object(w.scene(), "Hands", {0, 0, 0}, &o).addComponent<BoxCollider>();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TriggerWorld w;
    c.build(w);
    w.stepFrames(3);
    EXPECT_EQ(w.take(), Journal{});
  }
}

TEST(Triggers, SwitchingOffParkingAndRemovingSendOneExit) {
  TriggerWorld w;
  GameObject& walker = w.walker(0, true);
  auto& capsule = *walker.getComponent<CapsuleCollider>();
  w.box(true);
  w.stepFrames(2);
  EXPECT_EQ(w.take(),
            (Journal{"1 Walker enter Box", "1 Box enter Walker", "2 Walker stay Box", "2 Box stay Walker"}));

  // Disabling the collider: both objects are still active and hear the exit at once.
  capsule.setEnabled(false);
  EXPECT_EQ(w.take(), (Journal{"2 Walker exit Box", "2 Box exit Walker"}));
  w.stepFrames(1);
  capsule.setEnabled(true);
  w.stepFrames(1);
  EXPECT_EQ(w.take(), (Journal{"4 Walker enter Box", "4 Box enter Walker"}));

  // Parking the shape far away is seen by the very next step; bringing it back re-enters.
  capsule.setCenter({0, 1000, 0});
  w.stepFrames(2);
  EXPECT_EQ(w.take(), (Journal{"5 Walker exit Box", "5 Box exit Walker"}));
  capsule.setCenter({0, 0, 0});
  w.stepFrames(1);
  EXPECT_EQ(w.take(), (Journal{"7 Walker enter Box", "7 Box enter Walker"}));

  // A deactivated or destroyed object hears nothing; the other side hears its exit once.
  walker.setActive(false);
  w.stepFrames(1);
  walker.setActive(true);
  w.stepFrames(1);
  EXPECT_EQ(w.take(), (Journal{"7 Box exit Walker", "9 Walker enter Box", "9 Box enter Walker"}));
  w.engine().destroy(&walker);
  w.stepFrames(2);
  EXPECT_EQ(w.take(), (Journal{"9 Box exit Walker"}));
}

TEST(Triggers, MovingToAnIgnoredLayerLeaves) {
  TriggerWorld w;
  w.engine().service<PhysicsWorld>().setLayersCollide(8, 9, false);
  GameObject& walker = w.walker(0, true);
  w.box(false).setLayer(9);
  w.stepFrames(1);
  walker.setLayer(8);
  w.stepFrames(2);
  walker.setLayer(0);
  w.stepFrames(1);
  EXPECT_EQ(w.take(), (Journal{"1 Walker enter Box", "1 Box enter Walker", "2 Walker exit Box",
                               "2 Box exit Walker", "4 Walker enter Box", "4 Box enter Walker"}));
}

TEST(Triggers, ParkedVolumeIsOutOfReachOfQueriesAtOnce) {
  TriggerWorld w;
  GameObject& walker = w.walker(0, true);
  w.stepFrames(1);
  auto& physics = w.engine().service<PhysicsWorld>();
  ASSERT_EQ(physics.overlapSphere({0, 0, 0}, 0.5f).size(), 1u);
  walker.getComponent<CapsuleCollider>()->setCenter({0, 1000, 0});
  EXPECT_TRUE(physics.overlapSphere({0, 0, 0}, 0.5f).empty());
  EXPECT_EQ(physics.overlapSphere({0, 1000, 0}, 0.5f).size(), 1u);
}

TEST(Triggers, CallbacksMayChangeTheWorld) {
  // The walker enters first (it was created first); the box's enter then acts.
  struct Case {
    const char* name;
    std::function<void(TriggerRecorder& box, Collider& other)> act;
    Journal expected;
  };
  const std::vector<Case> cases = {
      {"destroy the other object: it leaves at the end of the frame",
       [](TriggerRecorder& box, Collider& other) { box.engine().destroy(&other.gameObject()); },
       {"1 Walker enter Box", "1 Box enter Walker", "1 Box exit Walker"}},
      {"destroy its own object",
       [](TriggerRecorder& box, Collider&) { box.engine().destroy(&box.gameObject()); },
       {"1 Walker enter Box", "1 Box enter Walker", "1 Walker exit Box"}},
      {"deactivate the other object: the exit arrives inside the call",
       [](TriggerRecorder& box, Collider& other) {
         other.gameObject().setActive(false);
         box.journal->push_back("returned");
       },
       {"1 Walker enter Box", "1 Box enter Walker", "1 Box exit Walker", "returned"}},
      {"disable its own collider",
       [](TriggerRecorder& box, Collider&) { box.getComponent<BoxCollider>()->setEnabled(false); },
       {"1 Walker enter Box", "1 Box enter Walker", "1 Walker exit Box", "1 Box exit Walker"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TriggerWorld w;
    w.walker(0, true);
    w.box(false).getComponent<TriggerRecorder>()->onEnter = c.act;
    w.stepFrames(3);
    EXPECT_EQ(w.take(), c.expected);
  }
}

TEST(Triggers, OrderFollowsCreationAndPhase) {
  // Walking from one volume into the next in one step: the exit comes before the enter.
  TriggerWorld w;
  GameObject& walker = w.walker(-1.2f, true);
  object(w.scene(), "Far", {3, 0, 0});
  addBox(*w.scene().findPath("Far"), {2, 2, 2}, true);
  w.record(*w.scene().findPath("Far"));
  object(w.scene(), "Near", {0, 0, 0});
  addBox(*w.scene().findPath("Near"), {2, 2, 2}, true);
  w.record(*w.scene().findPath("Near"));
  w.stepFrames(1);
  walker.transform().setPosition({2.9f, 0, 0});
  w.stepFrames(1);
  EXPECT_EQ(w.take(), (Journal{"1 Walker enter Near", "1 Near enter Walker", "2 Walker exit Near",
                               "2 Near exit Walker", "2 Walker enter Far", "2 Far enter Walker"}));
}

}  // namespace
