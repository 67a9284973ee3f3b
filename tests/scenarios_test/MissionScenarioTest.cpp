// The mission chain on the shipped island, played by the real executable from a new game.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DriftwoodProcess.h"

namespace dw::testing {
namespace {

using Json = nlohmann::json;

/// One run from the boot scene on `save`: the store, the scene and the analytics events the vendor
/// sandboxes journalled (GameAnalytics' design events, in order).
struct Played {
  Json store;
  Json scene;
  std::vector<std::string> events;

  const Json& component(const std::string& path, const std::string& type) const {
    for (const Json& o : scene["objects"])
      if (o["path"] == path)
        for (const Json& c : o["components"])
          if (c["component"] == type) return c;
    ADD_FAILURE() << path << " has no " << type;
    static const Json none;
    return none;
  }
};

Played play(const ScratchDir& dir, const std::string& save, const std::string& seconds, const std::string& journal,
            const std::string& script = "island-first-objective.jsonl") {
  const ProcessResult r = runDriftwood(
      dir, {"run", "--save", dir.file(save), "--seconds", seconds, "--input",
            scenarioFile(script).string(), "--journal", dir.file(journal),
            "--dump-store", dir.file("store.json"), "--dump-scene", dir.file("scene.json")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Played run{Json::parse(readFile(dir.file("store.json"))), Json::parse(readFile(dir.file("scene.json"))), {}};
  std::istringstream lines(readFile(dir.file(journal)));
  for (std::string line; std::getline(lines, line);) {
    const Json entry = Json::parse(line);
    if (entry["service"] == "GameAnalytics" && entry["operation"] == "newDesignEvent")
      run.events.push_back(entry["args"]["eventId"]);
  }
  return run;
}

bool has(const std::vector<std::string>& events, const std::string& id) {
  return std::find(events.begin(), events.end(), id) != events.end();
}

std::string title(const Played& run) {
  return run.component("Missions/MissionUI/TitleArea/TitlePanel/Title", "Text")["text"];
}

TEST(MissionScenarioTest, ANewGameGathersTheFirstWoodAndTheChainMovesOnAcrossARestart) {
  ScratchDir dir;
  // After the consent popup the castaway walks to the palm by the start point and chops it.
  const Played first = play(dir, "save.db", "16", "before.jsonl");
  EXPECT_FALSE(first.store.contains("Mission01Wood")) << "nothing gathered before the walk";
  EXPECT_EQ(title(first), "Gather 5 wood") << "shown once the player took control";

  const Played chopped = play(dir, "chopped.db", "24", "chopped.jsonl");
  EXPECT_EQ(chopped.store["PlayerWood"]["value"], 6);
  EXPECT_EQ(chopped.store["Mission01Wood"]["value"], 1);
  EXPECT_TRUE(has(chopped.events, "ObjectiveCompleteCount_1"));
  EXPECT_FALSE(has(chopped.events, "ObjectiveCompleteCount_2")) << "the campfire is not built";
  EXPECT_EQ(title(chopped), "Build a campfire");
  EXPECT_EQ(chopped.component("Missions", "MissionSystem")["objectives"].size(), 36u);

  // Started again on that save (consent given, so no popup), the gathered objective is dropped and
  // nothing is reported twice.
  const Played again = play(dir, "chopped.db", "20", "again.jsonl", "island-idle.jsonl");
  const Json& chain = again.component("Missions", "MissionSystem")["objectives"];
  ASSERT_EQ(chain.size(), 36u);
  EXPECT_EQ(chain[0]["title"], "Build a campfire");
  EXPECT_FALSE(has(again.events, "ObjectiveCompleteCount_1"));
  EXPECT_EQ(title(again), "Build a campfire");
}

}  // namespace
}  // namespace dw::testing
