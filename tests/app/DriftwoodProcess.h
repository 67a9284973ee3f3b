#pragma once
// Runs the built driftwood executable in a scratch folder and collects what it did.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace dw::testing {

/// What one run of the executable printed and returned.
struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

/// A fresh folder for one test's files, removed afterwards.
class ScratchDir {
public:
  ScratchDir();
  ~ScratchDir();
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  /// Writes `text` to `name` inside the folder and returns its path.
  std::string write(const std::string& name, const std::string& text) const;

private:
  std::filesystem::path path_;
};

/// Runs driftwood with `args` (no shell), in `dir`, feeding `input` on stdin; XDG_DATA_HOME points
/// into `dir` so that nothing touches the real save file.
ProcessResult runDriftwood(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& input = "");
/// The same, but a run still going after `killAfter` of wall time is killed with SIGKILL (exit code
/// 128 + 9); what it printed until then is kept.
ProcessResult runDriftwoodKilledAfter(const ScratchDir& dir, const std::vector<std::string>& args,
                                      std::chrono::milliseconds killAfter);

/// A driftwood started as `runDriftwood` starts it, with `env` ("NAME=value") over the test's own
/// environment, left running for the test to look at; killed when it goes.
class RunningDriftwood {
public:
  RunningDriftwood(const ScratchDir& dir, const std::vector<std::string>& args, const std::vector<std::string>& env = {});
  ~RunningDriftwood();
  RunningDriftwood(const RunningDriftwood&) = delete;
  RunningDriftwood& operator=(const RunningDriftwood&) = delete;
  int pid() const { return pid_; }

private:
  int pid_ = 0;
};

std::string readFile(const std::string& path);
/// The shipped asset folder ($DRIFTWOOD_ASSETS).
std::filesystem::path assetsDir();
/// The sample input scripts beside these tests.
std::filesystem::path scenarioFile(const std::string& name);

}  // namespace dw::testing
