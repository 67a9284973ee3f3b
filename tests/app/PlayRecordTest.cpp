// driftwood play --record: a desktop session, driven through SDL's own event queue, written as an
// input script that `driftwood run` replays to the same save.

#include <filesystem>
#include <map>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DriftwoodProcess.h"
#include "platform/store/Store.h"

using namespace dw::testing;
using ::testing::HasSubstr;

namespace {

std::map<std::string, dw::StoreValue> storeContents(const std::string& path) {
  std::map<std::string, dw::StoreValue> out;
  std::unique_ptr<dw::Store> store = dw::openSqliteStoreReadOnly(path);
  if (!store) {
    ADD_FAILURE() << "cannot read the save " << path;
    return out;
  }
  for (const std::string& key : store->keys())
    if (auto value = store->get(key)) out[key] = *value;
  return out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

/// The replay command the recording's header gives, split into arguments, with `--save` replaced.
std::vector<std::string> replayCommand(const std::string& script, const std::string& save) {
  for (const std::string& line : lines(script)) {
    const size_t at = line.find("driftwood run ");
    if (line.rfind("# ", 0) != 0 || at == std::string::npos) continue;
    std::istringstream words(line.substr(at + std::string("driftwood ").size()));
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(args.size() > 0 && args.back() == "--save" ? save : w);
    return args;
  }
  ADD_FAILURE() << "the recording's header gives no replay command:\n" << script;
  return {};
}

/// Empty when the texts are equal, else the first line where they part.
std::string firstDifference(const std::string& a, const std::string& b) {
  const std::vector<std::string> x = lines(a), y = lines(b);
  for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
    const std::string l = i < x.size() ? x[i] : "(end)", r = i < y.size() ? y[i] : "(end)";
    if (l != r) return "line " + std::to_string(i + 1) + ": " + l + "  vs  " + r;
  }
  return {};
}

std::string withoutLinesContaining(const std::string& script, const std::string& needle) {
  std::string out;
  for (const std::string& line : lines(script))
    if (line.find(needle) == std::string::npos) out += line + "\n";
  return out;
}

// A person on the start beach, in a window a quarter of the default size: D walks the castaway into
// the palm, which she chops; then a drag on the world steers back; the window loses focus and comes back,
// is minimised and restored, the wheel turns, and she closes the window. Window units, y down.
constexpr const char* kSession = R"({"frame": 28, "key": "D", "down": true}
{"frame": 72, "key": "D", "down": false}
{"frame": 330, "mouse": "down", "at": [320, 180]}
{"frame": 331, "mouse": "move", "at": [300, 175]}
{"frame": 335, "mouse": "move", "at": [250, 160]}
{"frame": 370, "mouse": "up", "at": [250, 160]}
{"frame": 380, "window": "focus-lost"}
{"frame": 392, "window": "focus-gained"}
{"frame": 400, "window": "minimized"}
{"frame": 401, "window": "restored"}
{"frame": 410, "wheel": -1, "at": [320, 180]}
{"frame": 420, "key": "W", "down": true}
{"frame": 430, "key": "A", "down": true}
{"frame": 450, "key": "W", "down": false}
{"frame": 451, "key": "A", "down": false}
{"frame": 600, "window": "close"}
)";

/// A continued game on the start beach, next to a palm, with the first axe.
void startedSave(const ScratchDir& dir, const std::string& save) {
  for (const std::vector<std::string>& set :
       {std::vector<std::string>{"save", "--save", save, "set", "PlayerPosition", "--string", R"({"x": 27, "y": -0.4, "z": 118})"},
        std::vector<std::string>{"save", "--save", save, "set", "AxeLevel", "--int", "1"}})
    ASSERT_EQ(runDriftwood(dir, set).exitCode, 0);
}

