#pragma once
// A headless world for SDK tests: a pinned clock, configured vendor sandboxes, a store that can be
// shared between runs, and a private assets root that adds test resources beside the shipped ones.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/assets/Resources.h"
#include "platform/system/SystemClock.h"
#include "platform/vendors/VendorServices.h"
#include "sdk/core/KilnCore.h"
#include "support/HeadlessWorld.h"

namespace kilntest {

namespace fs = std::filesystem;

/// The test assets root: every shipped entry linked in, plus Resources/Test for test-only files.
inline const fs::path& assetsRoot() {
  static const fs::path root = [] {
    const fs::path shipped = dw::Resources::assetsRoot();
    const fs::path dir = fs::temp_directory_path() / ("dw-sdk-tests-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Resources" / "Test");
    for (auto& entry : fs::directory_iterator(shipped))
      if (entry.path().filename() != "Resources") fs::create_directory_symlink(entry.path(), dir / entry.path().filename());
    for (auto& entry : fs::directory_iterator(shipped / "Resources"))
      fs::create_directory_symlink(entry.path(), dir / "Resources" / entry.path().filename());
    dw::Resources::setAssetsRoot(dir);
    return dir;
  }();
  // Removed when the test program ends.
  static const struct Cleanup {
    ~Cleanup() { fs::remove_all(root); }
  } cleanup;
  return root;
}

/// Writes a test resource (resource paths are cached per process, so each test uses its own names).
inline void writeResource(const std::string& resourcePath, const std::string& json) {
  const fs::path file = assetsRoot() / "Resources" / (resourcePath + ".json");
  fs::create_directories(file.parent_path());
  std::ofstream(file) << json;
}

/// A module whose key, dependencies and finishing moment the test data decides.
class ScriptedModule : public kiln::BaseInitializer {
public:
  kiln::KilnModuleKey key = kiln::KilnModuleKey::Custom;
  std::vector<kiln::KilnModuleKey> dependencies;
  bool finishInInit = false;

  kiln::KilnModuleKey ModuleKey() const override { return key; }
  std::vector<kiln::KilnModuleKey> ModuleDependencies() const override { return dependencies; }
  void Finish() { FinalizeInit(); }
  static void reflect(dw::TypeBuilder& t) {
    t.field("key", &ScriptedModule::key)
        .field("dependencies", &ScriptedModule::dependencies)
        .field("finishInInit", &ScriptedModule::finishInInit);
  }

protected:
  void InitStep() override {
    if (finishInInit) FinalizeInit();
  }
};
inline const bool kScriptedModuleRegistered = dw::TypeRegistry::add<ScriptedModule>("ScriptedModule");

/// The instant every test starts at unless it says otherwise.
inline dw::SystemClock::TimePoint at(const char* utc) {
  dw::SystemClock::TimePoint t;
  EXPECT_TRUE(dw::parseUtcTimestamp(utc, t)) << utc;
  return t;
}

/// One launch of the game: an engine over `store`, clock pinned at `utc`, sandboxes from `vendors`.
class KilnRun {
public:
  KilnRun(dw::Store& store, const char* utc, const std::string& vendors = "{}") {
    assetsRoot();
    world.engine().setStore(&store);
    world.engine().service<dw::SystemClock>().set(at(utc));
    world.engine().service<dw::SystemClock>().setLocalUtcOffset(std::chrono::seconds(0));
    world.engine().service<dw::VendorServices>().configure(
        dw::SandboxConfig::parse(dw::Json::parse(vendors), "test vendors"));
  }
  /// Loads a scene holding only the core, reading modules from `initializerFolder`.
  bool loadCore(const std::string& initializerFolder = "Initializers",
                const std::string& configuration = "KilnConfigs/AppConfiguration") {
    return world.loadScene(R"({"objects": [{"name": "KilnCore", "components": [{"component": "KilnCore",
        "_initializerFolder": ")" + initializerFolder + R"(", "_configurationPath": ")" + configuration + R"("}]}]})");
  }
  dw::VendorJournal& journal() { return world.engine().service<dw::VendorServices>().journal(); }
  dw::CaptureLogSink& log() { return world.log(); }
  kiln::KilnCore& core() { return *kiln::KilnCore::Instance(); }

  dw::HeadlessWorld world;
};

/// Names of the events a service received, in order, accepted ones only.
inline std::vector<std::string> received(dw::VendorJournal& journal, const std::string& service,
                                         const std::string& operation, const char* field = "name") {
  std::vector<std::string> out;
  for (auto& e : journal.accepted(service, operation)) out.push_back(e.args.value(field, ""));
  return out;
}

}  // namespace kilntest
