// The mission chain: completion kinds of the check, the advance with its report, start-up pruning
// and button objectives on the mission canvas.

#include <gtest/gtest.h>

#include "game/progression/MissionsTesting.h"
#include "game/progression/MissionSystemHelper.h"
#include "game/progression/Missions.h"
#include "game/progression/QuestBook.h"
#include "game/progression/QuestsController.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/RecordingHapticsBackend.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace dw::testing_missions {
namespace {

// The player's wood lies in two stacks of 3. The check looks for one stack of at least 5, so it
// passes once the second stack is raised to 5, and it then stores the objective's id and moves on.
TEST_F(MissionsTest, AProductObjectiveNeedsOneStackHoldingTheWholeAmount) {
  load({objective("Gather 5 wood", {{"uniqueId", "M1"}, {"product", "Items/Wood"}, {"amount", 5}}),
        objective("Build a campfire", {{"uniqueId", "M2"}, {"relatedObject", "Site"}})},
       {plain("Site", false)});
  Missions::checkObjective();
  EXPECT_EQ(current(), "Gather 5 wood") << "3 + 3 in two stacks is not 5 in one";
  EXPECT_FALSE(world.store().hasKey("M1"));

  playerStack(1).amount = 5;
  Missions::checkObjective();
  EXPECT_EQ(current(), "Build a campfire");
  EXPECT_EQ(world.store().getInt("M1"), 1);
  EXPECT_EQ(chain().missionCounter(), 1);
}

// One check completes one objective, even when the next is satisfied as well. The next check comes
// by itself when the new title has opened, so the second objective falls without another call from
// the test.
TEST_F(MissionsTest, ACompletionCelebratesAndTheNextTitleOpensThenChecksAgain) {
  // The second objective is satisfied already: it completes once its title has opened.
  load({objective("Gather 5 wood", {{"uniqueId", "M1"}, {"product", "Items/Wood"}, {"amount", 3}}),
        objective("Mine 4 stone", {{"uniqueId", "M2"}, {"product", "Items/Stone"}, {"amount", 4}}),
        objective("Build a campfire", {{"uniqueId", "M3"}, {"relatedObject", "Site"}, {"objectToEnable", "Marker"}})},
       {plain("Site", false), plain("Marker", false)});
  auto& haptics = *world.engine().service<Haptics>().recording();
  // Cleared so that the single record expected below can come only from the completion.
  haptics.clear();
  world.stepFrames(1);  // the title shows once the scene runs (there is no player to wait for)
  world.runFor(0.5);
  EXPECT_EQ(display().title(), "Gather 5 wood");

  Missions::checkObjective();
  EXPECT_EQ(current(), "Mine 4 stone");
  ASSERT_EQ(haptics.records().size(), 1u);
  EXPECT_EQ(haptics.records()[0].pattern, HapticPattern::Success);
  EXPECT_TRUE(display().isOrnamentAnimating);
  // The two runs stop 0.1 seconds before and 0.1 seconds after the title has opened, which pins
  // the automatic check to that moment.
  world.runFor(MissionSystemUI::kAnimatedTitleSeconds - 0.1);
  EXPECT_EQ(current(), "Mine 4 stone") << "nothing checks while the title is still opening";
  EXPECT_EQ(display().title(), "Gather 5 wood");

  world.runFor(0.2);
  EXPECT_EQ(world.store().getInt("M2"), 1) << "completed by itself after the title opened";
  EXPECT_EQ(current(), "Build a campfire");
  EXPECT_TRUE(object("Marker").activeSelf()) << "the new current objective's object to enable";
  world.runFor(MissionSystemUI::kAnimatedTitleSeconds + 0.1);
  EXPECT_EQ(display().title(), "Build a campfire");
  EXPECT_EQ(current(), "Build a campfire") << "an inactive related object is not done";
  // Activating the object does not advance the chain by itself; the check that follows notices it.
  object("Site").setActive(true);
  Missions::checkObjective();
  EXPECT_EQ(current(), "(none)");
  EXPECT_EQ(chain().missionCounter(), 3);
  EXPECT_FALSE(object("UI/TitlePanel").activeSelf()) << "the chain is over";
}

// Completed objectives are recognised by their stored ids and dropped, but their effects on the
// scene are applied again: A appears through its flag and C as an object to enable. The same is
// done for the current objective, and the one after it is left alone.
TEST_F(MissionsTest, StartUpDropsCompletedObjectivesAndRevealsWhatTheyLeftBehind) {
  world.store().setInt("M1", 1);
  world.store().setInt("M2", 1);
  load({objective("One", {{"uniqueId", "M1"}, {"relatedObject", "A"}, {"activateRelatedObject", true}}),
        objective("Two", {{"uniqueId", "M2"}, {"relatedObject", "B"}, {"objectToEnable", "C"}}),
        objective("Three", {{"uniqueId", "M3"}, {"relatedObject", "D"}, {"activateRelatedObject", true},
                            {"objectToEnable", "E"}}),
        objective("Four", {{"uniqueId", "M4"}, {"objectToEnable", "F"}})},
       {plain("A", false), plain("B", false), plain("C", false), plain("D", false), plain("E", false),
        plain("F", false)});
  EXPECT_EQ(current(), "Three");
  // The counter includes objectives dropped at start-up, so it continues from earlier play instead
  // of starting at 0.
  EXPECT_EQ(chain().missionCounter(), 2);
  EXPECT_TRUE(object("A").activeSelf());
  EXPECT_FALSE(object("B").activeSelf()) << "activateRelatedObject was not set";
  EXPECT_TRUE(object("C").activeSelf());
  EXPECT_TRUE(object("D").activeSelf()) << "the current objective's related object";
  EXPECT_TRUE(object("E").activeSelf());
  EXPECT_FALSE(object("F").activeSelf()) << "a pending objective reveals nothing yet";
  // This line is logged when no objective remains, as the next test shows; here two are left.
  EXPECT_FALSE(world.log().contains("Awake HideMissionUI"));
}

// With the whole chain done there is no current objective, yet the object left behind by the last
// one must still be revealed.
TEST_F(MissionsTest, StartingWithEveryObjectiveDoneHidesTheDisplay) {
  world.store().setInt("M1", 1);
  load({objective("One", {{"uniqueId", "M1"}, {"relatedObject", "A"}, {"activateRelatedObject", true}})},
       {plain("A", false)});
  EXPECT_EQ(current(), "(none)");
  EXPECT_TRUE(world.log().contains("Awake HideMissionUI"));
  EXPECT_FALSE(object("UI/TitlePanel").activeSelf());
  EXPECT_TRUE(object("A").activeSelf());
  Missions::checkObjective();  // an empty chain keeps hiding the display
  EXPECT_FALSE(object("UI/TitlePanel").activeSelf());
}

TEST_F(MissionsTest, AButtonOnAWindowSlidOffScreenIsHighlightedOnlyOnceTheWindowIsBackOnScreen) {
  load({objective("Trade with the merchant", {{"uniqueId", "M1"}, {"relatedObject", "UI/Shop/TradeButton"}})});
  RectTransform& shop = *object("UI/Shop").getComponent<RectTransform>();
  shop.setAnchoredPosition({0, 5000});  // a hidden trade window waits above the screen
  Missions::checkObjective();
  EXPECT_EQ(object("UI/Shop/TradeButton").parent(), &object("UI/Shop")) << "not lifted while off screen";
  EXPECT_FALSE(object("MissionCanvas").activeSelf()) << "nor the screen darkened";

  shop.setAnchoredPosition({0, 0});  // slid in; the window checks again
  world.stepFrames(1);
  const glm::vec3 onWindow = object("UI/Shop/TradeButton").getComponent<RectTransform>()->position();
  Missions::checkObjective();
  GameObject& lifted = object("MissionCanvas/Backdrop/TradeButton");
  EXPECT_EQ(lifted.parent(), &object("MissionCanvas/Backdrop"));
  EXPECT_TRUE(object("MissionCanvas").activeSelf());
  world.stepFrames(1);  // the darkened screen, shown for the first time, has been laid out
  EXPECT_EQ(lifted.getComponent<RectTransform>()->position(), onWindow) << "where it was on screen";

  shop.setAnchoredPosition({0, 40});  // the window moves while the button is lifted
  ASSERT_TRUE(lifted.getComponent<Button>()->click());
  world.stepFrames(1);
  EXPECT_EQ(object("UI/Shop/TradeButton").getComponent<RectTransform>()->position(), onWindow + glm::vec3(0, 40, 0))
      << "back at its place on the window";
}

// A button objective is not completed by a check. The check lifts the button onto the mission
// canvas and adds a click handler; the click then undoes the highlight, stores the completion and
// advances the chain.
TEST_F(MissionsTest, AButtonObjectiveHighlightsItsButtonOnceAndCompletesOnTheClick) {
  load({objective("Trade with the merchant", {{"uniqueId", "M1"}, {"relatedObject", "UI/Shop/TradeButton"}}),
        objective("Research the smelter", {{"uniqueId", "M2"}, {"relatedObject", "Site"}})},
       {plain("Site", false)});
  GameObject& button = object("UI/Shop/TradeButton");
  Button& clickable = *button.getComponent<Button>();
  // The button may have listeners of its own, so the counts below are relative to this one.
  const size_t ownListeners = clickable.onClick.listenerCount();
  EXPECT_FALSE(object("MissionCanvas").activeSelf()) << "hidden on creation";

  Missions::checkObjective();
  EXPECT_EQ(button.parent(), &object("MissionCanvas/Backdrop")) << "lifted above the darkened screen";
  EXPECT_TRUE(object("MissionCanvas").activeSelf());
  GameObject& arrow = object("MissionCanvas/Arrow");
  EXPECT_TRUE(arrow.activeSelf());
  // The arrow has to be placed after the button is known, since it takes over the button's
  // position.
  EXPECT_EQ(arrow.getComponent<RectTransform>()->position(), button.getComponent<RectTransform>()->position());
  EXPECT_EQ(arrow.siblingIndex(), 1) << "drawn last";
  EXPECT_EQ(clickable.onClick.listenerCount(), ownListeners + 1);

  // Checks can come at any time while the button waits. A second handler would answer the same
  // click twice, so the count must stay at one more than before.
  Missions::checkObjective();  // highlighted already: nothing more
  EXPECT_EQ(clickable.onClick.listenerCount(), ownListeners + 1);
  EXPECT_EQ(current(), "Trade with the merchant");

  ASSERT_TRUE(clickable.click());
  // The button has to return to its own panel, because it would otherwise disappear together with
  // the canvas that is hidden next.
  EXPECT_EQ(button.parent(), &object("UI/Shop")) << "given back to its panel";
  EXPECT_FALSE(object("MissionCanvas").activeSelf());
  EXPECT_FALSE(arrow.activeSelf());
  EXPECT_EQ(world.store().getInt("M1"), 1);
  EXPECT_EQ(current(), "Research the smelter");
  EXPECT_EQ(clickable.onClick.listenerCount(), ownListeners) << "the handler removed itself";

  // The second objective's Site is inactive and cannot complete, so any advance here would come
  // from a handler left on the button.
  ASSERT_TRUE(clickable.click());  // a later press does nothing more for the chain
  EXPECT_EQ(chain().missionCounter(), 1);
  EXPECT_EQ(current(), "Research the smelter");
}

// Pile is active, which would complete an ordinary related object. Its MissionSystemHelper answers
// in its place, and it reports success only after a completed transfer.
TEST_F(MissionsTest, AnObjectiveAboutAMissionItemAsksTheItem) {
  load({objective("Pick up a stone", {{"uniqueId", "M1"}, {"relatedObject", "Pile"}})},
       {{{"name", "Pile"}, {"components", Json::array({{{"component", "MissionSystemHelper"}}})}}});
  Missions::checkObjective();
  EXPECT_EQ(current(), "Pick up a stone") << "the item answers, not the object being active";
  // A result is not completed unless it is marked so, which makes this a failed transfer.
  InventoryEventResult failed;
  object("Pile").getComponent<MissionSystemHelper>()->onFirstStoneCollected(failed);
  EXPECT_EQ(current(), "Pick up a stone") << "an incomplete transfer";
  InventoryEventResult done;
  done.completed = true;
  // No check is called by the test afterwards: the helper's handler brings the chain forward
  // itself.
  object("Pile").getComponent<MissionSystemHelper>()->onFirstStoneCollected(done);
  EXPECT_EQ(current(), "(none)");
}

TEST_F(MissionsTest, AQuestsRunTimeObjectiveCompletesOnceTheQuestIsClaimable) {
  QuestDefiniton woodpile;
  woodpile.id = 7;
  woodpile.formula = "WoodHave";
  woodpile.goal = 5;
  woodpile.isStarted = true;
  QuestsController::Data().questsContainer.List = {woodpile};
  QuestDefiniton& quest = QuestsController::Data().questsContainer.List[0];
  load({objective("Build a campfire", {{"uniqueId", "M2"}, {"relatedObject", "Site"}})}, {plain("Site", false)});
  // The board puts the quest's objective in front; a stored objective naming the quest is not one of
  // its run-time objectives and waits for its own completion.
  MissionObjective stored;
  stored.uniqueId = "M9";
  stored.title = "Stored";
  stored.relatedQuestDefiniton = &quest;
  stored.relatedObject = &object("Site");
  MissionObjective guide;
  guide.title = "Woodpile";
  guide.relatedQuestDefiniton = &quest;
  chain().objectives.insert(chain().objectives.begin(), {guide, stored});

  Missions::checkObjective();
  EXPECT_EQ(current(), "Woodpile") << "the quest is not claimable yet";
  QuestBook::current().set("WoodHave", 5);
  Missions::checkObjective();
  EXPECT_EQ(current(), "Stored");
  EXPECT_FALSE(quest.isStarted) << "the quest's objective has left the chain";
  EXPECT_EQ(world.store().keys(), std::vector<std::string>{}) << "a run-time objective stores nothing";
  quest.isStarted = true;
  Missions::checkObjective();
  EXPECT_EQ(current(), "Stored") << "a claimable quest finishes only its run-time objectives";
  EXPECT_TRUE(quest.isStarted);
}

/// Trees under one parent: an emptied target, two full ones and an empty one nearer than both.
std::vector<Json> grove(float fullA, float fullB) {
  // Each tree holds at most 6 wood and has a box 4 units high, whose upper half gives the bound of
  // 2 expected by the test.
  auto tree = [](const std::string& name, float x, int stock) {
    return Json{{"name", name},
                {"position", {{"x", x}, {"y", 0}, {"z", 0}}},
                {"components", Json::array({{{"component", "InventorySystem"},
                                             {"containers", Json::array({{{"item", "Items/Wood"},
                                                                          {"amount", stock}, {"fullAmount", 6}}})}},
                                            {{"component", "MeshRenderer"}, {"shape", "Box"},
                                             {"size", {{"x", 1}, {"y", 4}, {"z", 1}}}}})}};
  };
  // The child order matters: when two full trees are equally far away, the one listed first is
  // chosen.
  return {{{"name", "Grove"},
           {"children", Json::array({tree("T1", 0, 0), tree("T2", fullA, 6), tree("T3", fullB, 6), tree("T4", 1, 0)})}}};
}

// The x positions of T2 and T3, and the path expected after the swap. The emptied T1 stands at 0,
// so the distance is the absolute value of x.
struct RetargetCase {
  float t2, t3;
  const char* expected;
};

class Retarget : public MissionsTest, public ::testing::WithParamInterface<RetargetCase> {};

TEST_P(Retarget, ADepletedSourceIsSwappedForTheNearestFullSibling) {
  const RetargetCase& c = GetParam();
  // The player lacks 9 wood in one stack, so the objective stays current and the check goes on to
  // look at its camera target.
  load({objective("Gather 9 wood", {{"product", "Items/Wood"}, {"amount", 9}, {"cameraTarget", "Grove/T1"}})},
       grove(c.t2, c.t3));
  Missions::checkObjective();
  MissionObjective& o = *chain().currentObjective();
  ASSERT_TRUE(o.cameraTarget);
  EXPECT_EQ(o.cameraTarget->path(), c.expected);
  EXPECT_FLOAT_EQ(o.targetBoundY, 2) << "the top of the new target's box";

  // Emptying both full trees leaves no candidate. The check must then keep the old target instead
  // of clearing it or taking an empty tree.
  for (const char* full : {"Grove/T2", "Grove/T3"})
    object(full).getComponent<InventorySystem>()->containers[0].amount = 0;
  const std::string before = o.cameraTarget->path();
  Missions::checkObjective();
  EXPECT_EQ(o.cameraTarget->path(), before) << "no full sibling left: the target stays";
}

// T4 (empty) is always nearest; on equal distance the first in child order wins.
INSTANTIATE_TEST_SUITE_P(Grove, Retarget,
                         ::testing::Values(RetargetCase{9, 4, "Grove/T3"}, RetargetCase{4, 9, "Grove/T2"},
                                           RetargetCase{-5, 5, "Grove/T2"}));

TEST_F(MissionsTest, CompletionsAreReportedUpToTheThirtySeventh) {
  // 35 found done at start-up, then three completed in play: 36 and 37 are reported, 38 is not.
  std::vector<Json> objectives;
  for (int i = 1; i <= 38; ++i) {
    const std::string key = "M" + std::to_string(i);
    // A stored id marks the objective as done before the chain starts, which takes the counter to
    // 35 without any completion in play.
    if (i <= 35) world.store().setInt(key, 1);
    // The shared related object is active, so each check finds its objective done and completes
    // exactly one.
    objectives.push_back(objective("Objective " + std::to_string(i), {{"uniqueId", key}, {"relatedObject", "Done"}}));
  }
  load(objectives, {plain("Done"), analyticsCore()});
  world.stepFrames(2);
  ASSERT_EQ(chain().missionCounter(), 35);
  // Three checks take the counter to 36, 37 and 38, which covers both sides of the reporting
  // limit.
  for (int i = 0; i < 3; ++i) {
    Missions::checkObjective();
    world.stepFrames(2);
  }
  EXPECT_EQ(current(), "(none)");
  EXPECT_EQ(chain().missionCounter(), 38);
  // The space after the number matches the log text, where the provider follows.
  EXPECT_FALSE(world.log().contains("Sending ObjectiveCompleteCount_35 ")) << "found done, not completed now";
  EXPECT_TRUE(world.log().contains("Sending ObjectiveCompleteCount_36 to the provider GAAnalyticsProvider"));
  EXPECT_TRUE(world.log().contains("Sending ObjectiveCompleteCount_37 to the provider GAAnalyticsProvider"));
  // Searched without the word Sending, so that any mention of the 38th in the log fails the test.
  EXPECT_FALSE(world.log().contains("ObjectiveCompleteCount_38"));
}

}  // namespace
}  // namespace dw::testing_missions
