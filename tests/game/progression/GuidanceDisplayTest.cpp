// The mission guidance display: where the 3D arrow heads, the title changes and the older objective
// list.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "MissionsTesting.h"
#include "game/progression/ObjectiveSystem.h"
#include "game/inventory/InventoryEventResult.h"
#include "game/production/ObjectMenuItemUI.h"
#include "platform/ui/UiSystem.h"

namespace dw::testing_missions {
namespace {

using Kind = MissionSystemUI::ArrowGoal::Kind;

struct ArrowCase {
  const char* name;
  glm::vec3 target;
  bool showIndicator;
  float heightOverWidth;
  Kind kind;
  glm::vec3 goal;
};

class GuidanceArrow : public MissionsTest, public ::testing::WithParamInterface<ArrowCase> {
protected:
  /// One objective pointing at "Target"; the player and the camera's point at the origin.
  void loadTarget(const glm::vec3& at, bool showIndicator) {
    Json target = plain("Target");
    target["position"] = {{"x", at.x}, {"y", at.y}, {"z", at.z}};
    load({objective("Go there", {{"uniqueId", "M1"}, {"relatedObject", "Far"}, {"cameraTarget", "Target"},
                                 {"showIndicator", showIndicator}})},
         {target, plain("Far", false), {{"name", "Entry"}, {"components", Json::array({{{"component", "ObjectMenuItemWatchAd"}}})}}, plain("Arrow", true, Json::array({plain("Bob")}))});
    display().arrow = &object("Arrow");
    display().camFollow = &object("Player");
    Missions::checkObjective();  // measures the target
  }
};

TEST_P(GuidanceArrow, ChoosesItsGoalByWhereTheTargetLies) {
  const ArrowCase& c = GetParam();
  loadTarget(c.target, c.showIndicator);
  const MissionSystemUI::ArrowGoal goal = display().arrowGoal(c.heightOverWidth);
  EXPECT_EQ(goal.kind, c.kind);
  EXPECT_NEAR(goal.position.x, c.goal.x, 1e-4);
  EXPECT_NEAR(goal.position.y, c.goal.y, 1e-4);
  EXPECT_NEAR(goal.position.z, c.goal.z, 1e-4);
  EXPECT_EQ(goal.scale, 1);
  const glm::vec3 forward = goal.rotation * glm::vec3(0, 0, 1);
  if (c.kind == Kind::AboveTarget) {
    EXPECT_NEAR(forward.y, -1, 1e-4) << "pointing straight down";
  } else {
    const glm::vec3 towards = glm::normalize(glm::vec3(c.target.x, 0, c.target.z));
    EXPECT_NEAR(glm::dot(forward, towards), 1, 1e-4) << "pointing at the target";
  }
}

// The player stands at the origin. A target up the screen is -z (the camera looks from +z).
INSTANTIATE_TEST_SUITE_P(
    Targets, GuidanceArrow,
    ::testing::Values(
        // Far up the screen in portrait: the edge lies 2.5 + 2 × 1 = 4.5 away.
        ArrowCase{"FarUpPortrait", {0, 0, -10}, true, 2.0f, Kind::Edge, {0, 0, -4.5f}},
        // Far to the side: 2.5 whatever the screen.
        ArrowCase{"FarSidePortrait", {10, 0, 0}, true, 2.0f, Kind::Edge, {2.5f, 0, 0}},
        ArrowCase{"FarUpLandscape", {0, 0, -10}, false, 0.5f, Kind::Edge, {0, 0, -3.0f}},
        // Between the edge and one and a half edges: two units short of the target.
        ArrowCase{"Beyond", {3.2f, 0, 0}, false, 0.5625f, Kind::ShortOfTarget, {1.2f, 0, 0}},
        // Nearer than the edge: above the target when the objective allows, else still short of it.
        ArrowCase{"NearShown", {2, 0.5f, 0}, true, 0.5625f, Kind::AboveTarget, {2, 0.5f, 0}},
        ArrowCase{"NearNotShown", {2, 0, 0}, false, 0.5625f, Kind::ShortOfTarget, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuidanceArrow, AShownMenuEntryWinsEvenWhenTheTargetIsNear) {
  loadTarget({1, 0, 0}, true);
  MissionObjective& o = *chain().currentObjective();
  GameObject& entry = object("Entry");
  entry.transform().setPosition({4, 2, 4});
  o.attachedMenuItem = entry.getComponent<ObjectMenuItemUI>();
  MissionSystemUI::ArrowGoal goal = display().arrowGoal(0.5625f);
  EXPECT_EQ(goal.kind, Kind::MenuEntry);
  EXPECT_NEAR(goal.position.y, 2.6f, 1e-4);
  EXPECT_NEAR(goal.position.x, 4, 1e-4);
  entry.setActive(false);
  EXPECT_EQ(display().arrowGoal(0.5625f).kind, Kind::AboveTarget) << "a hidden entry does not count";
}

TEST_F(GuidanceArrow, TheArrowHidesWhileTheTitleChangesAndShrinksToThePlayerWhenTheChainIsOver) {
  loadTarget({0, 0, -10}, false);
  world.runFor(3);
  Transform& arrow = object("Arrow").transform();
  EXPECT_NEAR(arrow.localScale().x, 1, 1e-3);
  const glm::vec2 screen = world.engine().service<UiSystem>().screenSize();
  EXPECT_NEAR(arrow.position().z, -(2.5f + screen.y / screen.x), 0.01) << "parked at the edge point";

  display().setTitle("Next", false);
  EXPECT_EQ(display().arrowGoal(0.5f).kind, Kind::Hidden);
  world.runFor(MissionSystemUI::kPlainTitleSeconds + 0.05);
  EXPECT_FALSE(display().isOrnamentAnimating);
  EXPECT_EQ(display().arrowGoal(0.5f).kind, Kind::Edge);

  object("Far").setActive(true);
  Missions::checkObjective();
  ASSERT_EQ(current(), "(none)");
  world.runFor(3);
  EXPECT_NEAR(arrow.localScale().x, 0, 1e-3) << "shrunk to nothing";
  EXPECT_NEAR(glm::length(arrow.position()), 0, 0.01) << "drifted to the player";
}

TEST_F(MissionsTest, TheLastTitleChangeToFinishDecidesTheText) {
  load({objective("First", {{"uniqueId", "M1"}, {"relatedObject", "Off"}})}, {plain("Off", false)});
  display().setTitle("Animated", true);  // opens after 2.1 s
  world.runFor(0.5);
  display().setTitle("Plain", false);  // opens at 0.5 + 1.1 s
  world.runFor(1.2);
  EXPECT_EQ(display().title(), "Plain");
  world.runFor(0.5);
  EXPECT_EQ(display().title(), "Animated");
}

class ObjectiveSystemTest : public MissionsTest {
protected:
  void loadList() {
    Json rect = {{"component", "RectTransform"}};
    Json list = widget("Objectives",
                       Json::array({{{"component", "ObjectiveSystem"},
                                     {"text", "ListCanvas/Objectives/Title"},
                                     {"textShadow", "ListCanvas/Objectives/Shadow"},
                                     {"objectives", Json::array({"Find a stone", "Build a hut", "Rest"})}}}),
                       Json::array({widget("Top", Json::array({{{"component", "Image"}}})),
                                    widget("Title", Json::array({{{"component", "Text"}}})),
                                    widget("Bottom", Json::array({{{"component", "Image"}}})),
                                    widget("Shadow", Json::array({{{"component", "Text"}}}))}));
    load({}, {{{"name", "ListCanvas"}, {"components", Json::array({{{"component", "Canvas"}}})},
               {"children", Json::array({list})}}});
    world.stepFrames(1);
  }
  ObjectiveSystem& list() { return *ObjectiveSystem::instance; }
  std::string shown() { return object("ListCanvas/Objectives/Title").getComponent<Text>()->text; }
};

TEST_F(ObjectiveSystemTest, TheFirstStoneMovesTheListOnOnceAndTheIndexSurvivesARestart) {
  loadList();
  EXPECT_EQ(shown(), "Find a stone");
  EXPECT_EQ(list().ornamentTop.get(), object("ListCanvas/Objectives/Top").getComponent<Image>());
  EXPECT_EQ(list().ornamentBottom.get(), object("ListCanvas/Objectives/Bottom").getComponent<Image>());

  InventoryEventResult transfer;
  transfer.completed = false;
  list().onFirstStoneCollected(transfer);
  EXPECT_EQ(list().currentObjectiveIndex, 0) << "an unfinished transfer does nothing";
  transfer.completed = true;
  list().onFirstStoneCollected(transfer);
  list().onFirstStoneCollected(transfer);
  EXPECT_EQ(list().currentObjectiveIndex, 1) << "once";
  EXPECT_TRUE(list().firstStoneCollected());
  EXPECT_EQ(world.store().getInt(ObjectiveSystem::kIndexKey, -1), 1);
  world.runFor(2.2);
  EXPECT_EQ(shown(), "Build a hut");

  list().SetNewObjective();
  world.runFor(2.2);
  EXPECT_EQ(shown(), "Rest");
  list().SetNewObjective();
  EXPECT_FALSE(object("ListCanvas/Objectives").activeSelf()) << "past the last text the display goes";
}

TEST_F(ObjectiveSystemTest, AStoredIndexIsShownAtStart) {
  world.store().setInt(ObjectiveSystem::kIndexKey, 2);
  loadList();
  world.runFor(1);
  EXPECT_EQ(shown(), "Rest");
}

}  // namespace
}  // namespace dw::testing_missions
