// The autopilot plays the shipped island headless from a new game through the real executable: the
// timeline it prints, the same for the same seed, its stuck line where the chain's content ends, and
// a run killed with SIGKILL at random moments that goes on from its save each time.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DriftwoodProcess.h"

namespace dw::testing {
namespace {

using Json = nlohmann::json;

/// Game seconds a CI run plays: the start of the chain, a shortened run of the whole.
const std::string kCiSeconds = "420";
/// Objectives the shortened run must complete at least: up to the smelter (done near 385 s).
constexpr int kCiObjectives = 21;
/// Game seconds each run of the kill test plays, and the objectives that completes: up to the fish stew.
const std::string kKillSeconds = "200";
constexpr int kKillObjectives = 11;

/// One `run --autopilot`: its timeline lines and how it ended.
struct Timeline {
  int exitCode = -1;
  std::vector<std::string> lines;  // "objective 3 "Pick up a stone" done at 31.20 s"
  std::vector<int> done;           // their objective numbers
  int continuedAt = 0;             // "continuing at objective N", 0 for a new game
  std::string out, err;
};

Timeline read(const ProcessResult& r) {
  Timeline t{r.exitCode, {}, {}, 0, r.out, r.err};
  static const std::regex doneLine(R"(^objective (\d+) ".*" done at [0-9.]+ s$)");
  static const std::regex continued(R"(^autopilot: continuing at objective (\d+) )");
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, doneLine)) {
      t.lines.push_back(line);
      t.done.push_back(std::stoi(m[1]));
    } else if (std::regex_search(line, m, continued)) {
      t.continuedAt = std::stoi(m[1]);
    }
  }
  return t;
}

/// The wall clock is pinned and so follows game time: boosts and cooldowns run on it, and a run slowed
/// by a loaded machine or the sanitizers would otherwise see them end at other moments of play.
std::vector<std::string> args(const ScratchDir& dir, const std::string& save, const std::string& seconds) {
  return {"run", "--autopilot", "--save", dir.file(save), "--seed", "7", "--seconds", seconds,
          "--clock", "2026-12-31T12:00:00Z", "--dump-store", dir.file(save + ".json")};
}

Timeline autopilot(const ScratchDir& dir, const std::string& save, const std::string& seconds = kCiSeconds) {
  return read(runDriftwood(dir, args(dir, save, seconds)));
}

/// The objectives a store holds as completed, from their keys ("Mission07Axe" -> 7).
std::vector<int> storedObjectives(const ScratchDir& dir, const std::string& save) {
  std::vector<int> out;
  const Json store = Json::parse(readFile(dir.file(save + ".json")));
  static const std::regex key(R"(^Mission(\d\d)[A-Za-z0-9]+$)");
  for (auto& [name, value] : store.items()) {
    std::smatch m;
    if (std::regex_match(name, m, key) && value["value"] == 1) out.push_back(std::stoi(m[1]));
  }
  return out;
}

std::vector<int> upTo(int n) {
  std::vector<int> out;
  for (int i = 1; i <= n; ++i) out.push_back(i);
  return out;
}

TEST(AutopilotScenarioTest, ANewGamePlaysAlongTheChainWithTheSameTimelineForTheSameSeed) {
  // The two runs play side by side, each in a folder of its own.
  ScratchDir dir, other;
  auto played = std::async(std::launch::async, [&] { return autopilot(other, "second.db"); });
  const Timeline first = autopilot(dir, "first.db");
  const Timeline second = played.get();
  ASSERT_TRUE(first.exitCode == 0 || first.exitCode == 3) << first.err;
  EXPECT_GE(first.done.size(), size_t(kCiObjectives)) << first.out;
  EXPECT_EQ(first.done, upTo(int(first.done.size()))) << "one line per objective, in chain order\n" << first.out;
  EXPECT_EQ(first.continuedAt, 0) << "a new game starts at the first objective";
  EXPECT_EQ(storedObjectives(dir, "first.db"), first.done) << "the save holds what the timeline says";
  EXPECT_EQ(second.lines, first.lines) << "same seed, same timeline";
  EXPECT_EQ(second.exitCode, first.exitCode);
}

