#pragma once
// Reading ahead while a scene loads: a thread of its own reads and parses the scene file, then every
// resource file the documents it has read name, in the order a load meets them, while the loading
// thread builds objects. `readJsonFile` takes a document read ahead instead of reading the file again.

#include <atomic>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace dw {

class ResourcePrefetch {
public:
  /// Starts reading `sceneFile` and what it names on a thread of its own.
  explicit ResourcePrefetch(const std::filesystem::path& sceneFile);
  /// Stops reading ahead; documents nobody took are dropped.
  ~ResourcePrefetch();
  ResourcePrefetch(const ResourcePrefetch&) = delete;
  ResourcePrefetch& operator=(const ResourcePrefetch&) = delete;

  /// The scene file's document, once read ahead; a file that cannot be read or parsed is read again
  /// here, so that the LoadError says what is wrong where.
  Json sceneDocument();

  /// The document of `file` when some prefetch has read it or is reading it (waiting for it then),
  /// handed over once; nothing when none has, or when its reading failed (the caller reads the file
  /// itself and reports what is wrong).
  static std::optional<Json> take(const std::filesystem::path& file);

  /// One file read ahead, shared by the prefetch reading it and the loads taking it.
  struct Slot;

private:
  void run();
  /// The resource files that the strings of a document name, each string looked at once.
  std::vector<std::string> namedFiles(const std::vector<std::string>& strings);

  std::filesystem::path sceneFile_;
  std::shared_ptr<Slot> sceneSlot_;            // null when another prefetch reads the scene file
  std::deque<std::string> queue_;              // files to read, the next first
  std::unordered_set<std::string> seen_;       // strings already looked at as resource paths
  std::unordered_set<std::string> resources_;  // the resource paths of every JSON file, once listed
  bool listed_ = false;
  std::vector<std::string> files_;             // every file this prefetch registered
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace dw
