// The trigger bookkeeping on its own, fed with made-up touching pairs: enter on the first collider
// pair between two objects, exit on the last, one stay per step, bodies hearing for their colliders,
// deferred enters, removal, and callbacks that end contacts.

#include "platform/physics/TriggerContacts.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace dw;

namespace {

struct Thing : Object {
  explicit Thing(std::string n) : name(std::move(n)) {}
  std::string name;
};

/// A collider of the fake world: its serial, its object and the object of the body it moves with.
struct FakeCollider : Thing {
  FakeCollider(std::string n, uint64_t s, Thing& o, Thing* b)
      : Thing(std::move(n)), serial(s), object(&o), body(b) {}
  uint64_t serial;
  Thing* object;
  Thing* body;
  TriggerContacts::Side side() { return {serial, this, object, body}; }
};

/// Records "<receiver> <phase> <other collider>" and lets a test act inside a callback.
struct Host : TriggerContacts::Host {
  std::vector<std::string> journal;
  std::set<const Object*> unusable;
  std::function<void(Thing& receiver, TriggerContacts::Phase)> onDeliver;

  bool usable(const Ref<Object>& collider) const override {
    return collider && !unusable.count(collider.get());
  }
  void deliver(Object& receiver, Object& other, TriggerContacts::Phase phase) override {
    static const char* const names[] = {"enter", "stay", "exit"};
    journal.push_back(static_cast<Thing&>(receiver).name + " " + names[int(phase)] + " " +
                      static_cast<Thing&>(other).name);
    if (onDeliver) onDeliver(static_cast<Thing&>(receiver), phase);
  }
  std::vector<std::string> take() { return std::exchange(journal, {}); }
};

using Pairs = std::vector<std::pair<TriggerContacts::Side, TriggerContacts::Side>>;
using Lines = std::vector<std::string>;

/// A character (object "Hero" with a body, a solid capsule "Capsule" and a trigger "Reach" on it, and
/// a child object "Hand" with a collider "Palm" moving with the body), and a volume "Pool" with one
/// collider "Water" and a second one "Spring".
struct Scene {
  Host host;
  TriggerContacts contacts{host};
  Thing hero{"Hero"}, hand{"Hand"}, pool{"Pool"};
  FakeCollider capsule{"Capsule", 1, hero, nullptr};
  FakeCollider reach{"Reach", 2, hero, nullptr};
  FakeCollider palm{"Palm", 3, hand, &hero};
  FakeCollider water{"Water", 4, pool, nullptr};
  FakeCollider spring{"Spring", 5, pool, nullptr};

