// The player's start sequence restores the levels of its tools, also while they are put away.

#include <gtest/gtest.h>

#include "game/production/UpgradeSystem.h"
#include "game/world/PlayerTesting.h"

namespace dw::testing_player {
namespace {

Json tool(const char* name, const char* uniqueId, int level) {
  return {{"name", name},
          {"active", false},  // put away: its own first frame has not come
          {"components",
           Json::array({{{"component", "UpgradeSystem"}, {"uniqueId", uniqueId}, {"currentLevel", level}}})}};
}

TEST_F(PlayerTest, TheStartSequenceLoadsTheAxeAndThePickaxeLevels) {
  Json scene = sceneJson({0, 0, 0});
  for (Json& o : scene["objects"]) {
    if (o["name"] != "Player") continue;
    o["children"].push_back(tool("Axe", "AxeLevel", 1));
    o["children"].push_back(tool("Pickaxe", "PickaxeLevel", 0));
    for (Json& c : o["components"])
      if (c["component"] == "Player") {
        c["axe"] = "Player/Axe";
        c["pickaxe"] = "Player/Pickaxe";
      }
  }
  world.store().setInt("AxeLevel", 3);
  world.store().setInt("PickaxeLevel", 1);
  ASSERT_TRUE(world.loadScene(scene.dump(), "player.json"));
  player = world.engine().find("Player")->getComponent<Player>();
  ASSERT_TRUE(player->axe && player->pickaxe);
  EXPECT_EQ(player->pickaxe->currentLevel, 0);
  world.stepFrames(1);
  EXPECT_EQ(player->axe->currentLevel, 3);
  EXPECT_EQ(player->pickaxe->currentLevel, 1);
}

}  // namespace
}  // namespace dw::testing_player
