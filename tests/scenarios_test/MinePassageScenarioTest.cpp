// The way into the mineshaft played by the real executable: the mine's mouth in the hills switches the
// areas as the castaway walks in, a tunnel leads to the mine, and its west end switches back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DriftwoodProcess.h"
#include "scenarios_test/RunOutcome.h"

namespace dw::testing {
namespace {

using Json = nlohmann::json;

Outcome walk(const ScratchDir& dir, const std::string& save, const std::string& at, int area, double seconds,
             const std::string& script) {
  for (const std::vector<std::string>& set : {std::vector<std::string>{"PlayerPosition", "--string", at},
                                               std::vector<std::string>{"CheckpointType", "--int", std::to_string(area)}}) {
    std::vector<std::string> args = {"save", "--save", save, "set"};
    args.insert(args.end(), set.begin(), set.end());
    EXPECT_EQ(runDriftwood(dir, args).exitCode, 0);
  }
  std::vector<std::string> args = {"run", "--scene", "island", "--save", save, "--seconds", std::to_string(seconds),
                                   "--dump-store", dir.file("store.json"), "--dump-scene", dir.file("scene.json")};
  if (!script.empty()) args.insert(args.end(), {"--input", scenarioFile(script).string()});
  const ProcessResult r = runDriftwood(dir, args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return {Json::parse(readFile(dir.file("store.json"))), Json::parse(readFile(dir.file("scene.json"))), ""};
}

float x(const Outcome& o) { return o.object("Player")["position"]["x"].get<float>(); }
bool onGround(const Outcome& o) { return o.component("Player", "Player")["onGround"].get<bool>(); }

TEST(MinePassageScenario, WalkingEastThroughTheMinesMouthLeadsIntoTheMineAndWestBackOntoThePlateau) {
  ScratchDir dir;
  // island-mine-walk.jsonl walks east from 1 s to 12 s, then west from 13 s to 24 s.
  const std::string plateau = R"({"x": 50, "y": 0.906, "z": 30})";
  const Outcome in = walk(dir, dir.file("in.db"), plateau, 0, 11, "island-mine-walk.jsonl");
  EXPECT_FALSE(in.active("island0"));
  EXPECT_TRUE(in.active("mineshaft1")) << "the mine came on at its mouth";
  EXPECT_GT(x(in), 90) << "through the tunnel into the mine";
  EXPECT_TRUE(onGround(in)) << "on the mine's floor, not in the sea";
  EXPECT_EQ(in.stored("CheckpointType"), 1);

  const Outcome out = walk(dir, dir.file("out.db"), plateau, 0, 26, "island-mine-walk.jsonl");
  EXPECT_TRUE(out.active("island0")) << "back on the island at the tunnel's west end";
  EXPECT_FALSE(out.active("mineshaft1"));
  EXPECT_TRUE(onGround(out));
  EXPECT_EQ(out.stored("CheckpointType"), 0);
  const Json respawn = Json::parse(out.stored("PlayerPosition").get<std::string>());
  EXPECT_LT(respawn["x"].get<float>(), 59) << "the respawn point is outside the mine's mouth, on the plateau";

  // A game continued at the mine's checkpoint starts in the mine, standing in the tunnel.
  const Outcome resumed = walk(dir, dir.file("resumed.db"), in.stored("PlayerPosition"), 1, 3, "");
  EXPECT_TRUE(resumed.active("mineshaft1"));
  EXPECT_TRUE(onGround(resumed));
  EXPECT_NEAR(resumed.object("Player")["position"]["y"].get<float>(), 0.906f, 0.01f);
}

}  // namespace
}  // namespace dw::testing
