// The shipped island played by the real executable from the scenario scripts in tests/scenarios.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/DriftwoodProcess.h"

namespace dw::testing {
namespace {

using Json = nlohmann::json;

/// What a run left behind: the store and the scene.
struct Outcome {
  Json store;
  Json scene;
  /// The dumped object at `path`.
  const Json& object(const std::string& path) const {
    for (auto& o : scene["objects"])
      if (o["path"] == path) return o;
    ADD_FAILURE() << "no object " << path;
    static const Json none;
    return none;
  }
  /// A component of that object by type name.
  const Json& component(const std::string& path, const std::string& type) const {
    for (auto& c : object(path)["components"])
      if (c["component"] == type) return c;
    ADD_FAILURE() << path << " has no " << type;
    static const Json none;
    return none;
  }
};

Outcome play(const ScratchDir& dir, const std::string& script, const std::string& seconds) {
  const ProcessResult r =
      runDriftwood(dir, {"run", "--scene", "island", "--save", dir.file("save.db"), "--seconds", seconds,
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
  const Outcome o = play(dir, "island-new-game.jsonl", "30");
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
  const Outcome dead = play(dir, "island-drowning.jsonl", "32");
  EXPECT_TRUE(dead.component("Player", "HealthSystem")["isDead"].get<bool>());
  EXPECT_GT(dead.component("Player", "Player")["swimtime"].get<float>(), 20.0f);
  const Json& at = dead.object("Player")["position"];
  EXPECT_GT(at["z"].get<float>(), 128.0f) << "out in the sea";
  EXPECT_TRUE(dead.object("SeaSerpent")["activeSelf"].get<bool>());
  expectAt(dead.object("SeaSerpent")["position"], at["x"].get<float>() - 9.5f, at["y"], at["z"], 1e-2f);
  EXPECT_FALSE(dead.object("Player/Body")["activeSelf"].get<bool>());

  ScratchDir again;
  const Outcome back = play(again, "island-drowning.jsonl", "60");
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
  const Outcome o = play(dir, "island-continued-game.jsonl", "30");
  // Walked off at 1 s, died at 3 s, back at the checkpoint at 7 s with full health.
  expectAt(o.object("Player")["position"], 24.45f, 0.906f, 96.4f);
  EXPECT_FALSE(o.component("Player", "HealthSystem")["isDead"].get<bool>());
  EXPECT_EQ(o.component("Player", "HealthSystem")["currentHealth"], 100.0);
  EXPECT_TRUE(o.component("Player", "Player")["userInteractionEnabled"].get<bool>());
  EXPECT_TRUE(o.object("island0")["activeSelf"].get<bool>());
  EXPECT_EQ(o.store["PlayerPosition"]["value"], R"({"x": 24.45, "y": 0.906, "z": 96.4})");
}

}  // namespace
}  // namespace dw::testing