TEST(PlayRecord, ARecordedDesktopSessionReplaysHeadlessToTheSameSave) {
  ScratchDir dir;
  const std::string save = dir.file("desktop.db");
  startedSave(dir, save);
  const std::map<std::string, dw::StoreValue> before = storeContents(save);
  const std::string events = dir.write("events.jsonl", kSession);
  const std::string recording = dir.file("session.jsonl");
  const ProcessResult played =
      runDriftwood(dir, {"play", "--offscreen", "--scene", "island", "--seed", "7", "--size", "640x360", "--save", save,
                         "--frames", "1000", "--sdl-events", events, "--record", recording, "--dump-scene",
                         dir.file("desktop-scene.json")});
  ASSERT_EQ(played.exitCode, 0) << played.err;
  const std::string script = readFile(recording);

  // What the game took in, in the script's own terms, closed by the quit where the window closed.
  for (const char* line : {R"("screen":[640.0,360.0])", R"("keys":["D"])", R"("keys":[])", R"("keys":["W","A"])",
                           R"("press":)", R"("drag":)", R"("release":)", R"("scroll":)", R"("focus":false)",
                           R"("focus":true)", R"("pause":true)", R"("pause":false)"})
    EXPECT_THAT(script, HasSubstr(line));
  EXPECT_THAT(lines(script).back(), HasSubstr(R"("quit":true)"));

  // The save as the session found it lies beside the script; the replay runs on a copy.
  const std::string found = recording + ".save.db";
  EXPECT_THAT(script, HasSubstr("--save " + found + " "));
  EXPECT_EQ(storeContents(found), before);
  const std::map<std::string, dw::StoreValue> desktop = storeContents(save);
  ASSERT_TRUE(desktop.count("PlayerWood")) << "the session chopped no wood, so it shows little";

  std::filesystem::copy_file(found, dir.file("replay.db"));
  std::vector<std::string> replay = replayCommand(script, dir.file("replay.db"));
  replay.insert(replay.end(), {"--dump-scene", dir.file("replay-scene.json")});
  const ProcessResult replayed = runDriftwood(dir, replay);
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  EXPECT_EQ(storeContents(dir.file("replay.db")), desktop);
  // Frame for frame: every object ends where it ended on the desktop, to the last bit.
  EXPECT_EQ(firstDifference(readFile(dir.file("desktop-scene.json")), readFile(dir.file("replay-scene.json"))), "");

  // The comparison sees a session that went otherwise: without the walk there is no chop.
  std::filesystem::copy_file(found, dir.file("unwalked.db"));
  std::vector<std::string> other = replayCommand(script, dir.file("unwalked.db"));
  other.back() = dir.write("unwalked.jsonl", withoutLinesContaining(script, R"("keys":["D"])"));
  ASSERT_EQ(runDriftwood(dir, other).exitCode, 0);
  EXPECT_NE(storeContents(dir.file("unwalked.db")), desktop);
}

TEST(PlayRecord, ASessionOnAnEmptySaveReplaysOnAFreshOne) {
  ScratchDir dir;
  const std::string save = dir.file("desktop.db");
  const std::string events = dir.write("events.jsonl", R"({"frame": 28, "key": "D", "down": true}
{"frame": 72, "key": "D", "down": false}
)");
  const std::string recording = dir.file("session.jsonl");
  const ProcessResult played = runDriftwood(dir, {"play", "--offscreen", "--scene", "island", "--size", "320x180", "--save",
                                                  save, "--frames", "300", "--sdl-events", events, "--record", recording});
  ASSERT_EQ(played.exitCode, 0) << played.err;
  const std::string script = readFile(recording);
  EXPECT_THAT(script, HasSubstr("--save :memory: "));
  EXPECT_FALSE(std::filesystem::exists(recording + ".save.db"));
  // Ran out of frames rather than closed: the quit still ends the script.
  EXPECT_THAT(lines(script).back(), HasSubstr(R"("quit":true)"));

  const ProcessResult replayed = runDriftwood(dir, replayCommand(script, dir.file("replay.db")));
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  const std::map<std::string, dw::StoreValue> desktop = storeContents(save);
  EXPECT_FALSE(desktop.empty());
  EXPECT_EQ(storeContents(dir.file("replay.db")), desktop);
}

