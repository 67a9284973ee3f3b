// The shipped island played by the real executable from the scenario scripts in tests/scenarios.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DriftwoodProcess.h"
#include "scenarios_test/RunOutcome.h"

namespace dw::testing {
namespace {

using Json = nlohmann::json;

/// Plays `script` for `seconds` on the save file `save` inside `dir`.
Outcome playIsland(const ScratchDir& dir, const std::string& script, const std::string& seconds,
             const std::string& save = "save.db") {
  const ProcessResult r =
      runDriftwood(dir, {"run", "--scene", "island", "--save", dir.file(save), "--seconds", seconds,
                         "--input", scenarioFile(script).string(), "--dump-store", dir.file("store.json"),
                         "--dump-scene", dir.file("scene.json")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return {Json::parse(readFile(dir.file("store.json"))), Json::parse(readFile(dir.file("scene.json")))};
}

void expectAt(const Json& position, float x, float y, float z, float tolerance = 1e-3f) {
  EXPECT_NEAR(position["x"].get<float>(), x, tolerance) << position;
  EXPECT_NEAR(position["y"].get<float>(), y, tolerance) << position;
  EXPECT_NEAR(position["z"].get<float>(), z, tolerance) << position;
}

TEST(IslandScenarioTest, NewGameWakesOnTheBeachAndWalksUpToTheVillage) {
  ScratchDir dir;
  const Outcome o = playIsland(dir, "island-new-game.jsonl", "30");
  EXPECT_FALSE(o.store.contains("PlayerPosition"));
  const Json& player = o.component("Player", "Player");
  EXPECT_TRUE(player["userInteractionEnabled"].get<bool>());
  EXPECT_EQ(o.component("Player", "HealthSystem")["currentHealth"], 10.0);
  // Up the ramp and the stone step onto the plateau.
  EXPECT_LT(o.object("Player")["position"]["z"].get<float>(), 102.5f);
  EXPECT_NEAR(o.object("Player")["position"]["y"].get<float>(), 0.906f, 1e-3f);
  const Json& camera = o.component("Main Camera", "FollowCamera");
  expectAt(camera["offset"], 0, 10, 9);
  EXPECT_EQ(camera["followSpeed"], 3.0);
  EXPECT_FALSE(o.object("UI/Tutorial8")["activeSelf"].get<bool>());
}

TEST(IslandScenarioTest, SwimmingOutDrownsAndRespawnsOnTheBeach) {
  ScratchDir dir;
  // Into the sea at about 10 s; drowned about 20 s later; back 4 s after that.
  const Outcome dead = playIsland(dir, "island-drowning.jsonl", "32");
  EXPECT_TRUE(dead.component("Player", "HealthSystem")["isDead"].get<bool>());
  EXPECT_GT(dead.component("Player", "Player")["swimtime"].get<float>(), 20.0f);
  const Json& at = dead.object("Player")["position"];
  EXPECT_GT(at["z"].get<float>(), 128.0f) << "out in the sea";
  EXPECT_TRUE(dead.object("SeaSerpent")["activeSelf"].get<bool>());
  // It rose 9.5 units on the character's -x side and has been swimming along +x since.
  const Json& serpent = dead.object("SeaSerpent")["position"];
  EXPECT_GT(serpent["x"].get<float>(), at["x"].get<float>() - 9.5f);
  EXPECT_NEAR(serpent["y"].get<float>(), at["y"].get<float>(), 1e-2f);
  EXPECT_NEAR(serpent["z"].get<float>(), at["z"].get<float>(), 1e-2f);
  expectAt(dead.object("SeaSerpent")["rotation"], 0, 90, 0, 0.5f);
  EXPECT_FALSE(dead.object("Player/Body")["activeSelf"].get<bool>());

  ScratchDir again;
  const Outcome back = playIsland(again, "island-drowning.jsonl", "60");
  EXPECT_FALSE(back.component("Player", "HealthSystem")["isDead"].get<bool>());
  EXPECT_EQ(back.component("Player", "HealthSystem")["currentHealth"], 100.0);
  expectAt(back.object("Player")["position"], 27, -0.4f, 118);
  EXPECT_EQ(back.component("Player", "Player")["swimtime"], 0.0);
  EXPECT_TRUE(back.object("Player/Body")["activeSelf"].get<bool>());
}

TEST(IslandScenarioTest, ContinuedGameStartsAndRespawnsAtTheCheckpoint) {
  ScratchDir dir;
  const std::string save = dir.file("save.db");
  for (const std::vector<std::string>& set :
       {std::vector<std::string>{"save", "--save", save, "set", "PlayerPosition", "--string",
                                 R"({"x": 24.45, "y": 0.906, "z": 96.4})"},
        std::vector<std::string>{"save", "--save", save, "set", "CheckpointType", "--int", "0"}})
    ASSERT_EQ(runDriftwood(dir, set).exitCode, 0);
  const Outcome o = playIsland(dir, "island-continued-game.jsonl", "30");
  // Walked off at 1 s, died at 3 s, back at the checkpoint at 7 s with full health.
  expectAt(o.object("Player")["position"], 24.45f, 0.906f, 96.4f);
  EXPECT_FALSE(o.component("Player", "HealthSystem")["isDead"].get<bool>());
  EXPECT_EQ(o.component("Player", "HealthSystem")["currentHealth"], 100.0);
  EXPECT_TRUE(o.component("Player", "Player")["userInteractionEnabled"].get<bool>());
  EXPECT_TRUE(o.object("island0")["activeSelf"].get<bool>());
  EXPECT_EQ(o.store["PlayerPosition"]["value"], R"({"x": 24.45, "y": 0.906, "z": 96.4})");
}

// A new player's first start: the boot scene brings the SDK up, whose consent popup holds game time
// at 0 until it is answered. The run's clock goes on meanwhile, so the scripted click reaches it.
TEST(IslandScenarioTest, TheForestGateMakesTheExplorerQuestClaimableAndTheBadgeShakesUp) {
  ScratchDir dir;
  // island-explorer-quest.jsonl walks from the beach up through the village to the north forest's gate
  // checkpoint, which it enters at about 25.9 s.
  const auto badge = [](const Outcome& o) { return o.object("Quests/QuestButton/Badge")["activeSelf"].get<bool>(); };
  const auto turn = [](const Outcome& o) { return o.object("Quests/QuestButton")["rotation"]["z"].get<float>(); };
  const Outcome before = playIsland(dir, "island-explorer-quest.jsonl", "25.4", "before.db");
  EXPECT_FALSE(badge(before)) << "nothing is claimable on a new game";
  EXPECT_EQ(before.store["QuestDatas"]["value"].get<std::string>().find("ForestGateCheckpoint"), std::string::npos);

  const Outcome entered = playIsland(dir, "island-explorer-quest.jsonl", "26.0", "entered.db");
  EXPECT_TRUE(badge(entered));
  EXPECT_EQ(entered.component("Quests/QuestButton/Badge/Count", "Text")["text"], "1");
  EXPECT_GT(std::abs(turn(entered)), 0.5f) << "the button shakes as the count rises";

  const Outcome after = playIsland(dir, "island-explorer-quest.jsonl", "28", "after.db");
  EXPECT_TRUE(badge(after));
  EXPECT_EQ(after.component("Quests/QuestButton/Badge/Count", "Text")["text"], "1");
  EXPECT_FLOAT_EQ(turn(after), 0) << "and stands straight once the shake is over";
  const std::string records = after.store["QuestDatas"]["value"];
  EXPECT_NE(records.find(R"({"key":"ForestGateCheckpoint","intValue":1,"questId":150})"), std::string::npos) << records;
  EXPECT_FALSE(after.store.contains("Quest_150_Claimed")) << "claimable, not claimed";
  EXPECT_EQ(after.store["CheckpointType"]["value"], 0) << "the gate is also the respawn point";
}

TEST(IslandScenarioTest, FreshSaveAnswersTheConsentPopupAndReachesTheIsland) {
  ScratchDir dir;
  const ProcessResult r = runDriftwood(
      dir, {"run", "--save", dir.file("save.db"), "--seconds", "12", "--input",
            scenarioFile("boot-fresh-save-consent.jsonl").string(), "--log", dir.file("log.txt"),
            "--dump-store", dir.file("store.json"), "--dump-scene", dir.file("scene.json")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string log = readFile(dir.file("log.txt"));
  const size_t opened = log.find("[KILN][CONSENT] Opening pre-permission popup.");
  const size_t answered = log.find("[CONSENT] OPT-IN");
  const size_t ready = log.find("[KILN] All modules are initialized.");
  ASSERT_NE(opened, std::string::npos) << log;
  ASSERT_NE(answered, std::string::npos) << "the click never reached the popup\n" << log;
  ASSERT_NE(ready, std::string::npos) << log;
  EXPECT_LT(opened, answered);
  EXPECT_LT(answered, ready);

  const Outcome o{Json::parse(readFile(dir.file("store.json"))), Json::parse(readFile(dir.file("scene.json")))};
  EXPECT_EQ(o.store["kiln-prepopup-accepted"]["value"], 1);
  for (const Json& object : o.scene["objects"])
    EXPECT_NE(object["path"].get<std::string>().rfind("PrePermissionPopup", 0), 0u) << "the popup is gone";
  EXPECT_TRUE(o.object("island0")["activeSelf"].get<bool>());
  EXPECT_TRUE(o.component("Player", "Player")["userInteractionEnabled"].get<bool>());
}

// --- the road of one chop ---

/// The cove tree four metres west of the start point, as the island's data sets it: three pieces,
/// 2 units per hit per axe level, a stock of 6 wood and its regrowth 8 s after its first hit.
const std::string kPalm = "island0/Cove/Palm4";
constexpr int kPalmPieces = 3;
constexpr int kPalmEveryHit = 2;
constexpr int kPalmSceneStock = 6;
constexpr double kPalmRespawn = 8;
/// island-one-chop.jsonl runs west from the start point into the palm's volume at about 1.18 s; the
/// chop clip lands its impact 0.3 s after the swing starts.
constexpr double kFirstImpact = 1.47;
/// Swings start one chop cooldown (0.65 s) apart, at the first physics step after it ran out.
constexpr double kSwingPace = 0.66;
/// How far before or after an expected moment a run is stopped.
constexpr double kMargin = 0.1;

/// What one dump shows of the palm, its pickups and the player.
struct ChopState {
  int piecesRemaining = 0;
  int piecesActive = 0;
  int stock = 0;
  int stockCapacity = 0;
  /// The player's wood stack, and what the store holds under its key (null while never stored).
  int wood = 0;
  Json storedWood;
  /// Units carried by each of the palm's pickups in flight.
  std::vector<int> pickups;
  /// Regrowth timers of the palm waiting under "RespawnHandlers".
  int timers = 0;
  Json triggerCenter;
  bool onCooldown = false;
};

ChopState chopState(const Outcome& o) {
  ChopState s;
  const Json& tree = o.component(kPalm, "InteractableTree");
  s.piecesRemaining = tree["piecesRemaining"].get<int>();
  for (const Json& piece : tree["pieces"]) s.piecesActive += o.object(piece.get<std::string>())["activeSelf"].get<bool>();
  const Json& stock = o.component(kPalm, "InventorySystem")["containers"][0];
  s.stock = stock["amount"].get<int>();
  s.stockCapacity = stock["fullAmount"].get<int>();
  for (const Json& stack : o.component("Player", "InventorySystem")["containers"])
    if (stack["uniqueId"] == "PlayerWood") s.wood = stack["amount"].get<int>();
  if (o.store.contains("PlayerWood")) s.storedWood = o.store["PlayerWood"]["value"];
  for (const Json& object : o.scene["objects"])
    for (const Json& c : object["components"]) {
      if (c["component"] == "CollectibleScript" && c["source"] == kPalm) s.pickups.push_back(c["itemValue"].get<int>());
      if (c["component"] == "RespawnHandler" && c["objectToRespawn"] == kPalm &&
          object["path"].get<std::string>().rfind("RespawnHandlers/", 0) == 0)
        ++s.timers;
    }
  s.triggerCenter = o.component(kPalm, "CapsuleCollider")["center"];
  s.onCooldown = o.component("Player", "Player")["onCooldown"].get<bool>();
  return s;
}

/// A continued game at the start point with the axe at the level of the parameter; every run starts
/// from a fresh save, so runs of different lengths show the same game at different moments.
class OneChop : public ::testing::TestWithParam<int> {
protected:
  int axeLevel() const { return GetParam(); }
  /// Units of one hit, and the stock a cycle of hits carries.
  int perHit() const { return kPalmEveryHit * axeLevel(); }
  int need() const { return perHit() * kPalmPieces; }

  ChopState at(double seconds) {
    const std::string save = "chop-" + std::to_string(runs_++) + ".db";
    for (const std::vector<std::string>& set :
         {std::vector<std::string>{"save", "--save", dir_.file(save), "set", "PlayerPosition", "--string",
                                   R"({"x": 27, "y": -0.4, "z": 118})"},
          std::vector<std::string>{"save", "--save", dir_.file(save), "set", "AxeLevel", "--int",
                                   std::to_string(axeLevel())}})
      EXPECT_EQ(runDriftwood(dir_, set).exitCode, 0);
    SCOPED_TRACE("after " + std::to_string(seconds) + " s");
    return chopState(playIsland(dir_, "island-one-chop.jsonl", std::to_string(seconds), save));
  }

  ScratchDir dir_;
  int runs_ = 0;
};

TEST_P(OneChop, SwingsFollowTheCooldownAndEachLandingMovesTheHitsUnitsToThePlayer) {
  for (int hit = 0; hit < kPalmPieces; ++hit) {
    SCOPED_TRACE("impact " + std::to_string(hit + 1));
    const double impact = kFirstImpact + hit * kSwingPace;
    const ChopState before = at(impact - kMargin);
    EXPECT_TRUE(before.onCooldown) << "the swing started before its impact";
    EXPECT_EQ(before.piecesRemaining, kPalmPieces - hit);
    if (hit == 0) {
      EXPECT_EQ(before.stockCapacity, kPalmSceneStock) << "the scene's stock until the first hit";
      EXPECT_TRUE(before.pickups.empty());
      EXPECT_EQ(before.wood, 0);
    }

    const ChopState after = at(impact + kMargin);
    EXPECT_EQ(after.piecesRemaining, kPalmPieces - hit - 1);
    // The first hit sizes the stock by the axe; each impact launches one pickup worth one hit, and
    // each landed one has moved its units from the palm to the player's stored stack.
    EXPECT_EQ(after.stockCapacity, need());
    ASSERT_FALSE(after.pickups.empty()) << "the impact's pickup is in flight";
    for (int units : after.pickups) EXPECT_EQ(units, perHit());
    EXPECT_EQ(after.wood % perHit(), 0);
    EXPECT_EQ(int(after.pickups.size()) + after.wood / perHit(), hit + 1);
    EXPECT_EQ(after.stock + after.wood, need());
    if (after.wood > 0) {
      EXPECT_EQ(after.storedWood, after.wood);
    }
    EXPECT_EQ(after.timers, 1) << "the first hit started the regrowth clock";
    // The last piece takes the volume out of reach; until then it stays where the scene put it.
    if (hit + 1 == kPalmPieces) {
      expectAt(after.triggerCenter, 0, 1000, 0);
    } else {
      expectAt(after.triggerCenter, 0, 1.25f, 0);
    }
  }

  // Every pickup has landed: the whole stock is the player's and stored, and the used-up palm starts
  // no more swings.
  const ChopState done = at(kFirstImpact + (kPalmPieces - 1) * kSwingPace + 0.9);
  EXPECT_TRUE(done.pickups.empty());
  EXPECT_EQ(done.wood, need());
  EXPECT_EQ(done.storedWood, need());
  EXPECT_EQ(done.stock, 0);
  EXPECT_EQ(done.piecesActive, 0);
  expectAt(done.triggerCenter, 0, 1000, 0);
  EXPECT_FALSE(done.onCooldown);
}

TEST_P(OneChop, ThePalmRegrowsItsRespawnTimeAfterTheFirstHit) {
  const double regrowth = kFirstImpact + kPalmRespawn;
  const ChopState bare = at(regrowth - kMargin);
  EXPECT_EQ(bare.piecesActive, 0);
  EXPECT_EQ(bare.stock, 0);
  EXPECT_EQ(bare.wood, need());
  EXPECT_EQ(bare.timers, 1);
  expectAt(bare.triggerCenter, 0, 1000, 0);
  EXPECT_FALSE(bare.onCooldown) << "nothing to swing at while the palm is out of reach";

  // The stock refills at once; the pieces come back one by one, the volume after the last.
  const ChopState growing = at(regrowth + 0.15);
  EXPECT_EQ(growing.timers, 0);
  EXPECT_EQ(growing.piecesRemaining, kPalmPieces);
  EXPECT_EQ(growing.stock, need());
  EXPECT_GT(growing.piecesActive, 0);
  EXPECT_LT(growing.piecesActive, kPalmPieces);
  expectAt(growing.triggerCenter, 0, 1000, 0);

  const ChopState grown = at(regrowth + 0.5);
  EXPECT_EQ(grown.piecesActive, kPalmPieces);
  EXPECT_EQ(grown.stock, need());
  expectAt(grown.triggerCenter, 0, 1.25f, 0);
  EXPECT_TRUE(grown.onCooldown) << "the player, still at the palm, swings at it again";
  EXPECT_EQ(grown.wood, need());
}

INSTANTIATE_TEST_SUITE_P(AxeLevels, OneChop, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Axe" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace dw::testing
