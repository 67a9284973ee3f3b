#include "platform/store/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/log/Log.h"

namespace dw {

namespace {

namespace fs = std::filesystem;

// The type column; these codes are part of the file format.
enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

// `value` has no declared type, so SQLite keeps each value in the storage class it was bound with.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS store (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
    "WITHOUT ROWID";
constexpr const char* kSelect = "SELECT type, value FROM store WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO store (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM store WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM store";
constexpr const char* kKeys = "SELECT key FROM store ORDER BY key";
// Type and value first, as in kSelect, so that one decoder reads both.
constexpr const char* kEverything = "SELECT type, value, key FROM store";
// The columns our statements rely on, as name:declared type:primary-key position.
constexpr const char* kShape =
    "SELECT group_concat(name || ':' || type || ':' || pk, ',') FROM pragma_table_info('store')";
constexpr const char* kExpectedShape = "key:TEXT:1,type:INTEGER:0,value::0";
// Written and read back inside a transaction that is rolled back, so the file never holds it.
constexpr const char* kProbeKey = "\x01store-write-probe";

// How long to wait for another process that has the file open (a save tool finishing) before giving up.
constexpr int kBusyTimeoutMs = 1000;

// A log longer than this (a quarter of a minute of busy play) starts afresh at a moment nothing waits on
// the store: when the game pauses, at close, or at open after a killed process. Shorter ones go on from
// one session to the next; each open reads the log back, about 0.8 ms a megabyte.
constexpr off_t kLogRestartBytes = 256 << 10;

// A WAL file's header, and each frame's header before its page.
constexpr off_t kLogHeaderBytes = 32;
constexpr off_t kFrameHeaderBytes = 24;

// Rewrites a row without changing anything, so the log gets its first page. When the log was just
// emptied, this is what writes its header and waits for the disk to have it.
constexpr const char* kRestartLog =
    "BEGIN IMMEDIATE;"
    "INSERT OR REPLACE INTO store (key, type, value) VALUES (char(1) || 'store-write-probe', 2, 'probe');"
    "DELETE FROM store WHERE key = char(1) || 'store-write-probe';"
    "COMMIT";

// A read that stays open until the next one replaces it (see SqliteStore::holdLog).
constexpr const char* kHoldLog = "BEGIN; SELECT count(*) FROM store WHERE key = ''";

/// Naps a few tens of microseconds before each try, for up to kBusyTimeoutMs in all; `start` holds
/// when the first try of this wait failed.
int retryShortly(void* start, int tries) {
  auto& since = *static_cast<std::chrono::steady_clock::time_point*>(start);
  const auto now = std::chrono::steady_clock::now();
  if (tries == 0) since = now;
  if (now - since >= std::chrono::milliseconds(kBusyTimeoutMs)) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(20));
  return 1;
}

/// Resets a kept statement when a call is done with it, so it can be reused and holds no read snapshot
/// (an open snapshot would stop checkpoints from emptying the WAL).
class StatementUse {
public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

private:
  sqlite3_stmt* statement_;
};

// The text only has to live until the statement is reset, which StatementUse guarantees.
int bindText(sqlite3_stmt* statement, int index, const std::string& text) {
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

int bindValue(sqlite3_stmt* statement, int typeIndex, int valueIndex, const StoreValue& value) {
  if (const int* number = std::get_if<int>(&value)) {
    const int rc = sqlite3_bind_int(statement, typeIndex, kInt);
    return rc != SQLITE_OK ? rc : sqlite3_bind_int(statement, valueIndex, *number);
  }
  if (const float* number = std::get_if<float>(&value)) {
    // SQLite binds NaN as NULL; reading turns a NULL float back into NaN.
    const int rc = sqlite3_bind_int(statement, typeIndex, kFloat);
    return rc != SQLITE_OK ? rc : sqlite3_bind_double(statement, valueIndex, double(*number));
  }
  const int rc = sqlite3_bind_int(statement, typeIndex, kString);
  return rc != SQLITE_OK ? rc : bindText(statement, valueIndex, std::get<std::string>(value));
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, size_t(sqlite3_column_bytes(statement, column))) : std::string();
}

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

bool taken(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

std::string errnoText(int code) { return std::error_code(code, std::generic_category()).message(); }

/// Renames without ever replacing `to`; returns 0 or the errno.
int renameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The filesystem cannot refuse to replace; the caller has checked that `to` is free.
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

constexpr const char* kSideSuffixes[] = {"-wal", "-shm"};

/// Whether the process may write the file and create its side files beside it: when it may not, a
/// read-only store is the environment's doing, not the file's.
bool environmentWritable(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  return access(path.c_str(), W_OK) == 0 && access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

/// A `file:` URI for `path`, every byte outside the unreserved set percent-encoded.
std::string fileUri(const std::string& path, bool immutable) {
  static const char* const hex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += char(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return immutable ? uri + "?immutable=1" : uri;
}

/// Moves a corrupt file and its WAL side files together to the first free `<path>.corrupt-<stamp>[-n]`.
/// Returns the new name, or empty with `error` set. The side files must move too: a WAL left behind
/// would be replayed into the fresh store.
std::string moveAside(const std::string& path, std::string& error) {
  const std::string stem = path + ".corrupt-" + utcStamp();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string aside = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
    if (taken(aside) || taken(aside + kSideSuffixes[0]) || taken(aside + kSideSuffixes[1])) continue;
    int rc = renameNoReplace(path, aside);
    if (rc == EEXIST) continue;
    if (rc != 0) {
      error = "cannot rename it to " + aside + ": " + errnoText(rc);
      return {};
    }
    for (const char* suffix : kSideSuffixes) {
      rc = renameNoReplace(path + suffix, aside + suffix);
      if (rc != 0 && rc != ENOENT) {
        error = "moved it to " + aside + " but cannot move " + path + suffix + ": " + errnoText(rc);
        return {};
      }
    }
    return aside;
  }
  error = "no free name beside " + stem;
  return {};
}

}  // namespace

SqliteStore::SqliteStore(std::string path, bool readOnly) : path_(std::move(path)), readOnly_(readOnly) {}

SqliteStore::~SqliteStore() {
  const bool played = checkpointer_.joinable();
  stopCheckpoints();
  if (played) closeLog();
  for (sqlite3_stmt* statement : {select_, upsert_, delete_, deleteAll_, keys_}) sqlite3_finalize(statement);
  // SQLite's own close would copy the log in and delete it, so that the next open had to write a new
  // one and wait for the disk; closeLog has done what is due, and the log stays for the next session.
  // An unusable file is left as found, its log too.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db_);
  if (lockFd_ >= 0) close(lockFd_);  // only now: the last connection is closed
}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) {
    logError("store: cannot create the folder " + folder.string() + " for " + path + ": " + ec.message());
    return nullptr;
  }

