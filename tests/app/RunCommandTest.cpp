// driftwood run end to end: the real executable, the sandbox scene, input scripts and dumps.

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <sstream>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DriftwoodProcess.h"

using namespace dw::testing;
using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;

namespace {

const std::string kTour = scenarioFile("sandbox-tour.jsonl").string();

// The common arguments of the sandbox tests. The dump and log names chosen here are the ones that
// storeValue and the tests read back, so they must change together.
std::vector<std::string> sandboxRun(const ScratchDir& dir, std::vector<std::string> extra) {
  std::vector<std::string> args{"run",          "--scene",      "sandbox",    "--save", ":memory:",
                                "--dump-store", dir.file("store.json"), "--dump-scene", dir.file("scene.json"),
                                "--log",        dir.file("log.txt")};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// The contains check is needed because operator[] on a const Json must not be given a missing key.
// An absent key returns null, so a following ["value"] also gives null and the comparison fails
// with a readable message instead of throwing.
Json storeValue(const ScratchDir& dir, const std::string& key) {
  const Json store = Json::parse(readFile(dir.file("store.json")));
  return store.contains(key) ? store[key] : Json();
}

// Each run gets its own folder, so no run can overwrite the files another is compared with. The
// clock is pinned because the real time would otherwise differ between runs.
TEST(RunCommand, SameSeedAndInputGiveIdenticalDumps) {
  ScratchDir a, b, c;
  const std::vector<std::string> same{"--seed", "7", "--clock", "2026-12-23T10:00:00Z", "--input", kTour};
  ASSERT_EQ(runDriftwood(a, sandboxRun(a, same)).exitCode, 0);
  ASSERT_EQ(runDriftwood(b, sandboxRun(b, same)).exitCode, 0);
  // The raw text is compared, not parsed JSON, so the order of members and the formatting of
  // numbers must repeat as well.
  EXPECT_EQ(readFile(a.file("store.json")), readFile(b.file("store.json")));
  EXPECT_EQ(readFile(a.file("scene.json")), readFile(b.file("scene.json")));
  EXPECT_EQ(readFile(a.file("log.txt")), readFile(b.file("log.txt")));

  // The seed reaches the random source: another seed places the spawned stacks elsewhere.
  ASSERT_EQ(runDriftwood(c, sandboxRun(c, {"--seed", "8", "--clock", "2026-12-23T10:00:00Z", "--input", kTour}))
                .exitCode,
            0);
  EXPECT_NE(readFile(a.file("scene.json")), readFile(c.file("scene.json")));
}

// The counts follow from the periods: six spawns 1.5 s apart are done by 9 s, a gate entry every 2
// s gives 5 in 10 s, and a one-second clip gives 10 pulses. A change to the default length or to
// the sandbox scene's timing changes these numbers.
TEST(RunCommand, SandboxPlaysTenSecondsByDefault) {
  ScratchDir dir;
  const ProcessResult r = runDriftwood(dir, sandboxRun(dir, {}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Spawns every 1.5 s up to six, each raising the event wired to the counter.
  EXPECT_EQ(storeValue(dir, "sandbox.spawned"), (Json{{"type", "int"}, {"value", 6}}));
  EXPECT_EQ(storeValue(dir, "sandbox.quitFrame")["value"], 550);  // notifyQuit ran after 10 s of 1/55 s frames
  // The shuttle's endless yoyo tween carries its body through the gate's trigger once every 2 s.
  EXPECT_EQ(storeValue(dir, "sandbox.gateEntries")["value"], 5);
  // The beacon's looping one-second clip fires its event once per pass.
  EXPECT_EQ(storeValue(dir, "sandbox.beaconPulses")["value"], 10);
  // The stored counter alone would not show that the objects exist. Finding a nested child of the
  // sixth stack proves that the spawned hierarchy reached the scene dump.
  const Json scene = Json::parse(readFile(dir.file("scene.json")));
  std::vector<std::string> paths;
  for (auto& o : scene["objects"]) paths.push_back(o["path"]);
  EXPECT_THAT(paths, ::testing::Contains("Spawner/Stack 6/Top/Lid"));
  EXPECT_THAT(readFile(dir.file("log.txt")), HasSubstr("INFO\tRun ended after 550 frames"));
}

// The expected values are tied to the times in the tour script. At 55 frames a second, 3.5 s is
// 192.5 frames, so the quit falls on frame 193, and spawns at 1.5 s and 3 s make the two that are
// counted.
TEST(RunCommand, InputScriptDrivesCallsClockNotificationsAndQuit) {
  ScratchDir dir;
  const ProcessResult r =
      runDriftwood(dir, sandboxRun(dir, {"--clock", "2026-12-23T10:00:00Z", "--input", kTour}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Quit at 3.5 s: the first frame reaching it is the 193rd; notifyQuit still ran.
  EXPECT_EQ(storeValue(dir, "sandbox.quitFrame")["value"], 193);
  EXPECT_EQ(storeValue(dir, "sandbox.focused")["value"], 0);
  EXPECT_EQ(storeValue(dir, "sandbox.paused")["value"], 1);
  // Two spawns by 3.5 s plus the scripted Add(10).
  EXPECT_EQ(storeValue(dir, "sandbox.spawned")["value"], 12);
  // Pinned at 10:00, shifted by 25 h at 2.5 s of real time.
  EXPECT_EQ(storeValue(dir, "sandbox.clockUtc")["value"], "2026-12-24T11:00:02Z");
  // The 25 hours carry the date over midnight to 24 December. In a year of 365 days, seven days
  // remain after it, which makes it day 358.
  EXPECT_EQ(storeValue(dir, "sandbox.clockDayOfYear")["value"], 358);

  const Json scene = Json::parse(readFile(dir.file("scene.json")));
  for (auto& o : scene["objects"]) {
    if (o["path"] == "Centre Crate") {
      // The component is read by position, so the one that holds the speed must stay first on this
      // object.
      EXPECT_EQ(o["components"][0]["speed"], 0.0);
    }
  }
}

// Follows a click all the way: the script names an object by path, its Button raises onClick, and
// the wired Increment changes the stored counter.
TEST(RunCommand, ClickPressesTheButton) {
  ScratchDir dir;
  // The path "Menu/Play" used by the script comes from this nesting, and the counter's key
  // "clicks" is the name looked up in the store dump.
  const std::string scene = dir.write("buttons.json", R"({"objects": [
    {"name": "Counter", "components": [{"component": "Counter", "key": "clicks"}]},
    {"name": "Menu", "children": [{"name": "Play", "components": [{"component": "Button",
      "onClick": [{"target": "Counter", "component": "Counter", "operation": "Increment"}]}]}]}]})");
  // Two separate clicks show that the button can be pressed again and that each press counts once.
  const std::string input = dir.write("input.jsonl", "{\"at\": 0.1, \"click\": \"Menu/Play\"}\n"
                                                     "{\"at\": 0.2, \"click\": \"Menu/Play\"}\n");
  const ProcessResult r = runDriftwood(dir, {"run", "--scene", scene, "--save", ":memory:", "--seconds", "1",
                                             "--input", input, "--dump-store", dir.file("store.json")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(storeValue(dir, "clicks")["value"], 2);
}

// A modal window holds game time at 0; the run's clock goes on in real time, so the script's later
// actions still fire and --seconds still ends the run.
TEST(RunCommand, ActionsAreDueOnTheRunClockWhileGameTimeIsFrozen) {
  // The freeze begins at 0.5 s, the increment is due at 2 s and the release at 3 s. If actions
  // waited for game time, which stands at 0.5 s, neither of the later two would ever come due.
  ScratchDir dir;
  const std::string scene = dir.write("frozen.json", R"({"objects": [
    {"name": "Counter", "components": [{"component": "Counter", "key": "clicks"}]},
    {"name": "Modal", "components": [{"component": "TimeScaler"}]}]})");
  const std::string input = dir.write(
      "input.jsonl",
      "{\"at\": 0.5, \"call\": \"Modal\", \"component\": \"TimeScaler\", \"operation\": \"SetTimeScale\", \"args\": [0]}\n"
      "{\"at\": 2, \"call\": \"Counter\", \"component\": \"Counter\", \"operation\": \"Increment\"}\n"
      "{\"at\": 3, \"call\": \"Modal\", \"component\": \"TimeScaler\", \"operation\": \"SetTimeScale\", \"args\": [1]}\n");
  // A frame of 0.25 s is exact in binary, so the sums carry no rounding: 5 s is exactly 20 frames,
  // and game time is 0.5 s before the freeze plus 2 s after it.
  const ProcessResult r =
      runDriftwood(dir, {"run", "--scene", scene, "--save", ":memory:", "--seconds", "5", "--frame-time", "0.25",
                         "--input", input, "--dump-store", dir.file("store.json"), "--log", dir.file("log.txt")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(storeValue(dir, "clicks")["value"], 1) << "the action inside the frozen stretch fired";
  // 20 frames of 0.25 s: game time stood still from 0.5 s to 3 s of the run, so it ends at 2.5 s.
  EXPECT_THAT(readFile(dir.file("log.txt")), HasSubstr("Run ended after 20 frames, 2.5 s of game time"));
}

// One refused script line. The name becomes part of the test's name, so it must be unique and made
// of letters and digits. The message is only a part of the expected error text.
struct InputErrorCase {
  const char* name;
  const char* secondLine;
  const char* message;
};

class RunInputErrors : public ::testing::TestWithParam<InputErrorCase> {};

TEST_P(RunInputErrors, ExitTwoNamingFileAndLine) {
  ScratchDir dir;
  const std::string input = dir.write("input.jsonl", std::string("{\"at\": 1, \"focus\": true}\n") +
                                                          GetParam().secondLine + "\n");
  const ProcessResult r = runDriftwood(dir, {"run", "--scene", "sandbox", "--save", ":memory:", "--input", input});
  EXPECT_EQ(r.exitCode, 2);
  // The path is part of the expected text, so the message must name the script exactly as it was
  // passed.
  EXPECT_THAT(r.err, HasSubstr(input + ":2: "));
  EXPECT_THAT(r.err, HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RunInputErrors,
    ::testing::Values(
        InputErrorCase{"UnknownAction", R"({"at": 1, "jump": true})", "unknown action 'jump'"},
        InputErrorCase{"TwoActions", R"({"at": 1, "quit": true, "focus": false})", "two actions on one line"},
        InputErrorCase{"MalformedJson", R"({"at": 1, "quit": tru)", "malformed JSON"},
        InputErrorCase{"NotAnObject", R"([1, 2])", "must be a JSON object"},
        InputErrorCase{"NoAt", R"({"quit": true})", "missing \"at\""},
        InputErrorCase{"BackwardsAt", R"({"at": 0.5, "quit": true})", "goes back in time"},
        InputErrorCase{"BadClockShift", R"({"at": 1, "clock": "25h"})", "bad clock shift '25h'"},
        InputErrorCase{"BadJoystick", R"({"at": 1, "joystick": [1]})", "[x, y]"},
        InputErrorCase{"BadPress", R"({"at": 1, "press": [1, "2"]})", "\"press\" must be [x, y] numbers"},
        InputErrorCase{"BadScroll", R"({"at": 1, "scroll": [1, 2]})", "\"scroll\" must be [x, y, notches] numbers"},
        InputErrorCase{"UnknownKey", R"({"at": 1, "keys": ["W", "Q"]})", "unknown key \"Q\" (keys are W, A, S, D"},
        InputErrorCase{"KeysNotAList", R"({"at": 1, "keys": "W"})", "\"keys\" must be a list of key names"},
        InputErrorCase{"EmptyScreen", R"({"at": 1, "screen": [0, 720]})", "at least 1 pixel"},
        InputErrorCase{"UnknownComponentType",
                       R"({"at": 1, "call": "Counter", "component": "Nope", "operation": "Go"})",
                       "unknown component type 'Nope'"},
        InputErrorCase{"UnknownOperation",
                       R"({"at": 1, "call": "Counter", "component": "Counter", "operation": "Go"})",
                       "has no operation 'Go'"},
        InputErrorCase{"WrongArgumentKind",
                       R"({"at": 1, "call": "Counter", "component": "Counter", "operation": "Add", "args": ["x"]})",
                       "takes an argument of kind"},
        InputErrorCase{"TwoArguments",
                       R"({"at": 1, "call": "Counter", "component": "Counter", "operation": "Add", "args": [1, 2]})",
                       "at most one"},
        // Found only once the run reaches the line.
        InputErrorCase{"MissingObject",
                       R"({"at": 1, "call": "Nowhere", "component": "Counter", "operation": "Increment"})",
                       "no object 'Nowhere'"},
        InputErrorCase{"MissingComponent",
                       R"({"at": 1, "call": "Session", "component": "Counter", "operation": "Increment"})",
                       "object 'Session' has no component 'Counter'"},
        InputErrorCase{"ClickWithoutButton", R"({"at": 1, "click": "Counter"})", "has no Button"},
        InputErrorCase{"NumberBeyondDouble", R"({"at": 1e400, "quit": true})", "number overflow parsing '1e400'"},
        InputErrorCase{"IntArgumentBeyondInt",
                       R"({"at": 1, "call": "Counter", "component": "Counter", "operation": "Add", "args": [3000000000]})",
                       "does not fit"},
        InputErrorCase{"IntArgumentFromHugeFloat",
                       R"({"at": 1, "call": "Counter", "component": "Counter", "operation": "Add", "args": [1e30]})",
                       "does not fit"}),
    [](const auto& info) { return std::string(info.param.name); });

// The faulty component sits on a child object, so the message has to give the full path
// "Camp/Fire" and not just the object's own name. The file and the misspelt member are checked
// separately, which leaves the wording between them free.
TEST(RunCommand, BadSceneExitsTwoNamingFileObjectAndField) {
  ScratchDir dir;
  const std::string scene = dir.write("broken.json", R"({"objects": [{"name": "Camp", "children": [
    {"name": "Fire", "components": [{"component": "Spinner", "sped": 3}]}]}]})");
  const ProcessResult r = runDriftwood(dir, {"run", "--scene", scene, "--save", ":memory:"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_THAT(r.err, HasSubstr(scene));
  EXPECT_THAT(r.err, HasSubstr("Camp/Fire"));
  EXPECT_THAT(r.err, HasSubstr("sped"));

  // An unknown component type takes the place of an unknown member, and the file and object must
  // be named here too.
  const std::string unknown = dir.write("unknown.json", R"({"objects": [{"name": "Camp",
    "components": [{"component": "Campfire"}]}]})");
  const ProcessResult u = runDriftwood(dir, {"run", "--scene", unknown, "--save", ":memory:"});
  EXPECT_EQ(u.exitCode, 2);
  EXPECT_THAT(u.err, HasSubstr(unknown));
  EXPECT_THAT(u.err, HasSubstr("Camp"));
  EXPECT_THAT(u.err, HasSubstr("unknown component type 'Campfire'"));
}

// Covers options that exclude each other, values out of range such as month 13 or a frame time of
// 0, files that do not exist, an unknown scene and an unknown option. All must end with exit code
// 2 and some text on stderr.
TEST(RunCommand, BadArgumentsExitTwo) {
  ScratchDir dir;
  const std::vector<std::vector<std::string>> cases{
      {"run", "--save", ":memory:", "--seconds", "1", "--frames", "5"},
      {"run", "--save", ":memory:", "--clock", "2026-13-01T00:00:00Z"},
      {"run", "--save", ":memory:", "--frame-time", "0"},
      {"run", "--save", ":memory:", "--input", dir.file("missing.jsonl")},
      {"run", "--save", ":memory:", "--vendors", dir.file("missing-vendors.json")},
      {"run", "--save", ":memory:", "--scene", "no-such-scene"},
      {"run", "--bogus"},
  };
  for (auto& args : cases) {
    const ProcessResult r = runDriftwood(dir, args);
    // The last argument is printed on failure to tell which row it was, since the loop goes on
    // through the remaining rows.
    EXPECT_EQ(r.exitCode, 2) << args.back() << "\n" << r.err;
    EXPECT_FALSE(r.err.empty()) << args.back();
  }
}

/// The journal's entries for one operation of one service.
std::vector<Json> journalled(const std::string& journal, const std::string& service, const std::string& operation) {
  // Reads the journal as one JSON object per line and keeps the matches in file order. A journal
  // that was not written reads as empty text and gives an empty result, which the callers catch by
  // checking the size. A line that is not JSON makes the parse throw and fails the test.
  std::vector<Json> out;
  std::istringstream lines(readFile(journal));
  for (std::string line; std::getline(lines, line);) {
    Json entry = Json::parse(line);
    if (entry["service"] == service && entry["operation"] == operation) out.push_back(std::move(entry));
  }
  return out;
}

// Boots twice, with and without a vendors file, and compares how the same remote configuration
// fetch ended.
TEST(RunCommand, TheVendorsFileConfiguresTheSandboxesAndTheJournalRecordsTheirCalls) {
  ScratchDir dir;
  const std::string vendors = dir.write("vendors.json", R"({"remoteConfig": {"configured": true, "fetchFails": true}})");
  // Each boot gets its own journal and log, so the entries of the two runs stay apart. No scene is
  // named, so the default one runs.
  auto boot = [&](const std::string& journal, std::vector<std::string> extra) {
    std::vector<std::string> args{"run", "--save", ":memory:", "--seconds", "3", "--journal", dir.file(journal),
                                  "--log", dir.file(journal + ".log")};
    args.insert(args.end(), extra.begin(), extra.end());
    const ProcessResult r = runDriftwood(dir, args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
  };
  boot("shipped.jsonl", {});
  boot("failing.jsonl", {"--vendors", vendors});

  // The shipped sandboxes answer the remote configuration's fetch; the file makes it fail.
  const std::vector<Json> shipped = journalled(dir.file("shipped.jsonl"), "FirebaseRemoteConfig", "fetch");
  // An assertion that stops the test, because the next line indexes the first entry. It also holds
  // the module to a single fetch per run.
  ASSERT_EQ(shipped.size(), 1u);
  EXPECT_FALSE(shipped[0].contains("rejected")) << shipped[0];
  const std::vector<Json> failing = journalled(dir.file("failing.jsonl"), "FirebaseRemoteConfig", "fetch");
  ASSERT_EQ(failing.size(), 1u);
  EXPECT_EQ(failing[0]["rejected"], "Fetch failed: the server could not be reached");
  // Ties the two records together: the journal's rejection text is what
  // RemoteConfigManager::OnFetched appends to its own log prefix.
  EXPECT_THAT(readFile(dir.file("failing.jsonl.log")),
              HasSubstr("[KILN][REMOTE] Fetch task faulted with: Fetch failed: the server could not be reached"));
}

// Two degrees of error: a file that cannot be parsed ends the run with exit code 2, while an
// unknown member is reported on stderr and the run still ends with 0.
TEST(RunCommand, BadVendorsFilesAreNamed) {
  ScratchDir dir;
  const std::string overflow = dir.write("overflow.json", "{\n  \"mediation\": {\"initDelay\": 1e400}\n}\n");
  const ProcessResult r = runDriftwood(dir, {"run", "--scene", "sandbox", "--save", ":memory:", "--frames", "1",
                                             "--vendors", overflow});
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_THAT(r.err, HasSubstr(overflow + ": malformed JSON at line 2"));

  // A misspelt member is named with the members that exist there; the rest of the file still applies.
  const std::string misspelt = dir.write("misspelt.json", R"({"mediation": {"initDelay": 0, "interstitial":
      {"loadDelay": 0, "fill": ["fail"]}}})");
  const ProcessResult m = runDriftwood(dir, {"run", "--scene", "sandbox", "--save", ":memory:", "--frames", "1",
                                             "--vendors", misspelt});
  EXPECT_EQ(m.exitCode, 0) << m.err;
  EXPECT_THAT(m.err, HasSubstr(misspelt + ": mediation.interstitial.fill: unknown member; the members here are "
                                          "loadDelay, failReason, duration, network, precision, revenue, fills, outcomes"));
  // The correctly spelt member beside the wrong one must not be reported, or the check would be
  // flagging everything.
  EXPECT_THAT(m.err, ::testing::Not(HasSubstr("initDelay: unknown")));
}

// Both runs write to the same folder with the same arguments. If either file were appended to, the
// second text would be longer than the first. The pinned clock and fixed number of frames make the
// texts comparable at all.
TEST(RunCommand, TheJournalStartsAfreshEachRunAsTheLogDoes) {
  ScratchDir dir;
  // The boot scene starts the SDK, whose modules call the vendor sandboxes.
  const std::vector<std::string> args{"run",     "--scene", "boot", "--save", ":memory:", "--frames", "30",
                                      "--clock", "2026-12-23T10:00:00Z", "--journal", dir.file("journal.jsonl"),
                                      "--log",   dir.file("log.txt")};
  ASSERT_EQ(runDriftwood(dir, args).exitCode, 0);
  const std::string journal = readFile(dir.file("journal.jsonl"));
  const std::string log = readFile(dir.file("log.txt"));
  // Two empty journals would also be equal, so the first must be shown to hold something.
  ASSERT_FALSE(journal.empty());
  ASSERT_EQ(runDriftwood(dir, args).exitCode, 0);
  EXPECT_EQ(readFile(dir.file("journal.jsonl")), journal);
  EXPECT_EQ(readFile(dir.file("log.txt")), log);
}

TEST(RunCommand, WritesThatCannotBeSavedEndTheRunWithASummary) {
  ScratchDir dir;
  const std::string save = dir.file("save.db");
  ProcessResult r;
  {
    // The child may write files of a few pages only, as on a nearly full disk: the save opens (its
    // 32 KiB log index included), and the writes of the run soon fail.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit lowered = saved;
    lowered.rlim_cur = 40000;
    auto* previous = signal(SIGXFSZ, SIG_IGN);  // inherited: a write past the limit fails with EFBIG
    setrlimit(RLIMIT_FSIZE, &lowered);
    r = runDriftwood(dir, {"run", "--scene", "sandbox", "--save", save, "--seconds", "10"});
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
  }
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_THAT(r.err, HasSubstr("keeping it to retry"));
  EXPECT_THAT(r.err, HasSubstr("values not saved to " + save + ": "));
}

// runDriftwood removes DISPLAY and WAYLAND_DISPLAY from the child's environment, so the first run
// has no display even on a desktop. The error must point to "driftwood run" as the way to go on.
TEST(PlayCommand, NeedsADisplayUnlessOffscreen) {
  ScratchDir dir;
  const ProcessResult noDisplay = runDriftwood(dir, {"play", "--scene", "sandbox", "--save", ":memory:"});
  EXPECT_EQ(noDisplay.exitCode, 2);
  EXPECT_THAT(noDisplay.err, HasSubstr("driftwood run"));

  // The relative name "shot.png" lands in the scratch folder because the child starts there.
  const ProcessResult shot = runDriftwood(
      dir, {"play", "--offscreen", "--scene", "sandbox", "--save", ":memory:", "--frames", "3", "--screenshot", "shot.png"});
  EXPECT_EQ(shot.exitCode, 0) << shot.err;
  // The size test rules out an empty or stub image without fixing its contents, and file_size
  // throws if the picture was never written.
  EXPECT_GT(std::filesystem::file_size(dir.path() / "shot.png"), 1000u);
}

// The player leaves the process without taking the window and GL down, but only once the game has shut
// down: what the game saves as it quits is in the save, the screenshot and the scene dump are written
// whole, and the exit code is the session's.
TEST(PlayCommand, LeavesTheProcessOnlyOnceTheGameHasShutDown) {
  ScratchDir dir;
  const std::string save = dir.file("save.db");
  const ProcessResult played = runDriftwood(dir, {"play", "--offscreen", "--scene", "sandbox", "--size", "320x180", "--save",
                                                  save, "--frames", "3", "--screenshot", "shot.png", "--dump-scene",
                                                  "scene.json"});
  ASSERT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(runDriftwood(dir, {"save", "--save", save, "get", "sandbox.quitFrame"}).out, "3\n");
  const std::string shot = readFile(dir.file("shot.png"));
  const std::string pngEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);
  ASSERT_GT(shot.size(), pngEnd.size());
  EXPECT_EQ(shot.substr(shot.size() - pngEnd.size()), pngEnd) << "the screenshot is cut short";
  EXPECT_NO_THROW(Json::parse(readFile(dir.file("scene.json")))) << "the scene dump is cut short";

