// Routines that wait for scene loads: collecting once after the first scene, or after the next one.

#include <gtest/gtest.h>

#include "platform/core/SceneLoadWait.h"
#include "platform/core/TypeRegistry.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

/// Counts the "Entry" objects once, after the first scene load (a work menu collecting its entries).
class FirstLoadCollector : public Component {
public:
  int collections = 0;
  int entriesSeen = -1;
  long frameCollected = -1;
  void awake() override { startRoutine(collect()); }
  static void reflect(TypeBuilder&) {}

private:
  Routine collect() {
    co_await waitFirstSceneLoaded(engine());
    ++collections;
    entriesSeen = int(engine().findAllWithTag("Entry").size());
    frameCollected = long(time().frameCount());
  }
};
DW_REGISTER_COMPONENT_AS(FirstLoadCollector, "SceneLoadWaitTest.FirstLoadCollector");

/// Counts every scene load that finishes after it began waiting.
class NextLoadCounter : public Component {
public:
  int loadsSeen = 0;
  void start() override { startRoutine(count()); }

private:
  Routine count() {
    for (;;) {
      co_await waitNextSceneLoaded(engine());
      ++loadsSeen;
    }
  }
};

const char* const kMenuScene = R"({"objects": [
  {"name": "A", "tag": "Entry"}, {"name": "B", "tag": "Entry"}, {"name": "C", "tag": "Entry"}]})";

TEST(SceneLoadWait, CollectsOnceAfterTheFirstSceneWithEveryObjectBuilt) {
  HeadlessWorld world;
  GameObject& menu = world.scene().createObject("Menu");
  world.engine().dontDestroyOnLoad(menu);
  auto* collector = menu.addComponent<FirstLoadCollector>();
  world.stepFrames(3);
  EXPECT_EQ(collector->collections, 0);  // no scene has loaded yet

  ASSERT_FALSE(world.loadScene(R"({"objects": [{"name": "Broken", "colour": 1}]})"));
  world.stepFrames(2);
  EXPECT_EQ(collector->collections, 0);  // a failed load is no load
  EXPECT_EQ(world.engine().scenesLoaded(), 0u);

  ASSERT_TRUE(world.loadScene(kMenuScene));
  world.stepFrames(1);
  EXPECT_EQ(collector->collections, 1);
  EXPECT_EQ(collector->entriesSeen, 3);

  ASSERT_TRUE(world.loadScene(R"({"objects": [{"name": "D", "tag": "Entry"}]})"));
  world.stepFrames(2);
  EXPECT_EQ(collector->collections, 1);  // once
}

TEST(SceneLoadWait, AnObjectOfTheLoadedSceneSeesItWholeAndLaterWaitersGoOnAtOnce) {
  HeadlessWorld world;
  ASSERT_TRUE(world.loadScene(R"({"objects": [
    {"name": "Entry", "tag": "Entry"},
    {"name": "Menu", "components": [{"component": "SceneLoadWaitTest.FirstLoadCollector"}]}]})"));
  auto* collector = world.engine().find("Menu")->getComponent<FirstLoadCollector>();
  // Its awake ran while the scene was still loading; it went on in the first frame after.
  world.stepFrames(1);
  EXPECT_EQ(collector->collections, 1);
  EXPECT_EQ(collector->entriesSeen, 1);

  // Once a scene has loaded, a new waiter does not wait at all.
  GameObject& late = world.scene().createObject("Late");
  auto* lateCollector = late.addComponent<FirstLoadCollector>();
  EXPECT_EQ(lateCollector->collections, 1);
  EXPECT_EQ(lateCollector->frameCollected, long(world.engine().time().frameCount()));
}

TEST(SceneLoadWait, WaitsForTheNextLoadOnly) {
  HeadlessWorld world;
  ASSERT_TRUE(world.loadScene(kMenuScene));
  GameObject& watcher = world.scene().createObject("Watcher");
  world.engine().dontDestroyOnLoad(watcher);
  auto* counter = watcher.addComponent<NextLoadCounter>();
  world.stepFrames(3);
  EXPECT_EQ(counter->loadsSeen, 0);  // the load before it began does not count

  world.engine().loadScene("scenes-that-do-not-exist.json");
  world.stepFrames(2);
  EXPECT_EQ(counter->loadsSeen, 0);

  ASSERT_TRUE(world.loadScene(kMenuScene));
  world.stepFrames(1);
  EXPECT_EQ(counter->loadsSeen, 1);
  ASSERT_TRUE(world.loadScene(kMenuScene));
  world.stepFrames(1);
  EXPECT_EQ(counter->loadsSeen, 2);
}

}  // namespace
}  // namespace dw
