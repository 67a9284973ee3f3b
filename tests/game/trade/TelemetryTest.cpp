#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HeadlessWorld.h"
#include "game/trade/TradeTesting.h"
#include "game/trade/FPSEventTracker.h"
#include "game/trade/TimeManager.h"
#include "platform/core/GameObject.h"
#include "sdk/core/DummyAnalyticsManager.h"
#include "sdk/core/KilnCore.h"

namespace dw {
namespace {

/// Keeps the ids of the events logged.
class RecordingAnalytics : public Component, public kiln::DummyAnalyticsManager {
public:
  using kiln::IAnalyticsManager::LogEvent;
  void LogEvent(const kiln::KilnAnalyticsEvent& e) override { events.push_back(e.EventId); }
  std::vector<std::string> events;
  static void reflect(TypeBuilder&) {}
};
DW_REGISTER_COMPONENT_AS(RecordingAnalytics, "TelemetryTestAnalytics");

class TelemetryTest : public ::testing::Test {
protected:
  void load(const std::string& objects) {
    testing::startCore<RecordingAnalytics>(world);
    ASSERT_TRUE(world.loadScene(R"({"objects": [)" + objects + "]}"));
    analytics = world.engine().findObjectOfType<RecordingAnalytics>();
    ASSERT_TRUE(analytics);
  }
  std::vector<std::string> eventsStarting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& e : analytics->events)
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
  }

  HeadlessWorld world;
  RecordingAnalytics* analytics = nullptr;
};

TEST_F(TelemetryTest, PlayTimeCountsThreeSecondIntervalsOfUnpausedPlayAcrossLaunches) {
  load(R"({"name": "Time", "components": [{"component": "TimeManager"}]})");
  EXPECT_TRUE(world.store().hasKey("playTime"));
  EXPECT_EQ(world.store().getInt("playTime", -1), 0);
  world.runFor(9.01);
  EXPECT_EQ(world.store().getInt("playTime", -1), 3);
  world.engine().time().timeScale = 0;
  world.runFor(30);
  EXPECT_EQ(eventsStarting("MinutesPlayed_"), (std::vector<std::string>{"MinutesPlayed_1", "MinutesPlayed_2", "MinutesPlayed_3"}));

  // The next launch carries on from the stored count.
  world.engine().time().timeScale = 1;
  world.engine().findObjectOfType<TimeManager>()->gameObject().setActive(false);
  world.store().setInt("playTime", 41);
  world.engine().activeScene().createObject("Again").addComponent<TimeManager>();
  world.runFor(3.01);
  EXPECT_EQ(world.store().getInt("playTime", -1), 42);
  EXPECT_EQ(analytics->events.back(), "MinutesPlayed_42");
}

struct FpsCase {
  const char* name;
  double firstFrame, secondFrame;  // frame seconds of each measurement
  const char* first;
  const char* both;
  bool propsShown;
};

class FrameRate : public TelemetryTest, public ::testing::WithParamInterface<FpsCase> {};

TEST_P(FrameRate, MeasuresTwiceReportsRoundedUpAndHidesPropsWhenSlow) {
  const FpsCase& c = GetParam();
  load(R"({"name": "Prop", "components": []},
          {"name": "Fps", "components": [{"component": "FPSEventTracker", "props": ["Prop"]}]})");
  world.frameSeconds = c.firstFrame;
  world.runFor(11.5);
  EXPECT_EQ(eventsStarting("FPS_"), std::vector<std::string>{c.first});
  EXPECT_EQ(world.engine().find("Prop") != nullptr, c.propsShown);
  world.frameSeconds = c.secondFrame;
  world.runFor(12);
  EXPECT_EQ(eventsStarting("FPS_Before_After_"), std::vector<std::string>{c.both});
}

INSTANTIATE_TEST_SUITE_P(
    Devices, FrameRate,
    ::testing::Values(FpsCase{"Sixty", 1.0 / 60.0 - 1e-7, 1.0 / 40.0, "FPS_60", "FPS_Before_After_60_40", true},
                      FpsCase{"ExactlyThirty", 1.0 / 30.0 - 1e-7, 1.0 / 30.0 - 1e-7, "FPS_30", "FPS_Before_After_30_30", true},
                      FpsCase{"Slow", 1.0 / 25.0, 1.0 / 50.0, "FPS_30", "FPS_Before_After_30_50", false}),
    [](const auto& info) { return info.param.name; });

TEST_F(TelemetryTest, APausedApplicationTakesNoSamplesAndCountsNoTime) {
  load(R"({"name": "Fps", "components": [{"component": "FPSEventTracker"}]})");
  world.frameSeconds = 1.0 / 60.0 - 1e-7;
  world.runFor(4);
  FPSEventTracker& tracker = *world.engine().findObjectOfType<FPSEventTracker>();
  tracker.onApplicationFocus(false);
  world.frameSeconds = 1.0 / 10.0;  // slow frames while away would drag the average down
  world.runFor(60);
  EXPECT_TRUE(eventsStarting("FPS_").empty());
  tracker.onApplicationFocus(true);
  world.frameSeconds = 1.0 / 60.0 - 1e-7;
  world.runFor(7.5);
  EXPECT_EQ(eventsStarting("FPS_"), std::vector<std::string>{"FPS_60"});
}

}  // namespace
}  // namespace dw
