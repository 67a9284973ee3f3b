#pragma once
// A private assets root for one test: an empty Resources folder the test writes into, set as the
// process's assets root while the test runs. Resource loads are cached per process, so tests that
// write resources use names of their own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/assets/Resources.h"

namespace dw {

class ScratchResources {
public:
  /// Makes `<tmp>/<prefix>-<pid>-<test name>/Resources/<folder>` and points the assets root there.
  ScratchResources(const std::string& prefix, const std::string& folder)
      : root_(std::filesystem::temp_directory_path() /
              (prefix + "-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(root_ / "Resources" / folder);
    Resources::setAssetsRoot(root_);
  }
  ~ScratchResources() {
    Resources::setAssetsRoot("");
    std::filesystem::remove_all(root_);
  }
  ScratchResources(const ScratchResources&) = delete;
  ScratchResources& operator=(const ScratchResources&) = delete;

  /// The file at `relative` below Resources.
  std::filesystem::path file(const std::string& relative) const { return root_ / "Resources" / relative; }
  void write(const std::string& relative, const std::string& text) const { std::ofstream(file(relative)) << text; }

private:
  std::filesystem::path root_;
};

}  // namespace dw