  std::string problem;
  std::unique_ptr<SqliteStore> store(new SqliteStore(path, false));
  switch (store->connect(problem)) {
    case Outcome::Ok:
      if (store->takeFile(problem) != Outcome::Ok) {
        logError("store: cannot open " + path + ": " + problem);
        return nullptr;
      }
      store->readEverything();
      return store;
    case Outcome::Failed: logError("store: cannot open " + path + ": " + problem); return nullptr;
    case Outcome::Unusable: break;
  }
  store.reset();  // the file must be closed before it moves

  std::string moveError;
  const std::string aside = moveAside(path, moveError);
  if (aside.empty()) {
    logError("store: " + path + " is corrupt or not a save (" + problem +
             ") and was not replaced: " + moveError);
    return nullptr;
  }
  logError("store: " + path + " is corrupt or not a save (" + problem + "); moved it to " + aside +
           " and started a fresh store");

  store.reset(new SqliteStore(path, false));
  if (store->connect(problem) != Outcome::Ok || store->takeFile(problem) != Outcome::Ok) {
    logError("store: cannot open a fresh " + path + ": " + problem);
    return nullptr;
  }
  store->readEverything();
  return store;
}

std::unique_ptr<SqliteStore> SqliteStore::openReadOnly(const std::string& path) {
  std::string problem;
  std::unique_ptr<SqliteStore> store(new SqliteStore(path, true));
  const Outcome outcome = store->connect(problem);
  if (outcome == Outcome::Ok) return store;
  if (outcome == Outcome::Unusable)
    logError("store: " + path + " is corrupt or not a save (" + problem + "); left it as it is");
  else logError("store: cannot open " + path + ": " + problem);
  return nullptr;
}