  Lines step(const Pairs& touching) {
    contacts.update(touching);
    return host.take();
  }
};

TEST(TriggerContacts, ObjectsEnterOnTheFirstPairAndLeaveOnTheLast) {
  Scene s;
  // The capsule reaches the water; then the trigger sphere too; the capsule leaves; then the sphere.
  EXPECT_EQ(s.step({{s.capsule.side(), s.water.side()}}), (Lines{"Hero enter Water", "Pool enter Capsule"}));
  EXPECT_EQ(s.step({{s.water.side(), s.capsule.side()}, {s.reach.side(), s.water.side()}}),
            (Lines{"Hero stay Water", "Pool stay Capsule"}));
  EXPECT_EQ(s.step({{s.reach.side(), s.water.side()}}), (Lines{"Hero stay Water", "Pool stay Reach"}));
  EXPECT_EQ(s.step({}), (Lines{"Hero exit Water", "Pool exit Reach"}));
  EXPECT_EQ(s.step({}), Lines{});
  EXPECT_EQ(s.contacts.pairCount(), 0u);
}

TEST(TriggerContacts, OneStayPerStepAndObjectPairWhateverThePairCount) {
  Scene s;
  const Pairs all = {{s.capsule.side(), s.water.side()},
                     {s.capsule.side(), s.spring.side()},
                     {s.reach.side(), s.water.side()},
                     {s.reach.side(), s.spring.side()},
                     {s.reach.side(), s.water.side()}};  // a repeat counts once
  EXPECT_EQ(s.step(all), (Lines{"Hero enter Water", "Pool enter Capsule"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.step(all), (Lines{"Hero stay Water", "Pool stay Capsule"}));
}

TEST(TriggerContacts, ABodysObjectHearsForTheCollidersOfItsChildren) {
  Scene s;
  EXPECT_EQ(s.step({{s.palm.side(), s.water.side()}}),
            (Lines{"Hand enter Water", "Hero enter Water", "Pool enter Palm"}));
  // The capsule joins: the hero already hears the pool; the pool hears of another object now.
  EXPECT_EQ(s.step({{s.palm.side(), s.water.side()}, {s.capsule.side(), s.water.side()}}),
            (Lines{"Pool enter Capsule", "Hero stay Water", "Hand stay Water", "Pool stay Palm"}));
  EXPECT_EQ(s.step({{s.capsule.side(), s.water.side()}}),
            (Lines{"Hand exit Water", "Pool exit Palm", "Hero stay Water", "Pool stay Capsule"}));
}

TEST(TriggerContacts, ContactPassingBetweenCollidersInOneStepNeitherLeavesNorEnters) {
  Scene s;
  s.step({{s.capsule.side(), s.water.side()}});
  EXPECT_EQ(s.step({{s.reach.side(), s.spring.side()}}), (Lines{"Hero stay Spring", "Pool stay Reach"}));
}

TEST(TriggerContacts, AnEnterWaitsUntilBothSidesAreUsable) {
  Scene s;
  s.host.unusable.insert(&s.water);
  EXPECT_EQ(s.step({{s.capsule.side(), s.water.side()}}), Lines{});
  EXPECT_EQ(s.step({{s.capsule.side(), s.water.side()}}), Lines{});
  s.host.unusable.clear();
  EXPECT_EQ(s.step({{s.capsule.side(), s.water.side()}}), (Lines{"Hero enter Water", "Pool enter Capsule"}));
}

TEST(TriggerContacts, RemovingAColliderEndsItsPairsAtOnce) {
  Scene s;
  const Pairs both = {{s.capsule.side(), s.water.side()}, {s.reach.side(), s.water.side()}};
  s.step(both);
  s.contacts.remove(s.capsule.serial, true);  // the reach still touches
  EXPECT_EQ(s.host.take(), Lines{});
  s.contacts.remove(s.reach.serial, true);
  EXPECT_EQ(s.host.take(), (Lines{"Hero exit Water", "Pool exit Reach"}));
  // Without notice (a collider going with its engine) the pair ends silently.
  s.step({{s.capsule.side(), s.water.side()}});
  s.contacts.remove(s.water.serial, false);
  EXPECT_EQ(s.host.take(), Lines{});
  EXPECT_EQ(s.contacts.pairCount(), 0u);
  // A removed collider that touches again enters anew.
  EXPECT_EQ(s.step({{s.capsule.side(), s.water.side()}}), (Lines{"Hero enter Water", "Pool enter Capsule"}));
}

TEST(TriggerContacts, CallbacksMayEndContacts) {
  Scene s;
  // The hero's enter takes its capsule out of the world: its pair ends inside the step.
  s.host.onDeliver = [&](Thing& receiver, TriggerContacts::Phase phase) {
    if (&receiver == &s.hero && phase == TriggerContacts::Phase::Enter)
      s.contacts.remove(s.capsule.serial, true);
  };
  EXPECT_EQ(s.step({{s.capsule.side(), s.water.side()}}), (Lines{"Hero enter Water", "Hero exit Water"}));
  s.host.onDeliver = nullptr;
  EXPECT_EQ(s.step({}), Lines{});
  EXPECT_EQ(s.contacts.pairCount(), 0u);
}

}  // namespace
