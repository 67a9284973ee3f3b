#include "platform/assets/ResourcePrefetch.h"

#include <cctype>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>

#include "platform/assets/Resources.h"

namespace dw {

struct ResourcePrefetch::Slot {
  enum class State { Queued, Reading, Read, Failed, Taken } state = State::Queued;
  Json document;
};

namespace {

/// The files read ahead by every prefetch running, by path.
struct PrefetchRegistry {
  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::string, std::shared_ptr<ResourcePrefetch::Slot>, std::less<>> slots;
  std::set<std::string, std::less<>> readByLoads;  // files read while a prefetch runs, before it got to them
  int running = 0;
};
PrefetchRegistry& prefetchRegistry() {
  static PrefetchRegistry r;
  return r;
}

/// Set on a prefetch's own thread, whose reads never wait for a prefetch.
thread_local bool onPrefetchThread = false;

/// Every string of `document` that could be a resource path, in document order.
void collectPrefetchStrings(const Json& document, std::vector<std::string>& out) {
  std::vector<const Json*> pending{&document};
  while (!pending.empty()) {
    const Json* j = pending.back();
    pending.pop_back();
    if (j->is_string()) {
      const std::string& s = j->get_ref<const std::string&>();
      if (!s.empty() && s.size() < 128 && std::isalpha(static_cast<unsigned char>(s.front()))) out.push_back(s);
    } else if (j->is_structured()) {
      // Pushed last-first, so that the first member is looked at first.
      for (auto it = j->crbegin(); it != j->crend(); ++it) pending.push_back(&*it);
    }
  }
}

}  // namespace

ResourcePrefetch::ResourcePrefetch(const std::filesystem::path& sceneFile) : sceneFile_(sceneFile) {
  PrefetchRegistry& r = prefetchRegistry();
  {
    std::lock_guard lock(r.mutex);
    const std::string file = sceneFile.string();
    ++r.running;
    if (r.slots.count(file)) return;  // another load reads it ahead already
    sceneSlot_ = r.slots[file] = std::make_shared<Slot>();
    files_.push_back(file);
    queue_.push_back(file);
  }
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // No thread to spare: the load reads every file itself.
    std::lock_guard lock(r.mutex);
    r.slots.erase(files_.front());
    files_.clear();
    sceneSlot_ = nullptr;
  }
}

ResourcePrefetch::~ResourcePrefetch() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  PrefetchRegistry& r = prefetchRegistry();
  std::lock_guard lock(r.mutex);
  for (const std::string& file : files_) r.slots.erase(file);
  if (--r.running == 0) r.readByLoads.clear();
}

Json ResourcePrefetch::sceneDocument() {
  if (sceneSlot_) {
    // The scene file is the first this prefetch reads: wait until it is read.
    PrefetchRegistry& r = prefetchRegistry();
    std::unique_lock lock(r.mutex);
    const std::shared_ptr<Slot> slot = sceneSlot_;
    r.changed.wait(lock, [&] { return slot->state != Slot::State::Queued && slot->state != Slot::State::Reading; });
  }
  return readJsonFile(sceneFile_);
}

std::optional<Json> ResourcePrefetch::take(const std::filesystem::path& file) {
  if (onPrefetchThread) return std::nullopt;
  PrefetchRegistry& r = prefetchRegistry();
  std::unique_lock lock(r.mutex);
  if (r.running == 0) return std::nullopt;
  const auto it = r.slots.find(file.native());
  if (it == r.slots.end()) {
    r.readByLoads.insert(file.native());  // so that no prefetch reads it again
    return std::nullopt;
  }
  const std::shared_ptr<Slot> slot = it->second;
  // A file being read is waited for; one still queued is read by the caller.
  r.changed.wait(lock, [&] { return slot->state != Slot::State::Reading; });
  const Slot::State state = slot->state;
  slot->state = Slot::State::Taken;  // a queued file is no longer read ahead: the caller reads it now
  if (state != Slot::State::Read) return std::nullopt;
  return std::move(slot->document);
}

std::vector<std::string> ResourcePrefetch::namedFiles(const std::vector<std::string>& strings) {
  namespace fs = std::filesystem;
  const fs::path folder = Resources::assetsRoot() / "Resources";
  if (!listed_) {
    // One walk of the resources folder, instead of a look at the disk for every string.
    listed_ = true;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end && !stopping_; it.increment(ec))
      if (it->path().extension() == ".json" && it->is_regular_file(ec))
        resources_.insert(it->path().lexically_relative(folder).replace_extension().generic_string());
  }
  std::vector<std::string> files;
  for (const std::string& s : strings) {
    if (!seen_.insert(s).second || !resources_.count(s)) continue;
    fs::path file = folder / s;  // as Resources::find names it
    file += ".json";
    files.push_back(file.string());
  }
  return files;
}

void ResourcePrefetch::run() {
  onPrefetchThread = true;
  PrefetchRegistry& r = prefetchRegistry();
  for (;;) {
    std::string file;
    std::shared_ptr<Slot> slot;
    {
      std::lock_guard lock(r.mutex);
      while (!stopping_ && !queue_.empty() && !slot) {
        file = std::move(queue_.front());
        queue_.pop_front();
        if (auto it = r.slots.find(file); it != r.slots.end() && it->second->state == Slot::State::Queued) {
          slot = it->second;
          slot->state = Slot::State::Reading;
        }
      }
      if (!slot) return;
    }
    Json document;
    bool read = true;
    try {
      document = readJsonFile(file);
    } catch (...) {
      read = false;  // the loading thread reads the file again and reports what is wrong
    }
    std::vector<std::string> strings;
    if (read) collectPrefetchStrings(document, strings);
    {
      std::lock_guard lock(r.mutex);
      slot->state = read ? Slot::State::Read : Slot::State::Failed;
      slot->document = std::move(document);
    }
    r.changed.notify_all();
    // What this document names is read next, in the order a load meets it: depth first.
    const std::vector<std::string> named = namedFiles(strings);
    std::lock_guard lock(r.mutex);
    for (auto it = named.rbegin(); it != named.rend(); ++it) {
      if (r.slots.count(*it) || r.readByLoads.count(*it)) continue;  // read already, or being read
      r.slots[*it] = std::make_shared<Slot>();
      files_.push_back(*it);
      queue_.push_front(*it);
    }
  }
}

}  // namespace dw
