// Scene singletons: one instance of a kind per engine, by handle, with the engine's own stand-in.

#include "platform/core/SceneSingletons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

/// A kind as the game declares one: operations that do nothing unless a real instance is registered.
class Bell {
public:
  virtual ~Bell() = default;
  virtual void ring(const std::string&) {}
};

/// The engine's stand-in when a kind wants one with state of its own, made once per engine.
class CountingBell : public Bell {
public:
  void ring(const std::string&) override { ++rings; }
  int rings = 0;
};

class RecordingBell : public Component, public Bell {
public:
  void ring(const std::string& who) override { heard.push_back(who); }
  std::vector<std::string> heard;
};

RecordingBell& addBell(HeadlessWorld& w, const std::string& name) {
  return *w.scene().createObject(name).addComponent<RecordingBell>();
}

TEST(SceneSingletons, TheRegisteredInstanceServesUntilItsObjectGoesThenTheStandInDoes) {
  HeadlessWorld w;
  SceneSingletons& singletons = w.engine().service<SceneSingletons>();
  EXPECT_EQ(singletons.find<Bell>(), nullptr);
  singletons.get<Bell>().ring("before");  // the do-nothing stand-in

  RecordingBell& bell = addBell(w, "Bell");
  singletons.set<Bell>(bell);
  EXPECT_EQ(singletons.find<Bell>(), &bell);
  sceneSingleton<Bell>().ring("facade");
  singletons.get<Bell>().ring("engine");
  EXPECT_EQ(bell.heard, (std::vector<std::string>{"facade", "engine"}));

  w.engine().destroy(&bell.gameObject());
  EXPECT_EQ(singletons.find<Bell>(), nullptr) << "the handle reads as gone";
  sceneSingleton<Bell>().ring("after");  // reaches the stand-in, not freed memory
}

TEST(SceneSingletons, ALaterInstanceReplacesAndOnlyTheRegisteredOneClears) {
  HeadlessWorld w;
  SceneSingletons& singletons = w.engine().service<SceneSingletons>();
  RecordingBell& first = addBell(w, "First");
  RecordingBell& second = addBell(w, "Second");
  singletons.set<Bell>(first);
  singletons.set<Bell>(second);
  singletons.clear<Bell>(first);  // no longer the registered one: nothing changes
  sceneSingleton<Bell>().ring("one");
  singletons.clear<Bell>(second);
  sceneSingleton<Bell>().ring("two");
  EXPECT_TRUE(first.heard.empty());
  EXPECT_EQ(second.heard, std::vector<std::string>{"one"});
}

TEST(SceneSingletons, EveryEngineStartsCleanWithItsOwnStandIn) {
  HeadlessWorld a;
  RecordingBell& bell = addBell(a, "Bell");
  a.engine().service<SceneSingletons>().set<Bell>(bell);
  {
    HeadlessWorld b;  // the current engine from here on
    EXPECT_EQ(b.engine().service<SceneSingletons>().find<Bell>(), nullptr);
    sceneSingleton<Bell, CountingBell>().ring("b");
    sceneSingleton<Bell, CountingBell>().ring("b");
    auto& standIn = static_cast<CountingBell&>(b.engine().service<SceneSingletons>().get<Bell, CountingBell>());
    EXPECT_EQ(standIn.rings, 2);
  }
  sceneSingleton<Bell>().ring("a");  // the first engine is current again
  EXPECT_EQ(bell.heard, std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace dw
