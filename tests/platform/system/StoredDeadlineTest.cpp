// A countdown kept in the store against the wall clock: restarts, clock changes and bad stored data.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/system/StoredDeadline.h"
#include "support/HeadlessWorld.h"
#include "support/Timestamps.h"

using namespace dw;
using namespace std::chrono;

namespace {

class StoredDeadlineTest : public ::testing::Test {
protected:
  StoredDeadlineTest() { clock().set(at("2026-12-23T10:00:00Z")); }
  SystemClock& clock() { return world_.engine().service<SystemClock>(); }
  HeadlessWorld world_;
};

TEST_F(StoredDeadlineTest, CountsDownWithTheClockAndStopsAtZero) {
  StoredDeadline cooking(world_.store(), clock(), "Cooking.Slot0");
  EXPECT_FALSE(cooking.stored());
  EXPECT_FALSE(cooking.running());
  EXPECT_FALSE(cooking.finished());
  EXPECT_DOUBLE_EQ(cooking.remaining(), 0);

  cooking.start(90);
  EXPECT_TRUE(world_.store().hasKey("Cooking.Slot0"));
  EXPECT_NEAR(cooking.remaining(), 90, 1e-6);
  world_.runFor(30);  // the pinned clock follows real time
  EXPECT_NEAR(cooking.remaining(), 60, 0.05);
  EXPECT_TRUE(cooking.running());

  clock().shift(hours(2));
  EXPECT_DOUBLE_EQ(cooking.remaining(), 0);
  EXPECT_TRUE(cooking.finished());
  SystemClock::TimePoint end;
  ASSERT_TRUE(cooking.end(end));
  EXPECT_EQ(formatUtcTimestamp(end), "2026-12-23T10:01:30Z");

  cooking.clear();
  EXPECT_FALSE(world_.store().hasKey("Cooking.Slot0"));
  EXPECT_FALSE(world_.store().hasKey("Cooking.Slot0.Length"));
  EXPECT_FALSE(cooking.finished());
}

TEST_F(StoredDeadlineTest, AClockSetBackNeitherGoesNegativeNorLengthensTheWait) {
  StoredDeadline boost(world_.store(), clock(), "Boost.Speed");
  boost.start(600);
  clock().shift(-seconds(5 * 3600));
  EXPECT_DOUBLE_EQ(boost.remaining(), 600);  // at most what it was started with
  clock().shift(seconds(5 * 3600 + 100));
  EXPECT_NEAR(boost.remaining(), 500, 1e-6);

  boost.start(-5);  // a negative length is an ended countdown, not one in the past
  EXPECT_DOUBLE_EQ(boost.remaining(), 0);
  EXPECT_TRUE(boost.finished());
}

TEST_F(StoredDeadlineTest, SettlingAfterAClockSetBackEndsTheCountdownWithinItsLength) {
  StoredDeadline order(world_.store(), clock(), "Order.Slot0");
  order.start(120);
  order.settle();  // nothing to do while the end is within the length
  world_.runFor(20);
  EXPECT_NEAR(order.remaining(), 100, 0.05);
  order.settle();
  EXPECT_NEAR(order.remaining(), 100, 0.05);

  clock().shift(-hours(48));
  order.settle();
  EXPECT_NEAR(order.remaining(), 120, 1e-6);
  world_.runFor(121);
  EXPECT_TRUE(order.finished()) << "ends 120 s after the settle, not 48 h later";
}

TEST_F(StoredDeadlineTest, AnUnreadableEndCountsAsNoneAndSaysWhich) {
  for (const char* bad : {"", "soon", "12x", "-5"}) {
    world_.store().setString("Order.Slot2", bad);
    world_.log().clear();
    StoredDeadline slot(world_.store(), clock(), "Order.Slot2");
    EXPECT_FALSE(slot.stored()) << bad;
    EXPECT_DOUBLE_EQ(slot.remaining(), 0) << bad;
    EXPECT_TRUE(world_.log().contains("Stored countdown 'Order.Slot2' has an unreadable end")) << bad;
  }
  world_.store().setInt("Order.Slot2", 7);  // another type under the key
  EXPECT_FALSE(StoredDeadline(world_.store(), clock(), "Order.Slot2").stored());
}

// The countdown is in the save file: a new process with a later clock reads the time that is left.
TEST(StoredDeadlineRestart, SurvivesARestart) {
  const auto path = std::filesystem::temp_directory_path() / ("dw-deadline-" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(path);
  {
    auto store = openSqliteStore(path.string());
    ASSERT_TRUE(store);
    Engine engine;
    engine.setStore(store.get());
    engine.service<SystemClock>().set(at("2026-12-23T10:00:00Z"));
    StoredDeadline(*store, engine.service<SystemClock>(), "Crafting.Axe").start(3600);
  }
  {
    auto store = openSqliteStore(path.string());
    ASSERT_TRUE(store);
    Engine engine;
    engine.setStore(store.get());
    engine.service<SystemClock>().set(at("2026-12-23T10:45:00Z"));
    StoredDeadline crafting(*store, engine.service<SystemClock>(), "Crafting.Axe");
    EXPECT_TRUE(crafting.running());
    EXPECT_NEAR(crafting.remaining(), 15 * 60, 1e-3);
  }
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
}

}  // namespace