SqliteStore::Outcome SqliteStore::failure(int code, std::string& problem) const {
  problem = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
  // sqlite3_open_v2 accepts any file; damage shows at the first statement that reads it. Our SQL is
  // fixed, so a plain SQL error means the file's schema or format does not fit it.
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_ERROR: return Outcome::Unusable;
    // A header can make a writable file read-only; a read-only folder or disk is the environment's.
    case SQLITE_READONLY: return environmentWritable(path_) ? Outcome::Unusable : Outcome::Failed;
    default: return Outcome::Failed;
  }
}

SqliteStore::Outcome SqliteStore::run(const char* sql, std::string* firstRow, std::string& problem) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    bool first = true;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      if (first && firstRow) *firstRow = columnText(statement, 0);
      first = false;
    }
  }
  const Outcome outcome = rc == SQLITE_DONE ? Outcome::Ok : failure(rc, problem);
  sqlite3_finalize(statement);
  return outcome;
}

SqliteStore::Outcome SqliteStore::connect(std::string& problem) {
  // Looking must not leave side files: with no WAL to read, the file is opened as immutable (no locks,
  // no -wal or -shm). A WAL left by a killed process holds commits, so then it is read in shared mode.
  const std::string name = readOnly_ ? fileUri(path_, !taken(path_ + kSideSuffixes[0])) : path_;
  const int flags =
      (readOnly_ ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
      SQLITE_OPEN_NOMUTEX;
  if (const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr); rc != SQLITE_OK) {
    problem = sqlite3_errstr(rc);
    return Outcome::Failed;  // a missing file or folder, a folder in its place, no permission
  }
  // SQLite quietly falls back to read-only when it may not write the file; every later write would fail.
  if (!readOnly_ && sqlite3_db_readonly(db_, "main") == 1) {
    problem = "the file is read-only";
    return Outcome::Failed;
  }
  // The checkpoint thread holds the log's locks for moments; SQLite's own wait sleeps a millisecond
  // and more between tries, so waits are short naps up to the same second.
  sqlite3_busy_handler(db_, &retryShortly, &busySince_);

  // quick_check misses keys out of order in a B-tree (a lookup then finds an old row, or none); the
  // full check costs a few milliseconds on a save of a few thousand values.
  std::string check;
  Outcome outcome = run("PRAGMA integrity_check", &check, problem);
  if (outcome != Outcome::Ok) return outcome;
  if (check != "ok") {
    std::replace(check.begin(), check.end(), '\n', ' ');  // one log line
    problem = "integrity_check: " + check;
    return Outcome::Unusable;
  }

  if (!readOnly_) {
    std::string mode;
    if ((outcome = run("PRAGMA journal_mode=WAL", &mode, problem)) != Outcome::Ok) return outcome;
    if (mode != "wal") logWarning("store: " + path_ + " keeps journal mode '" + mode + "' instead of WAL");
    for (const char* sql : {"PRAGMA synchronous=NORMAL", kCreateTable})
      if ((outcome = run(sql, nullptr, problem)) != Outcome::Ok) return outcome;
  }
  if ((outcome = checkShape(problem)) != Outcome::Ok) return outcome;

  const std::pair<const char*, sqlite3_stmt**> statements[] = {{kSelect, &select_},
                                                               {kUpsert, &upsert_},
                                                               {kDelete, &delete_},
                                                               {kDeleteAll, &deleteAll_},
                                                               {kKeys, &keys_}};
  for (const auto& [sql, statement] : statements)
    if (const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        rc != SQLITE_OK)
      return failure(rc, problem);
  return readOnly_ ? Outcome::Ok : probeWrite(problem);
}

