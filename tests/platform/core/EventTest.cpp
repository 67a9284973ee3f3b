// Code listeners of events: each lasts as long as its subscription or the object it is tied to.

#include "platform/core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

// Each invoke uses its own number, so the list of what was heard shows which listeners were held
// at that moment.
TEST(Subscription, AListenerLastsAsLongAsItsSubscription) {
  Event<int> changed;
  std::vector<std::string> heard;
  {
    Subscription scoped = changed.addListener([&](int n) { heard.push_back("scoped " + std::to_string(n)); });
    Subscription kept = changed.addListener([&](int n) { heard.push_back("kept " + std::to_string(n)); });
    changed.invoke(1);
    EXPECT_TRUE(kept.active());
    kept.reset();
    EXPECT_FALSE(kept.active());
    changed.invoke(2);
    // Reassigning drops the listener held before.
    scoped = changed.addListener([&](int n) { heard.push_back("replaced " + std::to_string(n)); });
    changed.invoke(3);
    // The move hands the registration over: the listener still hears 4, and the count stays at 1.
    Subscription moved = std::move(scoped);
    changed.invoke(4);
    EXPECT_EQ(changed.listenerCount(), 1u);
  }
  // The block's end destroyed `moved`, so nobody hears 5.
  changed.invoke(5);
  EXPECT_EQ(heard, (std::vector<std::string>{"scoped 1", "kept 1", "scoped 2", "replaced 3", "replaced 4"}));
  EXPECT_EQ(changed.listenerCount(), 0u);
}

TEST(Subscription, ListenersRemovedDuringACallAreNotCalledAndMayRemoveThemselves) {
  Event<> pinged;
  std::vector<std::string> heard;
  // Declared before the listeners are added, because the first lambda refers to both.
  Subscription first, second;
  first = pinged.addListener([&] {
    heard.push_back("first");
    first.reset();   // its own
    second.reset();  // a later one of the same call
  });
  second = pinged.addListener([&] { heard.push_back("second"); });
  Subscription third = pinged.addListener([&] { heard.push_back("third"); });
  pinged.invoke();
  // Only the third listener is left by now, which is why it appears twice in a row.
  pinged.invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "third", "third"}));
}

TEST(Subscription, OutlivingTheEventIsHarmless) {
  auto event = std::make_unique<Event<>>();
  int heard = 0;
  Subscription s = event->addListener([&] { ++heard; });
  event->invoke();
  event.reset();
  EXPECT_FALSE(s.active());
  // Resetting after the event is gone must do nothing, as there is no event left to unregister
  // from.
  s.reset();
  EXPECT_EQ(heard, 1);
}

struct Listener : Component {
  std::vector<std::string>* heard = nullptr;
  static void reflect(TypeBuilder&) {}
};

TEST(Subscription, AListenerTiedToAnObjectEndsWhenTheObjectIsDestroyed) {
  HeadlessWorld w;
  Event<int> changed;
  std::vector<std::string> heard;
  GameObject& a = w.scene().createObject("A");
  auto* listener = w.scene().createObject("B").addComponent<Listener>();
  // No subscription is kept here; the object given first decides how long the listener lasts.
  changed.addListener(a, [&](int n) { heard.push_back("A " + std::to_string(n)); });
  // The lambda reads the component, so a call after its object was destroyed would use a dangling
  // pointer. Tying the listener to that component prevents this.
  changed.addListener(*listener, [&heard, listener](int n) {
    heard.push_back(listener->gameObject().name() + " " + std::to_string(n));
  });
  changed.invoke(1);
  w.engine().destroy(&listener->gameObject());
  w.stepFrames(1);
  changed.invoke(2);
  w.engine().destroy(&a);
  w.stepFrames(1);
  changed.invoke(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"A 1", "B 1", "A 2"}));
  EXPECT_EQ(changed.listenerCount(), 0u);
}

}  // namespace
}  // namespace dw
