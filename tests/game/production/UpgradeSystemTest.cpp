// Levelled upgrades: the level table, the stored level, the dependencies, the purchase and its order.

#include "game/production/UpgradeSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/inventory/InventoryTesting.h"
#include "game/world/FollowCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/store/Store.h"

namespace dw::testing_inventory {
namespace {

Json price(const std::string& item, int amount) { return {{"inventoryItem", item}, {"amount", amount}}; }

/// A hut with three steps: 1 → 2 costs 4 wood and unlocks its second model and a flag; 2 → 3 costs
/// 2 stones and needs the forge built; 3 → 4 is free and waits for the claimed quest 7.
class UpgradeSystemTest : public InventoryTest {
protected:
  // The base set-up comes first because the rest uses its world. The object pointers are taken
  // last, once the scene they point into is loaded.
  void SetUp() override {
    InventoryTest::SetUp();
    // Record i describes the step from level i + 1 to i + 2, so a hut at level 2 reads the second
    // record, which asks for 2 stones and the forge.
    Json hutLevels =
        Json::array({{{"inventories", Json::array({price(kWood, 4)})},
                      {"unlocks", Json::array({"Hut/Model2", "Hut/Flag"})},
                      {"duration", 5}},
                     {{"inventories", Json::array({price(kStone, 2)})},
                      {"dependencies", Json::array({{{"upgradeSystem", "Forge"}, {"levelNo", 1}}})}},
                     {{"questDependencies", Json::array({"quest_7"})}}});
    // The player can pay for the whole chain: 10 wood less 4 leaves 6, and 3 stones less 2 leave
    // 1. Model2 and Flag start inactive so that an unlock shows, and the forge starts at level 0,
    // which leaves the hut's dependency on it unmet until a test changes that.
    loadObjects(
        {inventoryObject("Player", {stack(kWood, 10), stack(kStone, 3)}),
         {{"name", "Main Camera"},
          {"components", Json::array({{{"component", "FollowCamera"}, {"followTransform", "Player"}}})}},
         upgradeObject("Hut", "HutLevel", 1, hutLevels,
                       {{{"name", "Model2"}, {"active", false}}, {{"name", "Flag"}, {"active", false}}}),
         upgradeObject("Forge", "ForgeLevel", 0, Json::array({Json::object()})),
         {{"name", "Elsewhere"}}});
    InventoryUtil::playerInventory = &inventory("Player");
    // An upgrade takes its stored level on its first frame. Nothing is stored here, so the hut
    // stays at 1 and the forge at 0.
    world.stepFrames(1);
    hut = upgrade("Hut");
    forge = upgrade("Forge");
    cam = FollowCamera::instance.get();
    ASSERT_NE(cam, nullptr);
    clearHooks();
  }

  static Json upgradeObject(const std::string& name, const std::string& uniqueId, int level,
                            const Json& levels, const std::vector<Json>& children = {}) {
    return {{"name", name},
            {"components", Json::array({{{"component", "UpgradeSystem"},
                                         {"uniqueId", uniqueId},
                                         {"currentLevel", level},
                                         {"levels", levels}}})},
            {"children", children}};
  }

  UpgradeSystem* upgrade(const std::string& name) {
    return world.engine().find(name)->getComponent<UpgradeSystem>();
  }
  GameObject& object(const std::string& path) { return *world.scene().findPath(path); }
  /// Every dependency of every hut step met.
  void meetDependencies() {
    // Set in memory without saving, because a dependency compares the level in memory and not the
    // stored one.
    forge->currentLevel = 1;
    world.store().setInt("quest_7", 1);
  }
  // The fallback of -100 is a level no test uses, so a missing key cannot pass for a stored 0 or
  // -1.
  int storedHutLevel() { return world.store().getInt("HutLevel", -100); }

