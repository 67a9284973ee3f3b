// Timed boosts: the announcement, the bonus counted down on the wall clock, a boost that goes on after
// a restart and ends when its time is up, and a boost gained again while it runs.

#include "game/production/Skill.h"

#include <gtest/gtest.h>

#include "game/inventory/InventoryTesting.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/store/Store.h"
#include "platform/system/SystemClock.h"
#include "platform/ui/Image.h"
#include "support/Timestamps.h"

namespace dw::testing_inventory {
namespace {

/// Records what the boost's events pass.
class BoostProbe : public Component {
public:
  std::vector<float> calls;
  void started(float factor) { calls.push_back(factor); }
  void ended(float factor) { calls.push_back(-factor); }
  static void reflect(TypeBuilder& t) { t.op("started", &BoostProbe::started).op("ended", &BoostProbe::ended); }
};
DW_REGISTER_COMPONENT_AS(BoostProbe, "SkillTestProbe");

class SkillTest : public InventoryTest {
protected:
  /// The announcement takes 0.3 + 0.3 + 1.5 + 0.3 + 0.5 + 0.3 s, then the bonus starts.
  static constexpr double kAnnouncement = 3.2;

  void SetUp() override {
    InventoryTest::SetUp();
    world.engine().service<SystemClock>().set(at("2026-12-31T12:00:00Z"));
    load();
  }
  void load() {
    auto rect = [](float w) { return Json{{"component", "RectTransform"}, {"sizeDelta", {{"x", w}, {"y", w}}}}; };
    auto image = [](const std::string& name) {
      return Json{{"name", name}, {"components", Json::array({{{"component", "Image"}}})}};
    };
    Json badge = {{"name", "Speed"},
                  {"components", Json::array({rect(100),
                                              {{"component", "Skill"}, {"duration", 60}, {"progressImage", "Canvas/Row/Speed/Fill"},
                                               {"bigIcon", "Canvas/Big"}, {"bigIconText", "Canvas/Caption"}, {"iconTextString", "Fast!"},
                                               {"onStart", Json::array({{{"target", "Probe"}, {"component", "SkillTestProbe"}, {"operation", "started"}}})},
                                               {"onEnd", Json::array({{{"target", "Probe"}, {"component", "SkillTestProbe"}, {"operation", "ended"}}})}}})},
                  {"children", Json::array({image("Back"), {{"name", "Fill"}, {"components", Json::array({{{"component", "Image"}, {"type", "Filled"}}})}}, image("Icon")})}};
    Json scene = {{"name", "Test"},
                  {"objects", Json::array({{{"name", "Probe"}, {"components", Json::array({{{"component", "SkillTestProbe"}}})}},
                                           {{"name", "Canvas"},
                                            {"components", Json::array({{{"component", "Canvas"}}, rect(1000)})},
                                            {"children", Json::array({{{"name", "Row"}, {"components", Json::array({rect(500), {{"component", "HorizontalLayoutGroup"}}})}, {"children", Json::array({badge})}},
                                                                      {{"name", "Big"}, {"scale", {{"x", 0}, {"y", 0}, {"z", 0}}}, {"components", Json::array({rect(200)})}, {"children", Json::array({image("A"), image("B"), image("C")})}},
                                                                      {{"name", "Caption"}, {"components", Json::array({rect(300), {{"component", "Text"}}})}}})}}})}};
    Engine& engine = world.engine();
    while (!engine.scenes().empty()) engine.unloadScene(*engine.scenes().back());  // the game closed
    ASSERT_TRUE(world.loadScene(scene.dump())) << world.log().lines().back().message;
    world.stepFrames(2);
  }
  Skill& boost() { return *world.scene().findPath("Canvas/Row/Speed")->getComponent<Skill>(); }
  std::vector<float>& calls() { return world.scene().findPath("Probe")->getComponent<BoostProbe>()->calls; }
  glm::vec2 badgeSize() { return world.scene().findPath("Canvas/Row/Speed")->getComponent<RectTransform>()->sizeDelta; }
  void shiftClock(int seconds) { world.engine().service<SystemClock>().shift(std::chrono::seconds(seconds)); }
};

TEST_F(SkillTest, AGainedBoostIsAnnouncedThenAppliedAndCountedDownOnScreen) {
  EXPECT_EQ(badgeSize(), glm::vec2(0.0f)) << "folded while no boost runs";
  boost().Gain();
  world.runFor(kAnnouncement - 0.3);
  EXPECT_TRUE(calls().empty()) << "the bonus waits for the announcement";
  world.runFor(0.5);
  EXPECT_EQ(calls(), (std::vector<float>{2}));
  EXPECT_EQ(badgeSize(), glm::vec2(100.0f));
  EXPECT_EQ(boost().percentage(), 1.0f);
  world.runFor(20);
  const float fill = world.scene().findPath("Canvas/Row/Speed/Fill")->getComponent<Image>()->fillAmount;
  EXPECT_NEAR(fill, (60 - kAnnouncement - 20.2) / 60, 0.03);
  EXPECT_EQ(world.scene().findPath("Canvas/Big/C")->getComponent<Image>()->sprite, boost().iconSprite);
}

TEST_F(SkillTest, ABoostRunningAtQuitGoesOnAfterARestartAndEndsWhenItsTimeIsUp) {
  boost().Gain();
  world.runFor(20);
  EXPECT_EQ(boost().remainingSeconds(), 40);
  // Closed for 25 s of wall clock: 15 s are left at the next start.
  shiftClock(25);
  load();
  calls().clear();
  EXPECT_EQ(boost().remainingSeconds(), 15);
  world.runFor(kAnnouncement + 0.3);
  EXPECT_EQ(calls(), (std::vector<float>{2})) << "resumed with its announcement";
  world.runFor(15 - kAnnouncement - 0.6);
  EXPECT_EQ(calls().size(), 1u);
  world.runFor(0.8);
  EXPECT_EQ(calls(), (std::vector<float>{2, -1})) << "ends when its wall-clock time is up";
  EXPECT_EQ(boost().percentage(), 0.0f);
  EXPECT_FALSE(world.store().hasKey("SpeedremainingSeconds"));
  world.runFor(0.5);
  EXPECT_EQ(badgeSize(), glm::vec2(0.0f)) << "folded away";
}

TEST_F(SkillTest, ABoostWhoseTimeRanOutWhileClosedDoesNotComeBack) {
  boost().Gain();
  world.runFor(10);
  shiftClock(3600);
  load();
  world.runFor(5);
  EXPECT_TRUE(world.scene().findPath("Probe")->getComponent<BoostProbe>()->calls.empty());
  EXPECT_EQ(boost().remainingSeconds(), 0);
}

TEST_F(SkillTest, GainingAgainWhileItRunsRestartsTheFullTimeWithoutEndingOrDoublingTheBonus) {
  boost().Gain();
  world.runFor(30);
  boost().Gain();
  EXPECT_EQ(boost().remainingSeconds(), 60);
  world.runFor(kAnnouncement + 1);
  EXPECT_EQ(calls(), (std::vector<float>{2})) << "no end in between, and the running bonus is not applied twice";
  world.runFor(60);
  EXPECT_EQ(calls(), (std::vector<float>{2, -1}));
}

}  // namespace
}  // namespace dw::testing_inventory