  const ProcessResult unwritable = runDriftwood(dir, {"play", "--offscreen", "--scene", "sandbox", "--save", ":memory:",
                                                      "--frames", "1", "--screenshot", dir.file("no/such/folder/shot.png")});
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_THAT(unwritable.err, HasSubstr("cannot write the screenshot"));
}

/// The names and allowed CPUs ("Cpus_allowed_list") of a running process's threads.
std::vector<std::pair<std::string, std::string>> threadCpus(int pid) {
  std::vector<std::pair<std::string, std::string>> threads;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::string name = readFile((task.path() / "comm").string()), cpus;
    if (!name.empty() && name.back() == '\n') name.pop_back();
    std::istringstream status(readFile((task.path() / "status").string()));
    for (std::string line; std::getline(status, line);)
      if (line.rfind("Cpus_allowed_list:", 0) == 0) cpus = line.substr(line.find_first_not_of(" \t", 18));
    threads.emplace_back(name, cpus);
  }
  return threads;
}

// Mesa's software rasteriser moves the thread that opens GL onto every CPU of the machine and gives
// its shader-cache thread all of them, whatever the process was allowed: every thread of the player
// stays on the CPUs it was started on.
TEST(PlayCommand, EveryThreadStaysOnTheCpusThePlayerWasStartedOn) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  if (CPU_COUNT(&allowed) < 2) GTEST_SKIP() << "a single CPU leaves nothing to stray to";
  int cpu = 0;
  while (!CPU_ISSET(cpu, &allowed)) ++cpu;
  ScratchDir dir;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);  // the player inherits this thread's CPUs
  // The shader cache's thread starts with the GL context and lasts until exit.
  RunningDriftwood player(dir, {"play", "--offscreen", "--scene", "sandbox", "--size", "64x64", "--save", ":memory:",
                                "--frames", "1000000"},
                          {"MESA_SHADER_CACHE_DIR=" + dir.file("shader-cache"), "MESA_SHADER_CACHE_DISABLE=false"});
  ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
  const auto cacheThreadStarted = [&] {
    for (const auto& [name, cpus] : threadCpus(player.pid()))
      if (name.find(":disk$") != std::string::npos) return true;
    return false;
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!cacheThreadStarted() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(cacheThreadStarted()) << readFile(dir.file(".stderr"));
  for (const auto& [name, cpus] : threadCpus(player.pid())) EXPECT_EQ(cpus, std::to_string(cpu)) << name;
}

