#pragma once
// A private assets root for one test: an empty Resources folder the test writes into, set as the
// process's assets root while the test runs. Resource loads are cached per process, so tests that
// write resources use names of their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/assets/Resources.h"

namespace dw {

class ScratchResources {
public:
  /// Makes `<tmp>/<prefix>-<pid>-<test name>/Resources[/<folder>]` and points the assets root there.
  explicit ScratchResources(const std::string& prefix, const std::string& folder = "")
      : root_(std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" + testName())) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "Resources" / folder);
    Resources::setAssetsRoot(root_);
  }
  ~ScratchResources() {
    Resources::setAssetsRoot("");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchResources(const ScratchResources&) = delete;
  ScratchResources& operator=(const ScratchResources&) = delete;

  /// The assets root itself, also a scratch folder for the test's other files.
  const std::filesystem::path& root() const { return root_; }
  /// The file at `relative` below Resources.
  std::filesystem::path file(const std::string& relative) const { return root_ / "Resources" / relative; }
  /// Writes `bytes` to the file at `relative` below Resources, making its folders; returns its path.
  std::filesystem::path write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path path = file(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

private:
  /// The running test's name, one folder level ("Suite/Case" of parameterised tests flattened).
  static std::string testName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "no-test";
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
  }

  std::filesystem::path root_;
};

}  // namespace dw
