// The quest board: a modal window that holds the game while its own animations run on real time,
// its rows' SHOW/HIDE guidance, claims and the one-time tutorial arrow.

#include <gtest/gtest.h>

#include "MissionsTesting.h"
#include "game/progression/QuestBook.h"
#include "game/progression/QuestItem.h"
#include "game/progression/QuestsCanvas.h"
#include "game/progression/QuestsController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace dw::testing_missions {
namespace {

/// A quest whose progress is the constant `progress`: claimable at once when it reaches `goal`.
QuestDefiniton quest(int id, int progress, int goal, const std::string& showTarget = "") {
  QuestDefiniton q;
  q.id = id;
  q.title = "Quest " + std::to_string(id);
  q.reward = "Wood";
  q.rewardAmount = 7;
  q.formula = std::to_string(progress);
  q.goal = goal;
  q.showTarget = showTarget;
  return q;
}

class QuestBoardTest : public MissionsTest {
protected:
  /// The chain with one objective of its own, the quest button with its controller, and `quests`.
  void loadBoard(std::vector<QuestDefiniton> quests, std::vector<Json> extra = {}) {
    QuestsController::Data().questsContainer.List = std::move(quests);
    Json count = widget("Count", Json::array({{{"component", "Text"}}}));
    Json badge = widget("Badge", Json::array({{{"component", "Image"}}}), Json::array({count}));
    badge["active"] = false;
    Json button = widget("QuestButton",
                         Json::array({{{"component", "Image"}},
                                      {{"component", "Button"},
                                       {"onClick", Json::array({{{"target", "Quests"},
                                                                 {"component", "QuestsController"},
                                                                 {"operation", "OnClick"}}})}}}),
                         Json::array({badge}));
    Json board = {{"name", "Quests"},
                   {"components", Json::array({{{"component", "Canvas"}},
                                               {{"component", "QuestsController"},
                                                {"questButton", "Quests/QuestButton"},
                                                {"calloutText", "Quests/QuestButton/Badge/Count"},
                                                {"inventoryItems", Json::array({"Items/Wood", "Items/Stone"})}}})},
                   {"children", Json::array({button})}};
    extra.push_back(board);
    extra.push_back(plain("Chest", false));
    // A place the guidance can lead to: its mission item keeps a quest's objective open.
    Json grove = plain("Grove", true, Json::array({plain("Tree")}));
    grove["components"] = Json::array({{{"component", "MissionSystemHelper"}}});
    extra.push_back(grove);
    load({objective("Open the chest", {{"uniqueId", "M1"}, {"relatedObject", "Chest"}})}, extra);
    world.stepFrames(1);
  }

