// The shipped quest button and quests, fed by the counters of player stacks and upgrade levels.

#include <gtest/gtest.h>

#include "game/inventory/InventorySystem.h"
#include "game/production/UpgradeSystem.h"
#include "game/progression/QuestBook.h"
#include "game/progression/QuestsController.h"
#include "platform/core/GameObject.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

// Unlike the tests that write their own quests, this one leaves the quest data as shipped and
// takes the button from its template, so it depends on the formulas and goals of quests 101 and
// 120.
TEST(QuestWiring, PlayerStacksAndLevelsReachTheShippedQuestsAndRaiseTheBadge) {
  HeadlessWorld world;
  // Both stacks sit in the same inventory. Besides the item they differ in uniqueId, so being on
  // the Player object is not enough for a stack to be counted.
  const Json scene = {
      {"name", "Wiring"},
      {"objects",
       Json::array({{{"template", "UI/QuestButton"}},
                    {{"name", "Player"},
                     {"components", Json::array({{{"component", "InventorySystem"},
                                                  {"containers", Json::array({{{"item", "Items/Wood"},
                                                                               {"uniqueId", "PlayerWood"}},
                                                                              {{"item", "Items/Stone"},
                                                                               {"uniqueId", "CrateStone"}}})}}})}},
                    {{"name", "Campfire"},
                     {"components", Json::array({{{"component", "UpgradeSystem"},
                                                  {"uniqueId", "CampfireLevel"},
                                                  {"currentLevel", 0},
                                                  {"levels", Json::array({Json::object()})}}})}}})}};
  ASSERT_TRUE(world.loadScene(scene.dump())) << world.log().lines().back().message;
  QuestsController* controller = QuestsController::Instance();
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(controller->getInventoryItemByName("Gold"), nullptr) << "rewards name listed item types";
  // The lookup is case-sensitive.
  EXPECT_EQ(controller->getInventoryItemByName("gold"), nullptr);
  const QuestDefiniton* lumberjack = QuestBook::current().quest(101);
  const QuestDefiniton* builder = QuestBook::current().quest(120);
  ASSERT_TRUE(lumberjack && builder);

  InventorySystem& inventory = *world.engine().find("Player")->getComponent<InventorySystem>();
  inventory.containers[0].add(20, true);
  inventory.containers[1].add(20, true);  // not a player stack: no counters
  EXPECT_EQ(lumberjack->progress(), 20);
  EXPECT_EQ(world.store().getString("QuestDatas").find("Stone"), std::string::npos);
  // The stack reports its total in set mode, hence the global record with quest id -1.
  EXPECT_NE(world.store().getString("QuestDatas").find(R"({"key":"WoodHave","intValue":20,"questId":-1})"),
            std::string::npos);

  UpgradeSystem& campfire = *world.engine().find("Campfire")->getComponent<UpgradeSystem>();
  campfire.currentLevel = 1;
  // The new level is assigned before save(), after which the quest reads 1.
  campfire.save();
  EXPECT_EQ(builder->progress(), 1);

  GameObject& badge = *controller->calloutText->gameObject().parent();
  // With 20 wood and a campfire at level 1, no shipped quest is claimable yet, so the badge stays
  // hidden.
  EXPECT_FALSE(badge.activeSelf());
  // The stack now holds 20 + 30 = 50, which meets the lumberjack goal. The badge text "1" also
  // shows that no other shipped quest became claimable along with it.
  inventory.containers[0].add(30, true);
  EXPECT_EQ(lumberjack->GetState(), QuestState::CLAIMABLE);
  EXPECT_TRUE(badge.activeSelf());
  EXPECT_EQ(controller->calloutText->text, "1");
}

}  // namespace
}  // namespace dw
