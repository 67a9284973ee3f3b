// The quest board on the shipped island, driven by the headless runner: the board holds the game,
// and the runner's clicks still reach its buttons.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/DriftwoodProcess.h"

namespace dw::testing {
namespace {

using Json = nlohmann::json;

TEST(QuestBoardScenarioTest, TheRunnerClaimsAQuestOnTheHeldBoardAndClosesIt) {
  ScratchDir dir;
  // A new game from the boot scene whose first quest has its wood gathered.
  const ProcessResult seeded = runDriftwood(
      dir, {"save", "--save", dir.file("save.db"), "set", "QuestDatas", "--string",
            R"({"list":[{"key":"WoodCollect","intValue":50,"questId":101}]})"});
  ASSERT_EQ(seeded.exitCode, 0) << seeded.err;
  const ProcessResult r = runDriftwood(
      dir, {"run", "--save", dir.file("save.db"), "--seconds", "10", "--input",
            scenarioFile("island-quest-board.jsonl").string(), "--journal", dir.file("journal.jsonl"),
            "--dump-store", dir.file("store.json"), "--dump-scene", dir.file("scene.json")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Json store = Json::parse(readFile(dir.file("store.json")));
  EXPECT_EQ(store["quest_101"]["value"], 1);
  EXPECT_EQ(store["Quest_101_Claimed"]["value"], 1);
  EXPECT_EQ(store["PlayerGold"]["value"], 20) << "the reward, once for two clicks";

  int claims = 0;
  std::istringstream lines(readFile(dir.file("journal.jsonl")));
  for (std::string line; std::getline(lines, line);) {
    const Json entry = Json::parse(line);
    if (entry["service"] == "GameAnalytics" && entry["operation"] == "newDesignEvent" &&
        entry["args"]["eventId"] == "QuestClaimID_101")
      ++claims;
  }
  EXPECT_EQ(claims, 1);

  const Json scene = Json::parse(readFile(dir.file("scene.json")));
  for (const Json& o : scene["objects"])
    EXPECT_NE(o["path"].get<std::string>().rfind("QuestsCanvas", 0), 0u) << "the board closed";
}

}  // namespace
}  // namespace dw::testing