TEST(AutopilotScenarioTest, ARunKilledAtRandomMomentsGoesOnFromItsSaveWithNothingLost) {
  // The run that is never killed plays beside the killed ones, in a folder of its own.
  ScratchDir dir, other;
  auto played = std::async(std::launch::async, [&] { return autopilot(other, "whole.db", kKillSeconds); });

  // Each kill comes at a random moment of what is left, by wall time; the delays are printed on failure.
  // A kill may fall between an objective's completion, saved at once, and its timeline line a frame
  // later: the next run then goes on after it, as the save says. Nothing printed is ever lost.
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<int> delay(500, 4000);
  int doneBefore = 0;  // the highest objective any run printed as done
  std::vector<int> printed;
  const auto goesOn = [&](const Timeline& part) {
    if (doneBefore == 0 || (part.continuedAt == 0 && part.done.empty())) return;  // killed before the chain showed
    EXPECT_GE(part.continuedAt, doneBefore + 1) << "an objective printed as done is still done\n" << part.out;
    EXPECT_LE(part.continuedAt, doneBefore + 2) << "at most the one being printed when killed goes unprinted\n"
                                                << part.out;
  };
  for (int kill = 0; kill < 3; ++kill) {
    const int ms = delay(random);
    SCOPED_TRACE("kill " + std::to_string(kill + 1) + " after " + std::to_string(ms) + " ms");
    const Timeline part = read(runDriftwoodKilledAfter(dir, args(dir, "killed.db", kKillSeconds), std::chrono::milliseconds(ms)));
    if (kill > 0) goesOn(part);
    for (int n : part.done) {
      EXPECT_GT(n, doneBefore) << "an objective done before the kill is never done again\n" << part.out;
      doneBefore = std::max(doneBefore, n);
      printed.push_back(n);
    }
  }
  // The last run plays on from the save of the third kill, at least as far as the whole run went.
  const Timeline rest = autopilot(dir, "killed.db", kKillSeconds);
  goesOn(rest);
  for (int n : rest.done) printed.push_back(n);
  const std::vector<int> stored = storedObjectives(dir, "killed.db");
  EXPECT_EQ(stored, upTo(int(stored.size()))) << "the save holds the chain from its start, without gaps";
  for (int n : printed)
    EXPECT_TRUE(std::find(stored.begin(), stored.end(), n) != stored.end()) << "objective " << n << " printed, not saved";
  EXPECT_TRUE(std::is_sorted(printed.begin(), printed.end()) &&
              std::adjacent_find(printed.begin(), printed.end()) == printed.end())
      << "every objective printed at most once, in order, across the kills";

  const Timeline whole = played.get();
  ASSERT_GE(whole.done.size(), size_t(kKillObjectives)) << whole.out << whole.err;
  EXPECT_GE(stored.size(), whole.done.size()) << "the resumed runs reach as far as the whole one\n" << rest.out;
  if (whole.exitCode == 3) {  // stuck where the chain's content ends: the resumed run stops there too
    EXPECT_EQ(rest.exitCode, 3) << rest.out << rest.err;
    EXPECT_EQ(stored.size(), whole.done.size()) << rest.out;
  }
}

TEST(AutopilotScenarioTest, AStickTheyMoveHandsThePlayBackToThePerson) {
  ScratchDir dir;
  // autopilot-takeover.jsonl plays the person: at 40 s they push the stick.
  const ProcessResult r = runDriftwood(
      dir, {"run", "--autopilot", "--save", dir.file("save.db"), "--seed", "7", "--seconds", "90", "--input",
            scenarioFile("autopilot-takeover.jsonl").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const size_t takeover = r.out.find("autopilot: the player took over at objective ");
  ASSERT_NE(takeover, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(" done at ", takeover), std::string::npos) << "nothing more is played for them\n" << r.out;
  const Timeline alone = read(runDriftwood(dir, args(dir, "alone.db", "90")));
  EXPECT_GT(alone.done.size(), read(r).done.size()) << "left alone it would have gone on\n" << alone.out;
}

}  // namespace
}  // namespace dw::testing
