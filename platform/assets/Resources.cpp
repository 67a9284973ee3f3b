#include "platform/assets/Resources.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/assets/ResourcePrefetch.h"
#include "platform/core/JsonText.h"

namespace dw {

namespace {
std::filesystem::path& rootOverride() {
  static std::filesystem::path root;
  return root;
}
}  // namespace

std::filesystem::path Resources::assetsRoot() {
  // An override wins, then a non-empty environment value, then the build's folder; setting an
  // empty override brings the other two back.
  if (!rootOverride().empty()) return rootOverride();
  if (const char* env = std::getenv("DRIFTWOOD_ASSETS"); env && *env) return env;
  return DW_ASSETS_DIR;
}

void Resources::setAssetsRoot(const std::filesystem::path& root) { rootOverride() = root; }

std::filesystem::path Resources::find(const std::string& resourcePath, std::initializer_list<const char*> extensions) {
  // Resource paths never leave the resources folder.
  if (resourcePath.empty() || resourcePath.find("..") != std::string::npos || resourcePath.front() == '/') return {};
  const auto base = assetsRoot() / "Resources" / resourcePath;
  for (const char* ext : extensions) {
    auto file = base;
    // Appends to the text without a separator, so "Items/Wood" becomes "Items/Wood.json" and a dot
    // already in the name survives.
    file += ext;
    if (std::filesystem::is_regular_file(file)) return file;
  }
  return {};
}

std::vector<std::string> Resources::list(const std::string& folder, std::initializer_list<const char*> extensions) {
  std::vector<std::string> out;
  if (folder.find("..") != std::string::npos) return out;
  const auto dir = assetsRoot() / "Resources" / folder;
  // With an error code, a missing folder yields an empty list instead of an exception.
  std::error_code ec;
  for (auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (std::none_of(extensions.begin(), extensions.end(), [&](const char* e) { return ext == e; })) continue;
    out.push_back((std::filesystem::path(folder) / entry.path().stem()).generic_string());
  }
  // Directory iteration has no defined order.
  std::sort(out.begin(), out.end());
  return out;
}

std::mutex& Resources::mutex() {
  static std::mutex m;
  return m;
}

std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>>& Resources::cache() {
  // Never destroyed: freeing every asset at exit only delays the exit (assets hold no files).
  static auto& c = *new std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>>;
  return c;
}

namespace {
/// The whole file in one read, into a container of bytes or characters. Plain system calls: a start-up
/// reads a few hundred small files, and a stream's set-up and seeks cost more than the reading.
template <class Bytes>
Bytes readWholeFile(const std::filesystem::path& file) {
  const auto fail = [&file] { return LoadError(file.string() + ": cannot read the file"); };
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw fail();
  struct stat info {};
  Bytes bytes;
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (ok && info.st_size > 0) {
    bytes.resize(size_t(info.st_size));
    size_t done = 0;
    while (ok && done < bytes.size()) {
      const ssize_t got = ::read(fd, reinterpret_cast<char*>(bytes.data()) + done, bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      ok = got > 0;
      if (ok) done += size_t(got);
    }
  }
  ::close(fd);
  if (!ok) throw fail();
  return bytes;
}
}  // namespace

Json readJsonFile(const std::filesystem::path& file) {
  if (std::optional<Json> document = ResourcePrefetch::take(file)) return std::move(*document);
  return parseJsonText(readWholeFile<std::string>(file), file.string());
}

std::vector<std::uint8_t> readBinaryFile(const std::filesystem::path& file) {
  return readWholeFile<std::vector<std::uint8_t>>(file);
}

}  // namespace dw