SqliteStore::Outcome SqliteStore::takeFile(std::string& problem) {
  // Held on the log, which SQLite keeps for as long as any connection has the file open. A lock on the
  // file itself would not do: closing any descriptor of it drops the process's SQLite locks on it.
  const std::string log = path_ + kSideSuffixes[0];
  lockFd_ = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
  if (lockFd_ < 0) {
    problem = "cannot open its log " + log + ": " + errnoText(errno);
    return Outcome::Failed;
  }
  if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    problem = errno == EWOULDBLOCK ? "another store has it open" : "cannot lock its log: " + errnoText(errno);
    return Outcome::Failed;
  }
  // Commits never checkpoint: SQLite's own checkpoints give way to this hook.
  sqlite3_wal_hook(db_, &SqliteStore::onCommit, this);
  // The first commit into a log without one writes the log's header and waits for the disk. A clean
  // close leaves a log with its commits copied into the file, which the next session appends to
  // without waiting; a new save's empty log, or a long one a killed process left, starts afresh now.
  std::string pageSize;
  if (Outcome outcome = run("PRAGMA page_size", &pageSize, problem); outcome != Outcome::Ok) return outcome;
  const off_t firstCommitEnd = kLogHeaderBytes + kFrameHeaderBytes + std::atoi(pageSize.c_str());
  if (const off_t bytes = logBytes(); bytes < firstCommitEnd || bytes > kLogRestartBytes)
    if (Outcome outcome = startLogAfresh(problem); outcome != Outcome::Ok) return outcome;
  for (sqlite3** db : {&checkpointDb_, &logHolders_[0], &logHolders_[1]}) {
    if (const int rc =
            sqlite3_open_v2(path_.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        rc != SQLITE_OK) {
      problem = std::string("cannot open a checkpoint connection: ") + sqlite3_errstr(rc);
      return Outcome::Failed;
    }
    sqlite3_busy_timeout(*db, kBusyTimeoutMs);
  }
  // A connection opens the log at its first read; until then checkpoints on it copy nothing.
  if (const int rc = sqlite3_exec(checkpointDb_, "PRAGMA schema_version", nullptr, nullptr, nullptr);
      rc != SQLITE_OK) {
    problem = std::string("cannot read it on the checkpoint connection: ") + sqlite3_errmsg(checkpointDb_);
    return Outcome::Failed;
  }
  if (const int rc = holdLog(); rc != SQLITE_OK) {
    problem = std::string("cannot hold its log: ") + sqlite3_errstr(rc);
    return Outcome::Failed;
  }
  checkpointer_ = std::thread([this] { checkpointLoop(); });
  return Outcome::Ok;
}

off_t SqliteStore::logBytes() const {
  struct stat status {};
  return fstat(lockFd_, &status) == 0 ? status.st_size : 0;
}

SqliteStore::Outcome SqliteStore::startLogAfresh(std::string& problem) {
  // Copies every commit into the file and empties the log, which waits for the disk; a reader in
  // another process can keep it from emptying, and then the log goes on as it is.
  if (Outcome outcome = run("PRAGMA wal_checkpoint(TRUNCATE)", nullptr, problem); outcome != Outcome::Ok)
    return outcome;
  char* error = nullptr;
  if (sqlite3_exec(db_, kRestartLog, nullptr, nullptr, &error) != SQLITE_OK) {
    problem = error ? error : "cannot restart its log";
    sqlite3_free(error);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return Outcome::Failed;
  }
  committed_ = false;  // everything before is on the disk, and the restart's own commit changed nothing
  return Outcome::Ok;
}

