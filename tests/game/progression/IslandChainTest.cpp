// The shipped island's mission chain on a new game: every objective waits for play. An objective
// whose related object answers "done" before anything happened (a site's empty delivery inventory,
// say) would be skipped the moment it became current.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/progression/MissionSystem.h"
#include "platform/core/GameObject.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

TEST(IslandChainTest, NoObjectiveOfANewGameIsDoneBeforeItIsPlayed) {
  const auto island = Resources::assetsRoot() / "scenes" / "island.json";
  if (!std::filesystem::is_regular_file(island)) GTEST_SKIP() << "no island scene";
  HeadlessWorld world;
  ASSERT_TRUE(SceneLoader::loadFile(world.engine(), island.string()));
  world.stepFrames(2);
  GameObject* missions = world.engine().find("Missions");
  ASSERT_NE(missions, nullptr);
  MissionSystem* chain = missions->getComponent<MissionSystem>();
  ASSERT_NE(chain, nullptr);
  ASSERT_EQ(chain->objectives.size(), size_t(MissionSystem::kReportedObjectives));
  for (const MissionObjective& objective : chain->objectives) {
    MissionObjective probe = objective;  // checking a copy leaves the chain as it is
    EXPECT_FALSE(probe.check(world.engine())) << objective.uniqueId << " (" << objective.title << ")";
  }
}

}  // namespace
}  // namespace dw