TEST(PlayCommand, PlaysAnInputScriptIntoTheWindowedGame) {
  ScratchDir dir;
  const std::vector<std::string> play = {"play", "--offscreen", "--scene", "sandbox", "--save", ":memory:", "--frames", "30"};
  // Copies the base arguments for each call, so they do not pile up. The script file is
  // overwritten each time, which works because runDriftwood waits for the child to end before the
  // next call.
  auto with = [&](const std::string& script) {
    std::vector<std::string> args = play;
    args.insert(args.end(), {"--input", dir.write("input.jsonl", script)});
    return runDriftwood(dir, args);
  };
  // A line with a time but no action is refused, with the file and line named, as in the run
  // command.
  const ProcessResult unreadable = with("{\"at\": 0.1}\n");
  EXPECT_EQ(unreadable.exitCode, 2);
  EXPECT_THAT(unreadable.err, HasSubstr("input.jsonl:1"));

  // The action runs in the game, which has no such object.
  const ProcessResult missing = with("{\"at\": 0.1, \"click\": \"Canvas/NoSuchButton\"}\n");
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_THAT(missing.err, HasSubstr("NoSuchButton"));

  // A valid action that needs no object shows that the two failures above come from their scripts
  // and not from giving play an input file.
  const ProcessResult steering = with("{\"at\": 0.1, \"joystick\": [1, 0]}\n");
  EXPECT_EQ(steering.exitCode, 0) << steering.err;
}

}  // namespace