void SqliteStore::settle() {
  if (!checkpointer_.joinable() || logBytes() <= kLogRestartBytes) return;
  std::lock_guard lock(logMutex_);
  // The log cannot empty while it is held; the new hold is taken on the fresh log.
  sqlite3_exec(logHolders_[holding_], "COMMIT", nullptr, nullptr, nullptr);
  std::string problem;
  if (startLogAfresh(problem) != Outcome::Ok)
    logWarning("store: cannot start the log of " + path_ + " afresh: " + problem);
  if (const int rc = holdLog(); rc != SQLITE_OK)
    logWarning("store: cannot hold the log of " + path_ + ": " + sqlite3_errstr(rc));
}

void SqliteStore::closeLog() {
  std::string problem;
  if (logBytes() > kLogRestartBytes) {
    if (startLogAfresh(problem) != Outcome::Ok)
      logWarning("store: cannot start the log of " + path_ + " afresh: " + problem);
  } else if (committed_) {
    // Copies what this session wrote into the file, so that the file alone holds every value, and the
    // log stays, its header on the disk, for the next session to append to. What the checkpoint
    // thread has copied since the game began quitting costs nothing here.
    if (const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        rc != SQLITE_OK)
      logWarning("store: cannot checkpoint " + path_ + ": " + sqlite3_errmsg(db_));
  }
}

int SqliteStore::onCommit(void* store, sqlite3*, const char*, int) {
  // Runs on the committing thread, the only one that touches `committed_`. Play's commits never wake
  // the checkpoint thread: a checkpoint waits for the disk, and writes that came meanwhile would wait
  // with it (tens of milliseconds in a flood of writes).
  static_cast<SqliteStore*>(store)->committed_ = true;
  return SQLITE_OK;
}

void SqliteStore::beginClose() {
  if (!checkpointer_.joinable() || !committed_) return;
  {
    std::lock_guard lock(checkpointMutex_);
    checkpointDue_ = true;
  }
  checkpointWake_.notify_one();
}

