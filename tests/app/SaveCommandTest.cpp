// driftwood save: show, get, set, delete and reset on a real save file.

#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DriftwoodProcess.h"

using namespace dw::testing;
using ::testing::HasSubstr;

namespace {

// Drives the save subcommands of driftwood against one save file in a scratch directory and checks
// exit codes, printed values and error text. The helpers add the file's path to each call, and the
// tests read a change back with a later command, so what they compare has been through the file.
// Some tests first damage the file, patch its header or let a game run write it, to see which
// commands only look and which may replace it.
class SaveCommand : public ::testing::Test {
protected:
  // Wraps the words of one subcommand: {"get", "coins"} becomes save get coins --save <savePath>.
  // The input text is what a confirmation prompt reads, and the default empty text means no
  // answer.
  ProcessResult save(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "save");
    args.insert(args.end(), {"--save", savePath});
    return runDriftwood(dir, args, input);
  }
  ProcessResult show() { return save({"show"}); }

  // Must stay declared before savePath, whose initialiser calls dir.file(); members are
  // initialised in order of declaration.
  ScratchDir dir;
  std::string savePath = dir.file("save.db");
};

TEST_F(SaveCommand, SetGetShowDeleteRoundTrip) {
  ASSERT_EQ(save({"set", "coins", "--int", "42"}).exitCode, 0);
  ASSERT_EQ(save({"set", "volume", "--float", "0.1"}).exitCode, 0);
  // The tab and the newline tell the two readers apart: get prints them raw, show prints them
  // escaped.
  ASSERT_EQ(save({"set", "name", "--string", "Robin\tof the\nwoods"}).exitCode, 0);

  EXPECT_EQ(save({"get", "coins"}).out, "42\n");
  // A float widened to double and printed in full would read 0.10000000149011612, so this also
  // pins the short form.
  EXPECT_EQ(save({"get", "volume"}).out, "0.1\n");
  EXPECT_EQ(save({"get", "name"}).out, "Robin\tof the\nwoods\n");
  // Sorted by key, one line each: tabs and newlines inside values are escaped.
  EXPECT_EQ(show().out, "coins\tint\t42\nname\tstring\tRobin\\tof the\\nwoods\nvolume\tfloat\t0.1\n");

  // A key keeps one type: writing another kind replaces it.
  ASSERT_EQ(save({"set", "coins", "--string", "many"}).exitCode, 0);
  EXPECT_THAT(show().out, HasSubstr("coins\tstring\tmany\n"));

  ASSERT_EQ(save({"delete", "coins"}).exitCode, 0);
  const ProcessResult missing = save({"get", "coins"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_THAT(missing.err, HasSubstr("no value under 'coins'"));
  // The exact comparison also shows that no int row for coins was left over from before the change
  // of type.
  EXPECT_EQ(show().out, "name\tstring\tRobin\\tof the\\nwoods\nvolume\tfloat\t0.1\n");
}

// No value, two values and an unparsable number are each refused with exit code 2.
TEST_F(SaveCommand, SetNeedsExactlyOneValue) {
  EXPECT_EQ(save({"set", "coins"}).exitCode, 2);
  EXPECT_EQ(save({"set", "coins", "--int", "1", "--string", "x"}).exitCode, 2);
  EXPECT_EQ(save({"set", "coins", "--int", "lots"}).exitCode, 2);
  // Nothing was stored by the refused calls, not even the 1 of the second call, which is valid on
  // its own.
  EXPECT_EQ(show().out, "");
}

TEST_F(SaveCommand, ResetAsksUnlessYes) {
  ASSERT_EQ(save({"set", "coins", "--int", "5"}).exitCode, 0);

  // Declining is a normal outcome, so it exits with 0; only the value that is still there tells it
  // from a reset.
  const ProcessResult declined = save({"reset"}, "n\n");
  EXPECT_EQ(declined.exitCode, 0);
  EXPECT_THAT(declined.out, HasSubstr("Delete every saved value in " + savePath + "? [y/N]"));
  EXPECT_EQ(show().out, "coins\tint\t5\n");

  EXPECT_EQ(save({"reset"}, "").exitCode, 0);  // no answer keeps everything too
  EXPECT_EQ(show().out, "coins\tint\t5\n");

  EXPECT_EQ(save({"reset"}, "y\n").exitCode, 0);
  EXPECT_EQ(show().out, "");

  ASSERT_EQ(save({"set", "coins", "--int", "5"}).exitCode, 0);
  // No input is given here. If the command still waited for an answer, the empty input would count
  // as a no and the value would survive the last check.
  const ProcessResult yes = save({"reset", "--yes"});
  EXPECT_EQ(yes.exitCode, 0);
  EXPECT_THAT(yes.out, ::testing::Not(HasSubstr("[y/N]")));
  EXPECT_EQ(show().out, "");
}

// With no file, show and delete succeed while get fails because it has no value to print. None of
// the three may create the file, not even delete, which otherwise writes.
TEST_F(SaveCommand, ReadingAMissingFileLeavesNoFileBehind) {
  EXPECT_EQ(show().exitCode, 0);
  EXPECT_EQ(save({"get", "coins"}).exitCode, 2);
  EXPECT_EQ(save({"delete", "coins"}).exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(savePath));
}

TEST_F(SaveCommand, LookingAtADamagedSaveReportsItAndChangesNothing) {
  const std::string damaged = "this is not a save file, but it is long enough to be read as one";
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // first command starts.
  std::ofstream(savePath, std::ios::binary) << damaged;
  for (const std::vector<std::string>& look : {std::vector<std::string>{"show"}, {"get", "coins"}}) {
    const ProcessResult r = save(look);
    EXPECT_EQ(r.exitCode, 2) << look[0];
    EXPECT_THAT(r.err, HasSubstr(savePath)) << look[0];
    EXPECT_EQ(r.out, "") << look[0];
  }
  EXPECT_EQ(readFile(savePath), damaged);
  // The trailing dot in the prefix leaves save.db itself out and catches files beside it, such as
  // a save.db.corrupt- copy.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with("save.db.")) << entry.path() << " appeared";

  // A command that writes moves it aside, as starting the game does, and goes on with a fresh save.
  const ProcessResult reset = save({"reset", "--yes"});
  EXPECT_EQ(reset.exitCode, 0) << reset.err;
  EXPECT_THAT(reset.err, HasSubstr("moved it to " + savePath + ".corrupt-"));
  EXPECT_EQ(show().exitCode, 0);
}

TEST_F(SaveCommand, ASaveWhoseHeaderRefusesWritesIsReplacedNotKept) {
  ASSERT_EQ(save({"set", "coins", "--int", "42"}).exitCode, 0);
  // The close copied every value into the file; its log also holds the header's page, and SQLite would
  // read that copy instead of the edited one (and later write it back), so the file goes on alone.
  for (const char* side : {"-wal", "-shm"}) std::filesystem::remove(savePath + side);
  {
    std::fstream file(savePath, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(18);  // the write version: above 2 SQLite opens the file read-only
    file << '\x03';
  }
  const ProcessResult set = save({"set", "coins", "--int", "43"});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  EXPECT_THAT(set.err, HasSubstr("moved it to"));
  EXPECT_EQ(save({"get", "coins"}).out, "43\n");
}

TEST_F(SaveCommand, RunWritesTheSaveFileTheToolsRead) {
  ASSERT_EQ(runDriftwood(dir, {"run", "--scene", "sandbox", "--save", savePath, "--seconds", "2"}).exitCode, 0);
  EXPECT_EQ(save({"get", "sandbox.spawned"}).out, "1\n");
  // The counter resumes from the store on the next run.
  ASSERT_EQ(runDriftwood(dir, {"run", "--scene", "sandbox", "--save", savePath, "--seconds", "2"}).exitCode, 0);
  // A run that began with a fresh save would print 1 again.
  EXPECT_EQ(save({"get", "sandbox.spawned"}).out, "2\n");
}

}  // namespace