// A session played from a script as well keeps the script's own actions that bypass the hands: the
// click, the call and the clock shift.
TEST(PlayRecord, AScriptPlayedIntoARecordedSessionIsRecordedWithIt) {
  ScratchDir dir;
  const std::string scene = dir.write("buttons.json", R"({"objects": [
    {"name": "Counter", "components": [{"component": "Counter", "key": "clicks"}]},
    {"name": "Menu", "children": [{"name": "Play", "components": [{"component": "Button",
      "onClick": [{"target": "Counter", "component": "Counter", "operation": "Increment"}]}]}]}]})");
  const std::string input = dir.write("input.jsonl", R"({"at": 0.1, "click": "Menu/Play"}
{"at": 0.2, "call": "Counter", "component": "Counter", "operation": "Add", "args": [5]}
{"at": 0.3, "clock": "+25h"}
{"at": 0.3, "joystick": [0, 1]}
)");
  const std::string recording = dir.file("session.jsonl");
  const ProcessResult played = runDriftwood(dir, {"play", "--offscreen", "--scene", scene, "--size", "320x180", "--save",
                                                  dir.file("desktop.db"), "--frames", "30", "--input", input,
                                                  "--record", recording});
  ASSERT_EQ(played.exitCode, 0) << played.err;
  const std::string script = readFile(recording);
  for (const char* line : {R"("click":"Menu/Play")", R"("operation":"Add","args":[5])", R"("clock":"+25h")",
                           R"("joystick":[0.0,1.0])"})
    EXPECT_THAT(script, HasSubstr(line));

  const ProcessResult replayed = runDriftwood(dir, replayCommand(script, dir.file("replay.db")));
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  const std::map<std::string, dw::StoreValue> desktop = storeContents(dir.file("desktop.db"));
  EXPECT_EQ(desktop.at("clicks"), dw::StoreValue(6));
  EXPECT_EQ(storeContents(dir.file("replay.db")), desktop);
}

TEST(PlayRecord, BadRecordPathsStopBeforeTheGameStartsAndOverwriteNothing) {
  ScratchDir dir;
  const std::string input = dir.write("input.jsonl", "{\"at\": 0.1, \"joystick\": [1, 0]}\n");
  const std::string save = dir.file("session.save.db");
  ASSERT_EQ(runDriftwood(dir, {"save", "set", "wood", "--int", "4", "--save", save}).exitCode, 0);
  std::filesystem::create_directory(dir.path() / "folder");
  struct Case {
    std::string path, why;
  };
  for (const Case& c : {Case{dir.file("missing/session.jsonl"), "the folder '" + dir.file("missing") + "' does not exist"},
                        Case{dir.file("folder"), "it is a folder"},
                        Case{input, "it is the input script being played"},
                        Case{save, "it is the save file"},
                        Case{dir.file("session"), "the save file is where the recording keeps its copy of the save"}}) {
    SCOPED_TRACE(c.path);
    const ProcessResult r = runDriftwood(dir, {"play", "--offscreen", "--scene", "sandbox", "--save", save, "--frames",
                                               "3", "--input", input, "--record", c.path});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err, HasSubstr("driftwood play: cannot record to '" + c.path + "': " + c.why));
  }
  const ProcessResult unnamed = runDriftwood(dir, {"play", "--offscreen", "--scene", "sandbox", "--record", ""});
  EXPECT_EQ(unnamed.exitCode, 2);
  EXPECT_THAT(unnamed.err, HasSubstr("--record"));
  EXPECT_EQ(readFile(input), "{\"at\": 0.1, \"joystick\": [1, 0]}\n");
  EXPECT_EQ(storeContents(save), (std::map<std::string, dw::StoreValue>{{"wood", 4}}));
}

// A recording that cannot be written on is not a recording: the session says so and ends with 1.
TEST(PlayRecord, ARecordingThatCannotBeWrittenEndsTheSessionWithAnError) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  ScratchDir dir;
  const ProcessResult r = runDriftwood(
      dir, {"play", "--offscreen", "--scene", "sandbox", "--save", ":memory:", "--frames", "3", "--record", "/dev/full"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.err, HasSubstr("cannot write the recording '/dev/full': No space left on device"));
}

}  // namespace
