#pragma once
// The persistent key-value store: int, float and string values by key, read on every access and
// written at once. A key holds one type; reading it as another type yields the caller's default.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace dw {

using StoreValue = std::variant<int, float, std::string>;

/// Backend-independent store interface.
class Store {
public:
  virtual ~Store() = default;

  virtual bool hasKey(const std::string& key) const = 0;
  virtual std::optional<StoreValue> get(const std::string& key) const = 0;
  /// Writes and commits; returns false (and logs an error) if the backend could not commit.
  virtual bool set(const std::string& key, const StoreValue& value) = 0;
  virtual void deleteKey(const std::string& key) = 0;
  virtual void deleteAll() = 0;
  /// Every key, sorted.
  virtual std::vector<std::string> keys() const = 0;

  /// Writes and deletes whose commit failed. They are kept, and read back, until a retry commits them,
  /// so play goes on with its own values while the file cannot take them.
  virtual size_t unsavedCount() const { return 0; }
  /// Why the last failed commit failed; empty while everything is saved.
  virtual std::string unsavedReason() const { return {}; }
  /// Tries to commit what is unsaved again; true when nothing is left unsaved.
  virtual bool retryUnsaved() { return true; }

  /// Called at a moment when nothing waits on the store (the game paused, its window lost focus): the
  /// backend may do the work there that waits for the disk.
  virtual void settle() {}
  /// Called as the game quits: the backend may begin, beside the shutdown, what its close waits for.
  virtual void beginClose() {}

  int getInt(const std::string& key, int defaultValue = 0) const;
  float getFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string getString(const std::string& key, const std::string& defaultValue = "") const;
  bool setInt(const std::string& key, int value) { return set(key, value); }
  bool setFloat(const std::string& key, float value) { return set(key, value); }
  bool setString(const std::string& key, const std::string& value) { return set(key, value); }
};

/// Store kept in memory; for tests and `--save :memory:`.
std::unique_ptr<Store> makeMemoryStore();

/// Store in an SQLite file. A file that cannot serve as our read-write store (corrupt, of another shape
/// or format, a header that makes it read-only) is moved aside to `<path>.corrupt-<UTC timestamp>` with
/// an error line and a fresh store starts. Returns null (with an error line) if the environment keeps
/// the file from being opened (permissions, a folder in its place, a read-only disk); the file stays.
std::unique_ptr<Store> openSqliteStore(const std::string& path);
/// Opens an existing SQLite save for reading only: the file is never changed, created or moved. Returns
/// null, with an error line that says why, if it is missing, damaged or not a save of ours. Writes fail.
std::unique_ptr<Store> openSqliteStoreReadOnly(const std::string& path);

/// The user's save file: `$XDG_DATA_HOME/driftwood/save.db`, else `~/.local/share/driftwood/save.db`.
std::string defaultSavePath();

/// Opens `path`, or a memory store for ":memory:".
std::unique_ptr<Store> openStore(const std::string& path);
/// Opens `path` for reading only (see `openSqliteStoreReadOnly`), or an empty memory store for ":memory:".
std::unique_ptr<Store> openStoreReadOnly(const std::string& path);

}  // namespace dw