  QuestsCanvas* board() { return world.engine().findObjectOfType<QuestsCanvas>(); }
  void openBoard() {
    ASSERT_TRUE(object("Quests/QuestButton").getComponent<Button>()->click());
    ASSERT_NE(board(), nullptr);
  }
  QuestItem* row(int id) {
    for (QuestItem* r : world.engine().findObjectsOfType<QuestItem>())
      if (r->quest() && r->quest()->id == id && !r->gameObject().destroyPending()) return r;
    return nullptr;
  }
  static bool press(const Ref<GameObject>& button) { return button && button->getComponent<Button>()->click(); }
  /// Steps frames for `seconds` of real time, whatever the time scale.
  void realSeconds(double seconds) { world.stepFrames(int(seconds / world.frameSeconds + 0.5)); }
  QuestDefiniton& data(int id) { return const_cast<QuestDefiniton&>(*QuestBook::current().quest(id)); }
  std::string showText(int id) { return row(id)->showText->text; }
};

struct Scale {
  double before;
};

class QuestBoardTime : public QuestBoardTest, public ::testing::WithParamInterface<Scale> {};

TEST_P(QuestBoardTime, TheBoardHoldsTheGameWhileItsOwnAnimationsRunAndGivesTheTimeScaleBack) {
  loadBoard({quest(1, 0, 5), quest(2, 5, 5)});
  Time& time = world.engine().time();
  time.timeScale = GetParam().before;
  world.stepFrames(1);
  openBoard();
  EXPECT_EQ(time.timeScale, 0);
  Transform& body = board()->insideBgr->transform();
  EXPECT_FLOAT_EQ(body.localScale().x, 0.9f);
  ASSERT_NE(row(1), nullptr);
  ASSERT_NE(row(2), nullptr);
  EXPECT_FLOAT_EQ(row(1)->transform().localScale().x, 0) << "rows grow in";

  const double gameTime = time.time();
  realSeconds(0.5);
  EXPECT_EQ(time.time(), gameTime) << "the game is held";
  EXPECT_NEAR(body.localScale().x, 1, 1e-4) << "the window scaled in on real time";
  EXPECT_NEAR(row(1)->transform().localScale().x, 1, 1e-4);

  // Its buttons work while the game is held: the close button scales the body out on real time.
  ASSERT_TRUE(object("QuestsCanvas(Clone)/Body/CloseButton").getComponent<Button>()->click());
  realSeconds(0.2);
  EXPECT_LT(body.localScale().x, 1);
  EXPECT_EQ(time.timeScale, 0) << "held until the window has gone";
  realSeconds(0.3);
  EXPECT_EQ(board(), nullptr);
  EXPECT_EQ(time.timeScale, GetParam().before);
  world.stepFrames(2);
  EXPECT_GT(time.time(), gameTime) << "the game runs again";
}

INSTANTIATE_TEST_SUITE_P(Before, QuestBoardTime, ::testing::Values(Scale{1.0}, Scale{0.5}));

TEST_F(QuestBoardTest, ARowShowsItsProgressRewardAndOnlyTheButtonItsStateAllows) {
  loadBoard({quest(1, 2, 5, "Wood"), quest(2, 5, 5, "Wood"), quest(3, 0, 5)});
  openBoard();
  QuestItem& open = *row(1);
  EXPECT_EQ(open.titleText->text, "Quest 1");
  EXPECT_EQ(open.progressText->text, "2 / 5");
  EXPECT_FLOAT_EQ(open.progressBar->fillAmount, 0.4f);
  EXPECT_EQ(open.rewardText->text, "7");
  EXPECT_EQ(open.rewardImage->sprite.get(), QuestsController::Instance()->getInventoryItemByName("Wood")->itemSprite.get());
  EXPECT_TRUE(open.startButton->activeSelf());
  EXPECT_FALSE(open.claimButton->activeSelf());
  EXPECT_EQ(showText(1), "SHOW");
  EXPECT_TRUE(open.showIndicator->activeSelf());

  QuestItem& claimable = *row(2);
  EXPECT_TRUE(claimable.claimButton->activeSelf());
  EXPECT_FALSE(claimable.startButton->activeSelf()) << "a claimable quest shows only its claim button";

  QuestItem& nowhere = *row(3);
  EXPECT_FALSE(nowhere.startButton->activeSelf()) << "no show target, no SHOW";
  EXPECT_FALSE(nowhere.claimButton->activeSelf());
}

TEST_F(QuestBoardTest, AClaimPaysItsRewardOnceEvenWhenPressedTwice) {
  loadBoard({quest(1, 5, 5), quest(2, 0, 5)}, {analyticsCore()});
  QuestsController::Instance()->CheckClaimableCount();
  EXPECT_TRUE(object("Quests/QuestButton/Badge").activeSelf()) << "one claimable quest";
  openBoard();
  hooks->clear();
  Ref<GameObject> claim = row(1)->claimButton;
  EXPECT_TRUE(press(claim));
  EXPECT_FALSE(row(1)->quest()->GetState() == QuestState::CLAIMABLE);
  press(claim);  // at once, and again while the row shrinks away
  realSeconds(0.1);
  press(claim);
  realSeconds(0.4);

  EXPECT_EQ(playerStack(0).amount, 3 + 7) << "the reward, once";
  EXPECT_EQ(world.store().getInt("quest_1", 0), 1);
  EXPECT_EQ(world.store().getInt("Quest_1_Claimed", 0), 1);
  EXPECT_EQ(world.log().count("Sending QuestClaimID_1 "), 1u);
  ASSERT_EQ(hooks->floatingTexts.size(), 1u);
  EXPECT_EQ(hooks->floatingTexts[0].text, "+7");
  EXPECT_FLOAT_EQ(hooks->floatingTexts[0].duration, 2);
  EXPECT_FALSE(object("Quests/QuestButton/Badge").activeSelf()) << "nothing left to claim";
  EXPECT_EQ(row(1), nullptr) << "a claimed quest leaves the board";
  EXPECT_NE(row(2), nullptr);
}

TEST_F(QuestBoardTest, ShowLeadsTheChainWithTheQuestsObjectiveAndHideTakesItBack) {
  loadBoard({quest(1, 0, 50, "Wood"), quest(2, 0, 5, "Grove,Grove/Tree"), quest(3, 0, 5, "Nothing,Grove")});
  world.runFor(1);
  MissionSystem& missions = chain();

  // A first name that names neither an item nor an active object does nothing.
  openBoard();
  press(row(3)->startButton);
  EXPECT_EQ(current(), "Open the chest");
  EXPECT_NE(board(), nullptr);

  // An item: the objective asks for the quest's goal of it, with no camera target.
  press(row(1)->startButton);
  EXPECT_EQ(current(), "Quest 1");
  const MissionObjective& wood = *missions.currentObjective();
  EXPECT_EQ(wood.product->name, "Wood");
  EXPECT_EQ(wood.amount, 50);
  EXPECT_FALSE(wood.cameraTarget);
  EXPECT_TRUE(wood.uniqueId.empty());
  EXPECT_TRUE(data(1).isStarted);
  EXPECT_TRUE(board()->closing()) << "a started show closes the board";
  realSeconds(0.4);
  world.runFor(MissionSystemUI::kPlainTitleSeconds + 0.1);
  EXPECT_EQ(display().title(), "Quest 1");

  // Another quest's show replaces it; that quest's row shows SHOW again.
  openBoard();
  EXPECT_EQ(showText(1), "HIDE");
  EXPECT_FALSE(row(1)->showIndicator->activeSelf());
  press(row(2)->startButton);
  ASSERT_EQ(missions.objectives.size(), 2u) << "one quest objective at a time";
  const MissionObjective& chest = *missions.currentObjective();
  EXPECT_EQ(chest.title, "Quest 2");
  EXPECT_EQ(chest.relatedObject.get(), world.engine().find("Grove"));
  EXPECT_EQ(chest.cameraTarget.get(), world.engine().find("Grove/Tree"));
  EXPECT_TRUE(chest.showIndicator);
  EXPECT_EQ(chest.amount, 999999);
  EXPECT_EQ(chest.level, 999999);
  EXPECT_FALSE(data(1).isStarted);
  realSeconds(0.4);
  world.runFor(MissionSystemUI::kPlainTitleSeconds + 0.1);

  // HIDE gives the chain its own objective and title back and lists the board again.
  openBoard();
  EXPECT_EQ(showText(1), "SHOW");
  EXPECT_EQ(showText(2), "HIDE");
  press(row(2)->startButton);
  EXPECT_EQ(current(), "Open the chest");
  EXPECT_FALSE(data(2).isStarted);
  EXPECT_FALSE(board()->closing()) << "hiding keeps the board open";
  EXPECT_EQ(showText(2), "SHOW");
  EXPECT_TRUE(press(Ref<GameObject>(world.engine().find("QuestsCanvas(Clone)/Body/CloseButton"))));
  realSeconds(0.4);
  world.runFor(MissionSystemUI::kPlainTitleSeconds + 0.1);
  EXPECT_EQ(display().title(), "Open the chest");
}

TEST_F(QuestBoardTest, AQuestObjectiveEndsWhenTheQuestBecomesClaimable) {
  QuestDefiniton counted = quest(1, 0, 10, "Wood");
  counted.formula = "WoodCollect";
  loadBoard({counted});
  openBoard();
  press(row(1)->startButton);
  realSeconds(0.4);
  ASSERT_EQ(current(), "Quest 1");
  QuestsController::AddQuestData("WoodCollect", 10, true);
  Missions::checkObjective();
  EXPECT_EQ(current(), "Open the chest");
  EXPECT_FALSE(data(1).isStarted);
}

TEST_F(QuestBoardTest, TheTutorialArrowPointsAtAClaimButtonOncePerInstallation) {
  // The shipped board gives quest 103 a claim arrow.
  loadBoard({quest(103, 5, 5)});
  openBoard();
  GameObject& panel = object("QuestsCanvas(Clone)/TutorialPanel");
  GameObject& arrow = object("QuestsCanvas(Clone)/TutorialArrow");
  Ref<GameObject> claim = row(103)->claimButton;
  GameObject* rowObject = claim->parent();
  realSeconds(0.45);
  EXPECT_FALSE(panel.activeSelf()) << "after half a second of real time";
  const glm::vec3 place = claim->getComponent<RectTransform>()->position();  // the board has scaled in
  realSeconds(0.15);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_TRUE(arrow.activeSelf());
  EXPECT_EQ(claim->parent(), &panel) << "the button stays above the darkening";
  world.stepFrames(1);
  EXPECT_LT(glm::distance(claim->getComponent<RectTransform>()->position(), place), 0.01f) << "where it stood";
  EXPECT_LT(glm::distance(arrow.getComponent<RectTransform>()->position(), place), 0.01f) << "the arrow at it";
  EXPECT_EQ(world.store().getInt("TutorialArrowShownClaim103", 0), 1);
  const float tipBefore = arrow.children().front()->getComponent<RectTransform>()->anchoredPosition.y;
  realSeconds(0.2);
  EXPECT_NE(arrow.children().front()->getComponent<RectTransform>()->anchoredPosition.y, tipBefore)
      << "the arrow bobs while the game is held";

  EXPECT_TRUE(press(claim));
  EXPECT_EQ(claim->parent(), rowObject);
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_FALSE(arrow.activeSelf());
  EXPECT_EQ(playerStack(0).amount, 3 + 7) << "the button's own action ran as well";

  // Claimable again (a new installation would not have the key): no second arrow.
  QuestBook::current().quest(103)->setClaimed(false);
  realSeconds(0.5);
  ASSERT_NE(row(103), nullptr);
  realSeconds(0.6);
  EXPECT_FALSE(panel.activeSelf());
}

TEST_F(QuestBoardTest, ALongListOpensAtItsTopAndScrollsWithinTheWindow) {
  std::vector<QuestDefiniton> quests;
  for (int id = 1; id <= 8; ++id) quests.push_back(quest(id, 0, 5));
  loadBoard(quests);
  openBoard();
  world.stepFrames(1);
  RectTransform& contents = *board()->contents;
  EXPECT_FLOAT_EQ(contents.anchoredPosition.y, 0) << "the first rows show, whatever the rows just made";
  ScrollRect& view = *object("QuestsCanvas(Clone)/Body/Viewport").getComponent<ScrollRect>();
  view.scrollBy(10000);
  EXPECT_FLOAT_EQ(view.verticalNormalizedPosition(), 0);
  EXPECT_GT(contents.anchoredPosition.y, 0);
}

}  // namespace
}  // namespace dw::testing_missions
