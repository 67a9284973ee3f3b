// Save files of any bytes: looking never changes the file; opening for play either uses it or moves it
// aside and starts fresh; a value written then reads back after reopening.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/log/Log.h"
#include "platform/store/Store.h"

namespace {

namespace fs = std::filesystem;

const fs::path& scratchFolder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "dw-fuzz-save-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return fs::path(pattern);
  }();
  return folder;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void readEverything(const dw::Store& store) {
  for (const std::string& key : store.keys()) store.get(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dw::Log::setStderr(false);
  const fs::path folder = scratchFolder();
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
  const std::string path = (folder / "save.db").string();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(path, std::ios::binary) << bytes;

  if (auto looking = dw::openSqliteStoreReadOnly(path)) readEverything(*looking);
  if (readFile(path) != bytes) __builtin_trap();  // looking changed the save

  {
    auto store = dw::openSqliteStore(path);
    if (!store) __builtin_trap();  // nothing in the environment stops this open
    readEverything(*store);
    if (!store->setString("fuzz.written", "kept") || !store->setInt("fuzz.count", 7)) __builtin_trap();
    store->deleteKey("fuzz.count");
  }
  auto reopened = dw::openSqliteStore(path);
  if (!reopened || reopened->getString("fuzz.written") != "kept" || reopened->hasKey("fuzz.count"))
    __builtin_trap();
  readEverything(*reopened);
  return 0;
}
