#pragma once
// The SQLite backend of the store: one row per key holding its type and value, committed on every write.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/store/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dw {

/// Store in an SQLite file in WAL mode with `synchronous=NORMAL`; each write is its own committed
/// transaction. A killed process loses no committed write; a power cut or an operating-system crash can
/// lose the last commits, but never leaves the file corrupt. The store holds the file exclusively while
/// it is open (a second opener gets null). One thread at a time.
///
/// A commit only appends to the write-ahead log, which the kernel keeps whatever becomes of the process.
/// The work that waits for the disk stays off play's writes, which would wait with it: the log grows
/// about a page a write while the game plays, and is copied into the file only where nothing waits on
/// the store. When the game pauses (`settle`) or the store closes with a log past a quarter of a
/// megabyte, and at open when a killed process left it that long, the log is copied in and starts
/// afresh. Otherwise a close copies the session's commits into the file (begun on a thread of the
/// store's own, with connections of its own, as the game quits: `beginClose`) and leaves the log, its
/// header on the disk, for the next session's commits to append to; a session that wrote nothing waits
/// for the disk neither at open nor at close.
///
/// A read-write store reads every value when it opens and keeps them in memory with what it writes:
/// nothing else writes the file while it is open, so play's reads (many keys a frame) never wait for
/// the file.
class SqliteStore : public Store {
public:
  /// Opens or creates the file and its folder; an unusable file is moved aside (see `openSqliteStore`).
  static std::unique_ptr<SqliteStore> open(const std::string& path);
  /// Opens an existing file without changing it (see `openSqliteStoreReadOnly`).
  static std::unique_ptr<SqliteStore> openReadOnly(const std::string& path);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  const std::string& path() const { return path_; }

  bool hasKey(const std::string& key) const override;
  std::optional<StoreValue> get(const std::string& key) const override;
  bool set(const std::string& key, const StoreValue& value) override;
  void deleteKey(const std::string& key) override;
  void deleteAll() override;
  std::vector<std::string> keys() const override;

  /// Starts the log afresh when it is past a quarter of a megabyte, which waits for the disk.
  void settle() override;
  /// Copies the session's commits into the file on the checkpoint thread, while the game shuts down.
  void beginClose() override;

  size_t unsavedCount() const override { return unsaved_.size() + (unsavedDeleteAll_ ? 1 : 0); }
  std::string unsavedReason() const override { return unsavedCount() ? unsavedReason_ : std::string(); }
  bool retryUnsaved() override;

private:
  /// Unusable: the file cannot be our read-write store and is moved aside. Failed: the environment (or
  /// another opener) keeps it from opening; the file is left alone.
  enum class Outcome { Ok, Unusable, Failed };

  SqliteStore(std::string path, bool readOnly);
  Outcome connect(std::string& problem);
  Outcome checkShape(std::string& problem);
  Outcome probeWrite(std::string& problem);
  Outcome run(const char* sql, std::string* firstRow, std::string& problem);
  Outcome failure(int code, std::string& problem) const;
  /// Takes the file for this store, starts its log afresh when it has no commit or is long, and starts
  /// the checkpoint thread.
  Outcome takeFile(std::string& problem);
  /// The log's length in bytes.
  off_t logBytes() const;
  /// Copies the log into the file, empties it and writes its header again, waiting for the disk; the
  /// log must not be held.
  Outcome startLogAfresh(std::string& problem);
  /// What a close owes the log once the checkpoint thread has stopped: a long log starts afresh, and
  /// the session's commits are copied into the file.
  void closeLog();
  void stopCheckpoints();
  /// Moves the read that holds the log to its newest commit; returns an SQLite code. SQLite starts the
  /// log afresh at the first commit after a checkpoint has copied all of it, and that commit waits for
  /// the disk; while a read of a commit still in the log is open, it never does.
  int holdLog();
  void checkpointLoop();
  static int onCommit(void* store, sqlite3* db, const char* name, int frames);
  bool writeRow(const std::string& key, const std::optional<StoreValue>& value);
  bool writeDeleteAll();
  void noteUnsaved(const std::string& action);
  /// Remembers the file's value of `key` (none: absent), for a read-write store.
  void remember(const std::string& key, const std::optional<StoreValue>& value) const;
  /// The file's value of `key`; `known` is false when it could not be read or decoded (that is
  /// reported, and not remembered).
  std::optional<StoreValue> readRow(const std::string& key, bool& known) const;
  /// A row of type and value (columns 0 and 1) as a value.
  std::optional<StoreValue> decodeRow(sqlite3_stmt* row, const std::string& key, bool& known) const;
  /// Remembers every row; when that fails, keys are read as they are asked for.
  void readEverything();

  std::string path_;
  bool readOnly_ = false;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* keys_ = nullptr;
  /// Failed writes by key, in the value they should have (none: a delete); committed by a retry.
  std::map<std::string, std::optional<StoreValue>> unsaved_;
  /// A failed delete of every key, committed before `unsaved_` on a retry.
  bool unsavedDeleteAll_ = false;
  std::string unsavedReason_;
  /// The file's values by key as last read or written (none: absent); a read-only store keeps none,
  /// since the file may change under it.
  mutable std::unordered_map<std::string, std::optional<StoreValue>> known_;
  /// `known_` holds every key of the file, so a key missing from it is absent.
  bool allKnown_ = false;

  /// When the current wait for another connection's lock began.
  std::chrono::steady_clock::time_point busySince_;
  /// Held for the store's life: no second store opens the file meanwhile.
  int lockFd_ = -1;
  /// The checkpoint thread's connections and its wake-up: one checkpoints, the other two take turns
  /// holding the log (see holdLog) while the store is open, whoever checkpoints.
  sqlite3* checkpointDb_ = nullptr;
  sqlite3* logHolders_[2] = {nullptr, nullptr};
  int holding_ = 0;
  /// Something was committed since the log last started afresh (the committing thread's).
  bool committed_ = false;
  /// Held while the log holds and the checkpoint connection are in use: by a checkpoint, or by a pause
  /// that starts the log afresh.
  std::mutex logMutex_;
  std::thread checkpointer_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool checkpointDue_ = false;
  bool stopping_ = false;
};

}  // namespace dw