  // These point at the objects loaded by SetUp. Tests that call loadObjects again look up their
  // own upgrades by name.
  UpgradeSystem* hut = nullptr;
  UpgradeSystem* forge = nullptr;
  FollowCamera* cam = nullptr;
};

struct LevelRow {
  int level;
  int record;  // position in `levels` of the next step, or -1 for none
  bool available;
  bool affordable;
};

class LevelTable : public UpgradeSystemTest, public ::testing::WithParamInterface<LevelRow> {};

// With every dependency met and enough wood and stone in hand, the level alone decides the
// answers. Level 2 must give the record at index 1, while level 4 lies past the three records and
// gives null.
TEST_P(LevelTable, TheNextStepIsTheRecordBeforeTheLevel) {
  const LevelRow row = GetParam();
  meetDependencies();
  // The assigned level survives the queries below because nothing is stored under HutLevel; a
  // stored level would replace it.
  hut->currentLevel = row.level;
  const UpgradeLevelDefinition* next = hut->currentLevelDef();
  if (row.record < 0) EXPECT_EQ(next, nullptr);
  else EXPECT_EQ(next, &hut->levels[size_t(row.record)]);
  // Where there is no next step, both queries must answer false instead of reading a record.
  EXPECT_EQ(hut->isAvailable(), row.available);
  EXPECT_EQ(hut->hasEnoughResources(), row.affordable);
}

INSTANTIATE_TEST_SUITE_P(Hut, LevelTable,
                         ::testing::Values(LevelRow{-1, -1, false, false},  // never initialised
                                           LevelRow{0, -1, false, false},   // present but not owned
                                           LevelRow{1, 0, true, true}, LevelRow{2, 1, true, true},
                                           LevelRow{3, 2, true, true},     // the last record
                                           LevelRow{4, -1, false, false},  // the highest level
                                           LevelRow{5, -1, false, false}));

// Each pass buys one step, and the level must be stored at once, not at the end of the chain. The
// fourth purchase finds no record for level 4 and is refused.
TEST_F(UpgradeSystemTest, ABuildingGoesUpToItsHighestLevelAndNoFurther) {
  meetDependencies();
  for (int level = 2; level <= 4; ++level) {
    ASSERT_TRUE(hut->buyWithInventory()) << "to level " << level;
    EXPECT_EQ(hut->currentLevel, level);
    EXPECT_EQ(storedHutLevel(), level);
  }
  // The wood pays for the first step, 10 - 4 = 6, and the stones for the second, 3 - 2 = 1; the
  // third step takes nothing.
  EXPECT_EQ(amounts(inventory("Player")), (std::vector<int>{6, 1}));
  EXPECT_EQ(quests, (std::vector<QuestReport>{
                        {"HutBuild", 2, false}, {"HutBuild", 3, false}, {"HutBuild", 4, false}}));
  EXPECT_EQ(missionChecks, 3);
  EXPECT_FALSE(hut->buyWithInventory());
  EXPECT_EQ(hut->currentLevel, 4);
}

TEST_F(UpgradeSystemTest, AStoredLevelWinsOverTheSceneDataOnTheFirstQuery) {
  // The hut has already had its first frame, so what follows shows that a query reads the store
  // again and also corrects currentLevel.
  hut->currentLevel = 3;  // as if the scene data said 3
  world.store().setInt("HutLevel", 1);
  EXPECT_EQ(hut->currentLevelDef(), &hut->levels[0]);
  EXPECT_EQ(hut->currentLevel, 1);
  // Put back to 3 to show that isAvailable reloads the level by itself. The quest key is absent in
  // this test, so an answer based on level 3 would be false.
  hut->currentLevel = 3;
  EXPECT_TRUE(hut->isAvailable());  // the first step has no dependencies; the third would wait
  EXPECT_EQ(hut->currentLevel, 1);
}

TEST_F(UpgradeSystemTest, TheFirstFrameTakesTheStoredLevelAndWithoutOneKeepsTheSceneData) {
  world.store().setInt("HutLevel", 2);
  // Neither upgrade has level records, which shows that taking over the stored level does not
  // depend on them.
  loadObjects({upgradeObject("Stored", "HutLevel", 4, Json::array()),
               upgradeObject("Fresh", "NeverSaved", 3, Json::array())});
  EXPECT_EQ(upgrade("Stored")->currentLevel, 4);  // before its first frame
  world.stepFrames(1);
  EXPECT_EQ(upgrade("Stored")->currentLevel, 2);
  EXPECT_EQ(upgrade("Fresh")->currentLevel, 3);
  // Keeping the scene's level must not write it to the store, or a later change of the scene data
  // would be hidden by the saved copy.
  EXPECT_FALSE(world.store().hasKey("NeverSaved"));
}

TEST_F(UpgradeSystemTest, AMissingQuestKeyHoldsBackAStepWhoseOtherDemandsAreMet) {
  meetDependencies();
  // The key is removed after everything else has been met, so the quest alone can hold the step
  // back.
  world.store().deleteKey("quest_7");
  hut->currentLevel = 3;
  EXPECT_TRUE(hut->hasEnoughResources());
  EXPECT_FALSE(hut->isAvailable());
  // A string in place of the usual number shows that the presence of the key counts, not its
  // value.
  world.store().setString("quest_7", "claimed");  // any value under the key will do
  EXPECT_TRUE(hut->isAvailable());
}

TEST_F(UpgradeSystemTest, AFreeStepIsAffordableWithoutAnyPlayerInventory) {
  meetDependencies();
  hut->currentLevel = 3;
  // The third step lists no inventories, so both the check and the payment have to work without a
  // player inventory to look at.
  InventoryUtil::playerInventory.reset();
  EXPECT_TRUE(hut->hasEnoughResources());
  EXPECT_TRUE(hut->buyWithInventory());
  EXPECT_EQ(hut->currentLevel, 4);
}

/// What a refused purchase lacks besides its level.
enum class Lack { Nothing, Wood, ForgeBuilt, QuestKey };

struct Refusal {
  const char* why;
  int level;
  Lack lack;
};

class Refused : public UpgradeSystemTest, public ::testing::WithParamInterface<Refusal> {};

// Each row starts from a hut whose dependencies are met and then takes away one thing, or picks a
// level without a next step. Afterwards everything a purchase touches is compared: level, store,
// inventory, reports, mission checks, listeners and unlocks.
TEST_P(Refused, APurchaseThatIsRefusedChangesNothing) {
  meetDependencies();
  hut->currentLevel = GetParam().level;
  switch (GetParam().lack) {
    case Lack::Nothing: break;
    // One short of the 4 wood the first step costs. Container 0 is the wood because the player's
    // stacks were listed in that order.
    case Lack::Wood: inventory("Player").containers[0].amount = 3; break;
    case Lack::ForgeBuilt: forge->currentLevel = 0; break;
    case Lack::QuestKey: world.store().deleteKey("quest_7"); break;
  }
  // Taken after the lack is set up, so the row with too little wood is compared with 3 and not
  // with the original 10.
  const std::vector<int> held = amounts(inventory("Player"));
  int raised = 0;
  const auto listening = hut->onUpgrade.addListener([&](UpgradeSystem&) { ++raised; });

  EXPECT_FALSE(hut->buyWithInventory());
  EXPECT_EQ(hut->currentLevel, GetParam().level);
  // The level assigned above was not saved, so a key found here could come only from the refused
  // purchase.
  EXPECT_FALSE(world.store().hasKey("HutLevel"));
  EXPECT_EQ(amounts(inventory("Player")), held);
  EXPECT_TRUE(quests.empty());
  EXPECT_EQ(missionChecks, 0);
  EXPECT_EQ(raised, 0);
  // Model2 belongs to the first step, so this matters for the row at level 1.
  EXPECT_FALSE(object("Hut/Model2").activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Hut, Refused,
                         ::testing::Values(Refusal{"NotEnoughResources", 1, Lack::Wood},
                                           Refusal{"UpgradeDependencyUnmet", 2, Lack::ForgeBuilt},
                                           Refusal{"QuestKeyMissing", 3, Lack::QuestKey},
                                           Refusal{"HighestLevel", 4, Lack::Nothing},
                                           Refusal{"NotOwned", 0, Lack::Nothing},
                                           Refusal{"NeverInitialised", -1, Lack::Nothing}),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and wants them unique, so each reason is written as one word.
                           return std::string(info.param.why);
                         });

// The purchase is observed at three moments. The level is stored before the counter is reported
// and the missions are checked; payment and unlocks follow, and the listeners come last and see
// the finished state.
TEST_F(UpgradeSystemTest, APurchaseStoresCountsChecksPaysUnlocksToursThenTellsItsListeners) {
  std::vector<std::string> seen;
  auto snapshot = [&](const std::string& moment) {
    seen.push_back(moment + ": stored " + std::to_string(storedHutLevel()) + ", reports " +
                   std::to_string(quests.size()) + ", wood " +
                   std::to_string(inventory("Player").containers[0].amount) + ", flag " +
                   (object("Hut/Flag").activeSelf() ? "on" : "off"));
  };
  hooks.observe = snapshot;
  const auto listening = hut->onUpgrade.addListener([&](UpgradeSystem& bought) {
    EXPECT_EQ(&bought, hut);
    // currentLevel has already gone up to 2, so the step just bought is at currentLevel - 2 = 0,
    // while the next one would be at currentLevel - 1.
    EXPECT_EQ(&bought.levels[size_t(bought.currentLevel - 2)], &hut->levels[0]);  // the step just bought
    snapshot("onUpgrade");
    // A tour started now replaces one the purchase started before, so this one must be shown.
    FollowCamera::ShowPOI({Ref<GameObject>(&object("Elsewhere"))});
  });

  ASSERT_TRUE(hut->buyWithInventory());
  // The counter line shows 0 reports because it is observed before the report is recorded. Wood is
  // still 10 at the check and 6 for the listeners, which places the payment between them.
  EXPECT_EQ(seen, (std::vector<std::string>{"counter: stored 2, reports 0, wood 10, flag off",
                                            "check: stored 2, reports 1, wood 10, flag off",
                                            "onUpgrade: stored 2, reports 1, wood 6, flag on"}));
  EXPECT_EQ(quests, (std::vector<QuestReport>{{"HutBuild", 2, false}}));
  EXPECT_TRUE(object("Hut/Model2").activeSelf());
  // The purchase's own tour would have reached Model2 by now, so finding Elsewhere shows that the
  // listener's tour was started after it.
  world.runFor(1.6);
  EXPECT_EQ(cam->followTransform.get(), &object("Elsewhere"));
}

// The camera is sampled at 0, 1.6, 3.6 and 5.6 seconds and must be on the player, Model2, Flag and
// the player again. The order is that of the step's unlocks list.
TEST_F(UpgradeSystemTest, TheCameraToursTheUnlockedObjectsInOrderAndComesBack) {
  ASSERT_TRUE(hut->buyWithInventory());
  EXPECT_EQ(cam->followTransform.get(), world.engine().find("Player"));
  world.runFor(1.6);
  EXPECT_EQ(cam->followTransform.get(), &object("Hut/Model2"));
  world.runFor(2);
  EXPECT_EQ(cam->followTransform.get(), &object("Hut/Flag"));
  world.runFor(2);
  EXPECT_EQ(cam->followTransform.get(), world.engine().find("Player"));
}

TEST_F(UpgradeSystemTest, AStepWithoutUnlocksStartsNoTour) {
  meetDependencies();
  hut->currentLevel = 2;
  // The camera is sent elsewhere first, so that a tour started by the purchase, even an empty one
  // that just returns to the player, would be noticed.
  cam->ShowPOIClassSingle(&object("Elsewhere"));
  ASSERT_TRUE(hut->buyWithInventory());
  world.runFor(5);
  EXPECT_EQ(cam->followTransform.get(), &object("Elsewhere"));
}

TEST_F(UpgradeSystemTest, SaveStoresTheLevelUnderItsIdAndMirrorsItInTheBuildCounter) {
  // The forge has a single level record, yet 7 is stored and reported as it stands: save does not
  // limit the level to the table.
  forge->currentLevel = 7;
  forge->save();
  EXPECT_EQ(world.store().getInt("ForgeLevel"), 7);
  EXPECT_EQ(quests, (std::vector<QuestReport>{{"ForgeBuild", 7, false}}));
  EXPECT_EQ(missionChecks, 1);
}

struct CompletedRow {
  int level;
  int objectiveLevel;
  bool done;
};

class Completed : public UpgradeSystemTest, public ::testing::WithParamInterface<CompletedRow> {};

TEST_P(Completed, ComparesTheLevelInMemoryWithTheObjective) {
  forge->currentLevel = GetParam().level;
  // A stored 9 would satisfy every row, so the rows that expect false fail if the comparison reads
  // the store.
  world.store().setInt("ForgeLevel", 9);  // not reloaded
  MissionObjective objective;
  objective.level = GetParam().objectiveLevel;
  EXPECT_EQ(forge->completed(objective), GetParam().done);
}

// The objective's level is a minimum: 3 satisfies an objective of 2, while 2 does not satisfy 3.
INSTANTIATE_TEST_SUITE_P(Forge, Completed,
                         ::testing::Values(CompletedRow{1, 1, true},   // built
                                           CompletedRow{0, 1, false},  // not yet built
                                           CompletedRow{-1, 1, false}, CompletedRow{2, 3, false},
                                           CompletedRow{3, 2, true}));

TEST_F(UpgradeSystemTest, ADependencyIsMetFromTheLevelInMemory) {
  UpgradeLevelDependency dependency{Ref<UpgradeSystem>(forge), 2};
  forge->currentLevel = 1;
  // The stored 5 would meet the required 2, so the refusal below shows that memory decides. Level
  // 3 passes later because the requirement is a minimum.
  world.store().setInt("ForgeLevel", 5);
  EXPECT_FALSE(dependency.check());
  forge->currentLevel = 2;
  EXPECT_TRUE(dependency.check());
  forge->currentLevel = 3;
  EXPECT_TRUE(dependency.check());
  EXPECT_FALSE(UpgradeLevelDependency{}.check());
}

TEST_F(UpgradeSystemTest, ADependencyWithoutAnUpgradeIsIgnored) {
  meetDependencies();
  hut->currentLevel = 2;
  // Checked on its own, an empty dependency answers false, as the test before shows. The hut must
  // therefore skip it instead of asking it, or this step would be blocked for good.
  hut->levels[1].dependencies.push_back({});
  EXPECT_TRUE(hut->isAvailable());
}

// Level 1 would normally read the first record. With an empty table that index is out of range, so
// the lookup has to compare it with the number of records.
TEST_F(UpgradeSystemTest, WithoutLevelRecordsNothingIsOnOffer) {
  loadObjects({upgradeObject("Bare", "BareLevel", 1, Json::array())});
  UpgradeSystem* bare = upgrade("Bare");
  EXPECT_EQ(bare->currentLevelDef(), nullptr);
  EXPECT_FALSE(bare->isAvailable());
  EXPECT_FALSE(bare->hasEnoughResources());
  EXPECT_FALSE(bare->buyWithInventory());
}

}  // namespace
}  // namespace dw::testing_inventory