int SqliteStore::holdLog() {
  // Begun while the log holds commits not yet copied, so the read takes one of the log's reader slots.
  sqlite3* next = logHolders_[1 - holding_];
  if (const int rc = sqlite3_exec(next, kHoldLog, nullptr, nullptr, nullptr); rc != SQLITE_OK) {
    sqlite3_exec(next, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
  }
  // The new hold is in place before the old one goes, so there is never a moment without one.
  sqlite3_exec(logHolders_[holding_], "COMMIT", nullptr, nullptr, nullptr);
  holding_ = 1 - holding_;
  return SQLITE_OK;
}

void SqliteStore::checkpointLoop() {
  std::unique_lock lock(checkpointMutex_);
  while (true) {
    checkpointWake_.wait(lock, [this] { return checkpointDue_ || stopping_; });
    if (!checkpointDue_) return;  // stopping: a copy asked for before still runs, as a close needs it
    checkpointDue_ = false;
    lock.unlock();
    // Copies the log into the file up to the new hold while the game shuts down; it waits for the disk
    // here, never holding a lock a commit needs.
    int rc;
    {
      std::lock_guard log(logMutex_);
      rc = holdLog();
      if (rc == SQLITE_OK)
        rc = sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    // The close copies what is left.
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
      logWarning("store: cannot checkpoint " + path_ + ": " + sqlite3_errstr(rc));
    lock.lock();
  }
}

void SqliteStore::stopCheckpoints() {
  if (checkpointer_.joinable()) {
    {
      std::lock_guard lock(checkpointMutex_);
      stopping_ = true;
    }
    checkpointWake_.notify_one();
    checkpointer_.join();
  }
  for (sqlite3** db : {&checkpointDb_, &logHolders_[0], &logHolders_[1]}) {
    sqlite3_close(*db);
    *db = nullptr;
  }
}

SqliteStore::Outcome SqliteStore::checkShape(std::string& problem) {
  std::string shape;
  if (Outcome outcome = run(kShape, &shape, problem); outcome != Outcome::Ok) return outcome;
  if (shape == kExpectedShape) return Outcome::Ok;
  problem = shape.empty() ? "it has no store table" : "its store table has the columns " + shape;
  return Outcome::Unusable;
}

SqliteStore::Outcome SqliteStore::probeWrite(std::string& problem) {
  if (Outcome outcome = run("BEGIN IMMEDIATE", nullptr, problem); outcome != Outcome::Ok) return outcome;
  // Bound without copies: both must outlive the statements' use of them.
  const std::string key = kProbeKey;
  const StoreValue value = std::string("probe");
  Outcome outcome = Outcome::Ok;
  {
    StatementUse use(upsert_);
    int rc = bindText(upsert_, 1, key);
    if (rc == SQLITE_OK) rc = bindValue(upsert_, 2, 3, value);
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) outcome = failure(rc, problem);
  }
  if (outcome == Outcome::Ok) {
    StatementUse use(select_);
    int rc = bindText(select_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(select_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      outcome = failure(rc, problem);
    } else if (rc == SQLITE_DONE || columnText(select_, 1) != "probe") {
      problem = "a row written to it does not read back";
      outcome = Outcome::Unusable;
    }
  }
  std::string ignored;
  run("ROLLBACK", nullptr, ignored);
  return outcome;
}

void SqliteStore::noteUnsaved(const std::string& action) {
  unsavedReason_ = sqlite3_errmsg(db_);
  logError("store: cannot " + action + " in " + path_ + ": " + unsavedReason_ + "; keeping it to retry");
}

bool SqliteStore::writeRow(const std::string& key, const std::optional<StoreValue>& value) {
  sqlite3_stmt* statement = value ? upsert_ : delete_;
  {
    StatementUse use(statement);
    if (bindText(statement, 1, key) != SQLITE_OK) return false;
    if (value && bindValue(statement, 2, 3, *value) != SQLITE_OK) return false;
    if (sqlite3_step(statement) != SQLITE_DONE) return false;
  }
  remember(key, value);
  return true;
}

bool SqliteStore::writeDeleteAll() {
  StatementUse use(deleteAll_);
  if (sqlite3_step(deleteAll_) != SQLITE_DONE) return false;
  known_.clear();
  return true;
}

bool SqliteStore::retryUnsaved() {
  if (unsavedDeleteAll_) {
    if (!writeDeleteAll()) return false;
    unsavedDeleteAll_ = false;
  }
  for (auto it = unsaved_.begin(); it != unsaved_.end(); it = unsaved_.erase(it))
    if (!writeRow(it->first, it->second)) {
      unsavedReason_ = sqlite3_errmsg(db_);
      return false;
    }
  logInfo("store: every unsaved value is now saved in " + path_);
  return true;
}

bool SqliteStore::hasKey(const std::string& key) const { return get(key).has_value(); }

void SqliteStore::remember(const std::string& key, const std::optional<StoreValue>& value) const {
  if (!readOnly_) known_.insert_or_assign(key, value);
}

std::optional<StoreValue> SqliteStore::get(const std::string& key) const {
  if (const auto it = unsaved_.find(key); it != unsaved_.end()) return it->second;
  if (unsavedDeleteAll_) return std::nullopt;
  if (const auto it = known_.find(key); it != known_.end()) return it->second;
  if (allKnown_) return std::nullopt;
  bool known = false;
  std::optional<StoreValue> value = readRow(key, known);
  if (known) remember(key, value);
  return value;
}

std::optional<StoreValue> SqliteStore::readRow(const std::string& key, bool& known) const {
  StatementUse use(select_);
  const int rc = bindText(select_, 1, key) == SQLITE_OK ? sqlite3_step(select_) : SQLITE_ERROR;
  known = rc == SQLITE_DONE;
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) {
    logError("store: cannot read '" + key + "' in " + path_ + ": " + sqlite3_errmsg(db_));
    return std::nullopt;
  }
  return decodeRow(select_, key, known);
}

std::optional<StoreValue> SqliteStore::decodeRow(sqlite3_stmt* row, const std::string& key, bool& known) const {
  known = true;
  switch (sqlite3_column_int(row, 0)) {
    case kInt: return StoreValue(sqlite3_column_int(row, 1));
    case kFloat:
      if (sqlite3_column_type(row, 1) == SQLITE_NULL) return StoreValue(std::numeric_limits<float>::quiet_NaN());
      return StoreValue(float(sqlite3_column_double(row, 1)));
    case kString: return StoreValue(columnText(row, 1));
  }
  known = false;
  logError("store: '" + key + "' in " + path_ + " has unknown type " + std::to_string(sqlite3_column_int(row, 0)) +
           "; reading it as absent");
  return std::nullopt;
}

void SqliteStore::readEverything() {
  sqlite3_stmt* rows = nullptr;
  int rc = sqlite3_prepare_v2(db_, kEverything, -1, &rows, nullptr);
  if (rc == SQLITE_OK)
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
      const std::string key = columnText(rows, 2);
      bool known = false;
      std::optional<StoreValue> value = decodeRow(rows, key, known);
      if (known) known_.insert_or_assign(key, std::move(value));
    }
  sqlite3_finalize(rows);
  // Otherwise keys not yet met are read from the file as they are asked for.
  allKnown_ = rc == SQLITE_DONE;
  if (!allKnown_) logWarning("store: cannot read all of " + path_ + " ahead of play: " + sqlite3_errmsg(db_));
}

