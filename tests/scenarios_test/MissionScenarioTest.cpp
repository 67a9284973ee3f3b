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

Played playChain(const ScratchDir& dir, const std::string& save, const std::string& seconds, const std::string& journal,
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
  const Played first = playChain(dir, "save.db", "16", "before.jsonl");
  EXPECT_FALSE(first.store.contains("Mission01Wood")) << "nothing gathered before the walk";
  EXPECT_EQ(title(first), "Gather 5 wood") << "shown once the player took control";

  const Played chopped = playChain(dir, "chopped.db", "24", "chopped.jsonl");
  EXPECT_EQ(chopped.store["PlayerWood"]["value"], 6);
  EXPECT_EQ(chopped.store["Mission01Wood"]["value"], 1);
  EXPECT_TRUE(has(chopped.events, "ObjectiveCompleteCount_1"));
  EXPECT_FALSE(has(chopped.events, "ObjectiveCompleteCount_2")) << "the campfire is not built";
  EXPECT_EQ(title(chopped), "Build a campfire");
  EXPECT_EQ(chopped.component("Missions", "MissionSystem")["objectives"].size(), 36u);

  // Started again on that save (consent given, so no popup), the gathered objective is dropped and
  // nothing is reported twice.
  const Played again = playChain(dir, "chopped.db", "20", "again.jsonl", "island-idle.jsonl");
  const Json& chain = again.component("Missions", "MissionSystem")["objectives"];
  ASSERT_EQ(chain.size(), 36u);
  EXPECT_EQ(chain[0]["title"], "Build a campfire");
  EXPECT_FALSE(has(again.events, "ObjectiveCompleteCount_1"));
  EXPECT_EQ(title(again), "Build a campfire");
}

/// The store keys of the chain's first six objectives, in chain order.
const std::vector<std::string> kFirstSix = {"Mission01Wood",     "Mission02Campfire", "Mission03Stone",
                                            "Mission04Pickaxe",  "Mission05Stone",    "Mission06Workbench"};

TEST(MissionScenarioTest, TheFirstSixObjectivesCompleteInOrderFromPlay) {
  ScratchDir dir;
  // island-first-six-objectives.jsonl: nine wood from two palms on the beach, the campfire, the stone
  // pile, the pickaxe by the mossy rock, three rocks mined there, a pine felled for the workbench's
  // wood, the workbench. Each moment below is the end of one stretch of play.
  struct Stretch {
    const char* seconds;
    size_t done;       // objectives completed by then
    const char* next;  // the title then current
  };
  const std::vector<Stretch> stretches = {{"25.8", 1, "Build a campfire"},  {"32.5", 2, "Pick up a stone"},
                                          {"46.6", 3, "Find the pickaxe"},   {"60.8", 4, "Mine 10 stone"},
                                          {"73.2", 5, "Build the workbench"}, {"87.2", 6, "Upgrade your axe"}};
  Played last;
  for (const Stretch& stretch : stretches) {
    SCOPED_TRACE(std::string("after ") + stretch.seconds + " s");
    // Every stretch is played from a new game.
    last = playChain(dir, std::string("six-") + stretch.seconds + ".db", stretch.seconds, "journal.jsonl",
                "island-first-six-objectives.jsonl");
    for (size_t i = 0; i < kFirstSix.size(); ++i) {
      const bool done = last.store.contains(kFirstSix[i]) && last.store[kFirstSix[i]]["value"] == 1;
      EXPECT_EQ(done, i < stretch.done) << kFirstSix[i];
    }
    EXPECT_EQ(last.component("Missions", "MissionSystem")["objectives"][0]["title"], stretch.next);
    std::vector<std::string> reported;
    for (const std::string& id : last.events)
      if (id.rfind("ObjectiveCompleteCount_", 0) == 0) reported.push_back(id);
    std::vector<std::string> expected;
    for (size_t n = 1; n <= stretch.done; ++n) expected.push_back("ObjectiveCompleteCount_" + std::to_string(n));
    EXPECT_EQ(reported, expected) << "one event per completion, counted up";
  }
  // What the play left: the tools and sites it built, and what the workbench did not take.
  EXPECT_EQ(last.store["PickaxeLevel"]["value"], 1);
  EXPECT_EQ(last.store["CampfireLevel"]["value"], 1);
  EXPECT_EQ(last.store["WorkbenchLevel"]["value"], 1);
  EXPECT_EQ(last.store["PlayerWood"]["value"], 0);
  EXPECT_EQ(last.store["PlayerStone"]["value"], 7) << "three from the pile and nine mined, five built in";
}

}  // namespace
}  // namespace dw::testing
