/*
 * Writes a vendors file that turns remote configuration off, names it and a journal file in the
 * launch options, and then asks the vendor services for remote configuration. The answer must be
 * null, and the refused request must be the first line of the journal file.
 */
#include "platform/vendors/VendorServices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/system/LaunchOptions.h"
#include "support/HeadlessWorld.h"

namespace {

// The runner passes its --vendors and --journal files down as launch options: the sandboxes take
// their configuration from the one and append every call to the other.
TEST(VendorServices, ConfigureFromTheLaunchVendorsFileAndJournalIntoItsJournalFile) {
  // The process id keeps test processes running side by side out of each other's files.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("dw-vendor-launch-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string vendors = (dir / "vendors.json").string(), journal = (dir / "journal.jsonl").string();
  // The unnamed stream closes at the end of this statement, so the text is on disk before it is
  // read.
  std::ofstream(vendors) << R"({"remoteConfig": {"configured": false}})";
  {
    dw::HeadlessWorld w;
    dw::LaunchOptions& launch = w.engine().service<dw::LaunchOptions>();
    launch.vendorsFile = vendors;
    launch.journalFile = journal;
    // Both paths are set before the services are first asked for.
    auto& v = w.engine().service<dw::VendorServices>();
    EXPECT_EQ(v.firebaseRemoteConfig(), nullptr) << "the file's remote configuration is off";
  }
  std::ifstream in(journal);
  std::string line;
  ASSERT_TRUE(std::getline(in, line)) << "nothing journalled to " << journal;
  const dw::Json entry = dw::Json::parse(line);
  EXPECT_EQ(entry["service"], "FirebaseRemoteConfig");
  EXPECT_EQ(entry["operation"], "defaultInstance");
  EXPECT_EQ(entry["rejected"], "not configured in the project");
  std::filesystem::remove_all(dir);
}

}  // namespace
