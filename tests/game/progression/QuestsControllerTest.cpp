// The quest controller: quest states, counter reports in set and add mode, the stored records, the
// claimable badge and unlocking.

#include "game/progression/QuestsController.h"

#include <gtest/gtest.h>

#include <climits>

#include "game/progression/QuestTesting.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tweens.h"

namespace dw::testing_quests {
namespace {

using Records = std::vector<std::tuple<std::string, int, int>>;

// Claims come first, then dependencies, then the goal: a claimed quest is completed whatever its
// counters say, and a locked one stays unavailable even with its goal reached, as quests 2 and 4
// with goal 0 show.
TEST_F(QuestTest, StatesFollowClaimsDependenciesAndGoals) {
  load({quest(1, "WoodCollect", 5), quest(2, "", 0, {1}), quest(3, "StoneHave", 1, {99}),
        quest(4, "", 0, {99, 1, 3}), quest(5, "", 0)});
  EXPECT_EQ(state(1), QuestState::AVAILABLE);
  EXPECT_EQ(state(2), QuestState::UNAVAILABLE);
  EXPECT_EQ(state(3), QuestState::AVAILABLE) << "an id no quest has blocks nothing";
  EXPECT_EQ(state(4), QuestState::UNAVAILABLE);
  EXPECT_EQ(state(5), QuestState::CLAIMABLE) << "goal 0 is reached with no counters at all";

  QuestsController::AddQuestData("StoneHave", 1, false);
  EXPECT_EQ(state(3), QuestState::CLAIMABLE);
  // setClaimed() does not check the goal: quest 1 is at 0 of 5 and still becomes completed, which
  // unlocks quest 2.
  claim(1);
  EXPECT_EQ(world.store().getInt("Quest_1_Claimed"), 1);
  EXPECT_EQ(state(1), QuestState::COMPLETED);
  EXPECT_EQ(state(2), QuestState::CLAIMABLE);
  EXPECT_EQ(state(4), QuestState::UNAVAILABLE) << "quest 3 is still unclaimed";
  claim(3);
  EXPECT_EQ(state(4), QuestState::CLAIMABLE);

  // A completed quest is no longer visible, while quest 2 is, now that its dependency is claimed.
  EXPECT_FALSE(QuestBook::current().quest(1)->IsVisible());
  EXPECT_TRUE(QuestBook::current().quest(2)->IsVisible());
  QuestBook::current().quest(1)->setClaimed(false);
  // Taking a claim back writes 0 and keeps the key; the default of -1 would show a missing one.
  EXPECT_EQ(world.store().getInt("Quest_1_Claimed", -1), 0);
  EXPECT_FALSE(QuestBook::current().quest(2)->IsVisible()) << "unclaimed dependency hides it again";

  // A set-mode counter can fall again: a claimable quest goes back to available.
  QuestsController::AddQuestData("StoneHave", 0, false);
  EXPECT_EQ(state(3), QuestState::COMPLETED) << "claimed is final";
  // Written straight to the store, past setClaimed(). The next state must follow it, so the claim
  // has to be read from the store and not from a copy in the quest. StoneHave is 0 by now, below
  // the goal of 1.
  world.store().setInt("Quest_3_Claimed", 0);
  EXPECT_EQ(state(3), QuestState::AVAILABLE);
}

// Add mode keeps a separate record per quest, so each quest counts only what was reported while it
// was available.
TEST_F(QuestTest, AddModeCountsForEachAvailableQuestOnlyWhileTheButtonIsActive) {
  load({quest(1, "WoodCollect", 10), quest(2, "WoodCollect", 3), quest(3, "WoodCollect", 10, {1}),
        quest(4, "WoodCollect", 1)});
  // Claimed before the first report, so quest 4 gets no record although its formula names the same
  // counter.
  claim(4);
  QuestsController::AddQuestData("WoodCollect", 5, true);
  EXPECT_EQ(records(), (Records{{"WoodCollect", 5, 1}, {"WoodCollect", 5, 2}}))
      << "locked and claimed quests do not count";
  EXPECT_EQ(stored(),
            R"({"list":[{"key":"WoodCollect","intValue":5,"questId":1},{"key":"WoodCollect","intValue":5,"questId":2}]})");
  EXPECT_EQ(state(2), QuestState::CLAIMABLE);

  // Quest 1 goes from 5 to 7 of 10. Quest 2 passed its goal of 3 with the first report and stays
  // at 5.
  QuestsController::AddQuestData("WoodCollect", 2, true);
  EXPECT_EQ(records(), (Records{{"WoodCollect", 7, 1}, {"WoodCollect", 5, 2}})) << "a claimable quest stops counting";

  // Claimed at 7 of 10, which ends quest 1's counting and opens quest 3. The earlier 5 and 2 are
  // not credited to quest 3, so the next report gives it 4 and not 11.
  claim(1);
  QuestsController::AddQuestData("WoodCollect", 4, true);
  EXPECT_EQ(records(), (Records{{"WoodCollect", 7, 1}, {"WoodCollect", 5, 2}, {"WoodCollect", 4, 3}}))
      << "a quest that became available starts its own record from nothing";
  EXPECT_EQ(progress(3), 4);

  const std::string before = stored();
  controller().questButton->setActive(false);
  QuestsController::AddQuestData("WoodCollect", 100, true);
  EXPECT_EQ(progress(3), 4) << "dropped while the quest button is hidden";
  EXPECT_EQ(stored(), before);
}

TEST_F(QuestTest, SetModeReplacesTheFirstRecordOfTheKeyWhateverItsQuest) {
  load({quest(1, "WoodCollect + WoodHave", 100), quest(2, "WoodHave", 100)});
  // Add mode leaves two private records of the same key, one per quest, which is what makes "the
  // first record" matter below.
  QuestsController::AddQuestData("WoodCollect", 5, true);
  QuestsController::AddQuestData("WoodHave", 7, false);
  // The second report overwrites 7 with 3 instead of adding to it, so quest 1 is at 5 + 3 = 8.
  QuestsController::AddQuestData("WoodHave", 3, false);
  EXPECT_EQ(records(), (Records{{"WoodCollect", 5, 1}, {"WoodCollect", 5, 2}, {"WoodHave", 3, -1}}));
  EXPECT_EQ(progress(1), 8);
  EXPECT_EQ(progress(2), 3) << "a global record is seen by every quest";

  controller().questButton->setActive(false);
  // The record found keeps its owner: quest 1's value becomes 9, quest 2's stays 5, and no global
  // WoodCollect record is created.
  QuestsController::AddQuestData("WoodCollect", 9, false);
  EXPECT_EQ(records(), (Records{{"WoodCollect", 9, 1}, {"WoodCollect", 5, 2}, {"WoodHave", 3, -1}}))
      << "set mode ignores the button and meets quest 1's record first";
}

// No scene is loaded, so there is no controller. The quest list is filled by hand so that a quest
// using the counter does exist and the missing controller is what stops the report.
TEST_F(QuestTest, AReportWithoutAControllerRecordsNothing) {
  QuestsController::Data().questsContainer.List = {quest(1, "WoodHave", 1)};
  QuestsController::AddQuestData("WoodHave", 3, false);
  EXPECT_TRUE(QuestsController::QuestData().list.empty());
  EXPECT_FALSE(world.store().hasKey("QuestDatas"));
}

// The count covers claimable quests only. At 25 gold quest 3 has reached its goal of 1 too, but it
// waits for quest 1 to be claimed, so the badge shows 2 and not 3.
TEST_F(QuestTest, TheBadgeShowsTheClaimableCountAndShakesOnlyUpwards) {
  load({quest(1, "GoldHave", 10), quest(2, "GoldHave", 20), quest(3, "GoldHave", 1, {1})});
  GameObject& badge = *controller().calloutText->gameObject().parent();
  GameObject& button = *badge.parent();
  EXPECT_FALSE(badge.activeSelf()) << "no recount at start-up";

  QuestsController::AddQuestData("GoldHave", 25, false);
  EXPECT_TRUE(badge.activeSelf());
  EXPECT_EQ(controller().calloutText->text, "2");
  // prevCount holds the count from the last recount; the next one is compared with it to decide
  // whether to shake.
  EXPECT_EQ(controller().prevCount, 2);
  EXPECT_TRUE(tween::isTweening(button.transform())) << "0 -> 2 shakes";
  // Long enough to be inside the shake, so the button is caught while turned.
  world.runFor(0.1);
  EXPECT_GT(std::abs(button.transform().localEulerAngles().z), 0.01f) << "it turns about the depth axis";
  EXPECT_FLOAT_EQ(button.transform().localEulerAngles().x, 0);
  world.runFor(0.6);
  EXPECT_FALSE(tween::isTweening(button.transform()));
  // The quaternion with w = 1 is no rotation. The comparison is exact, so the shake must set the
  // rotation back and not merely end close to it.
  EXPECT_EQ(button.transform().localRotation(), glm::quat(1, 0, 0, 0)) << "reset when the shake ends";

  // At 15 only quest 1 still meets its goal, so the count falls from 2 to 1.
  QuestsController::AddQuestData("GoldHave", 15, false);
  EXPECT_EQ(controller().calloutText->text, "1");
  EXPECT_FALSE(tween::isTweening(button.transform())) << "going down never shakes";
  QuestsController::AddQuestData("GoldHave", 20, false);
  EXPECT_EQ(controller().calloutText->text, "2");
  EXPECT_TRUE(tween::isTweening(button.transform())) << "1 -> 2 shakes again";
  // Lets the second shake run out; otherwise the last check would see it still going and could not
  // tell that hiding the badge starts none.
  world.runFor(0.6);

  QuestsController::AddQuestData("GoldHave", 0, false);
  EXPECT_FALSE(badge.activeSelf());
  EXPECT_EQ(controller().prevCount, 0);
  EXPECT_FALSE(tween::isTweening(button.transform()));
}

// The Canvas serves only as some component to have, since unlocking passes over objects without
// one.
Json namedObject(const std::string& name, bool active, bool withComponent) {
  Json o = {{"name", name}, {"active", active}};
  if (withComponent) o["components"] = Json::array({{{"component", "Canvas"}}});
  return o;
}

TEST_F(QuestTest, ClaimingUnlocksObjectsByExactNameAndARestartUnlocksThemAgain) {
  QuestDefiniton bare = quest(1, "", 0);
  // The two lists differ in the blank after the comma. Names are split at the comma and not
  // trimmed, so the second list asks for "Dock" and " Pier".
  bare.unlockObjectsList = "Forge,Mill";
  QuestDefiniton blank = quest(2, "", 0);
  blank.unlockObjectsList = "Dock, Pier";
  // Two objects share the name Forge, and the bare one comes first, so a search that stopped at
  // the first match by name would unlock nothing.
  const std::vector<Json> objects = {namedObject("Forge", false, false), namedObject("Forge", false, true),
                                     namedObject("Mill", false, true), namedObject("Dock", false, true),
                                     namedObject("Pier", false, true)};
  load({bare, blank}, objects);
  Scene& scene = world.scene();
  // Gives the active flags of the test's own root objects in scene order, leaving out the two that
  // load() adds.
  const auto roots = [&] {
    std::vector<bool> active;
    for (const auto& o : scene.roots())
      if (o->name() != "UI" && o->name() != "Quests") active.push_back(o->activeSelf());
    return active;
  };
  EXPECT_EQ(roots(), (std::vector<bool>{false, false, false, false, false}));
  claim(1);
  claim(2);
  EXPECT_EQ(roots(), (std::vector<bool>{false, true, true, true, false}))
      << "the first Forge has no components; \" Pier\" keeps its blank and matches nothing";

  // Activation is not stored: the scene loaded again has its objects inactive, and the controller
  // unlocks the claimed quests' objects of the new scene, not those of the scene on its way out.
  std::vector<GameObject*> old;
  // The pointers are copied first so that the loop does not walk the scene's root list while its
  // objects are being destroyed.
  for (const auto& o : scene.roots()) old.push_back(o.get());
  for (GameObject* o : old) world.engine().destroy(o);
  // The claims are still in the store and the quests in the working copy, so quest 1 unlocks Mill
  // again with no new claim. Mill is listed before the controller and is therefore the front root
  // checked below.
  const Json again = {{"name", "Again"},
                      {"objects", Json::array({namedObject("Mill", false, true),
                                               {{"name", "Quests"},
                                                {"components", Json::array({{{"component", "QuestsController"}}})}}})}};
  Scene* next = SceneLoader::loadText(world.engine(), again.dump(), "again.json");
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->roots().front()->activeSelf());
}

}  // namespace
}  // namespace dw::testing_quests
