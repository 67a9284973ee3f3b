#include "DriftwoodProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace dw::testing {

ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  // The process id separates test processes running at once, and the counter separates folders
  // within one process.
  path_ = std::filesystem::temp_directory_path() /
          ("driftwood-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // A folder left by an earlier process with the same id would otherwise leak its files into this
  // test.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::write(const std::string& name, const std::string& text) const {
  const std::string path = file(name);
  // The temporary stream closes at the end of this statement, so the text is on disk before a
  // child opens it.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::filesystem::path assetsDir() {
  const char* env = std::getenv("DRIFTWOOD_ASSETS");
  return env ? env : DW_ASSETS_DIR;
}

std::filesystem::path scenarioFile(const std::string& name) {
  return std::filesystem::path(DRIFTWOOD_SCENARIOS) / name;
}

namespace {

/// Starts driftwood with `args` in `dir`, stdin from `input` and its output to files there.
pid_t start(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& input,
            const std::vector<std::string>& extraEnv) {
  const char* bin = DRIFTWOOD_BIN;  // the executable this build made
  const std::string in = dir.write(".stdin", input), out = dir.file(".stdout"), err = dir.file(".stderr");

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&files, dir.path().c_str());

  // Its own save folder, and never a window on the developer's screen.
  std::vector<std::string> env = extraEnv;
  env.push_back("XDG_DATA_HOME=" + (dir.path() / "data").string());
  const auto overridden = [&](const std::string& var) {
    for (const char* name : {"XDG_DATA_HOME=", "DISPLAY=", "WAYLAND_DISPLAY="})
      if (var.rfind(name, 0) == 0) return true;
    for (const std::string& e : extraEnv)
      if (var.compare(0, e.find('=') + 1, e, 0, e.find('=') + 1) == 0) return true;
    return false;
  };
  for (char** e = environ; *e; ++e)
    if (!overridden(*e)) env.push_back(*e);
  std::vector<char*> envp, argv{const_cast<char*>(bin)};
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argsCopy = args;
  for (auto& a : argsCopy) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, bin, &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) throw std::runtime_error(std::string("cannot start ") + bin);
  return pid;
}

ProcessResult run(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& input,
                  std::optional<std::chrono::milliseconds> killAfter) {
  const pid_t pid = start(dir, args, input, {});
  int status = 0;
  if (killAfter) {
    const auto deadline = std::chrono::steady_clock::now() + *killAfter;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        ::kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  } else {
    waitpid(pid, &status, 0);
  }

  ProcessResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = readFile(dir.file(".stdout"));
  result.err = readFile(dir.file(".stderr"));
  return result;
}

}  // namespace

RunningDriftwood::RunningDriftwood(const ScratchDir& dir, const std::vector<std::string>& args,
                                   const std::vector<std::string>& env)
    : pid_(start(dir, args, "", env)) {}

RunningDriftwood::~RunningDriftwood() {
  ::kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

ProcessResult runDriftwood(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& input) {
  return run(dir, args, input, std::nullopt);
}

ProcessResult runDriftwoodKilledAfter(const ScratchDir& dir, const std::vector<std::string>& args,
                                      std::chrono::milliseconds killAfter) {
  return run(dir, args, "", killAfter);
}

}  // namespace dw::testing