bool SqliteStore::set(const std::string& key, const StoreValue& value) {
  // Earlier failed writes go first, so that the file never gets them in another order.
  if (unsavedCount() == 0 && writeRow(key, value)) return true;
  const bool wasSaved = unsavedCount() == 0;
  unsaved_.insert_or_assign(key, value);
  if (!wasSaved && retryUnsaved()) return true;
  noteUnsaved("save '" + key + "'");
  return false;
}

void SqliteStore::deleteKey(const std::string& key) {
  if (unsavedCount() == 0 && writeRow(key, std::nullopt)) return;
  const bool wasSaved = unsavedCount() == 0;
  unsaved_.insert_or_assign(key, std::nullopt);
  if (!wasSaved && retryUnsaved()) return;
  noteUnsaved("delete '" + key + "'");
}

void SqliteStore::deleteAll() {
  unsaved_.clear();
  unsavedDeleteAll_ = false;
  if (writeDeleteAll()) return;
  unsavedDeleteAll_ = true;
  noteUnsaved("delete every key");
}

std::vector<std::string> SqliteStore::keys() const {
  std::vector<std::string> result;
  if (!unsavedDeleteAll_) {
    StatementUse use(keys_);
    int rc;
    while ((rc = sqlite3_step(keys_)) == SQLITE_ROW) result.push_back(columnText(keys_, 0));
    if (rc != SQLITE_DONE) logError("store: cannot list the keys in " + path_ + ": " + sqlite3_errmsg(db_));
  }
  if (unsaved_.empty()) return result;
  std::erase_if(result, [&](const std::string& key) { return unsaved_.contains(key); });
  for (const auto& [key, value] : unsaved_)
    if (value) result.push_back(key);
  std::sort(result.begin(), result.end());
  return result;
}

std::unique_ptr<Store> openSqliteStore(const std::string& path) { return SqliteStore::open(path); }
std::unique_ptr<Store> openSqliteStoreReadOnly(const std::string& path) {
  return SqliteStore::openReadOnly(path);
}

}  // namespace dw
