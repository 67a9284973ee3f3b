// The SQLite file: what survives closing and killing the process, and how damaged files are handled.

#include "platform/store/SqliteStore.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <iterator>
#include <map>
#include <regex>
#include <thread>

#include "StoreTesting.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using testing_store::sameValue;
using testing_store::TempFolder;
using testing_store::valueCases;

// Returns the bytes unchanged, as binary mode does no translation. A file that can't be opened
// gives an empty string, so where only presence matters the tests ask the file system instead.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed by the
// end of the statement and the next reader sees all the bytes.
void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Has the same form as the stamp in a moved-aside file's name. The fields have fixed widths and
// run from year to second, so comparing two stamps as strings compares their times.
std::string utcStampNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// Gives each test its own folder and a save path in it. No file exists at that path until a test
// opens a store or writes one.
class SqliteStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Many tests provoke errors on purpose. They read them through ScopedLogCapture, so printing
    // them would only clutter the output.
    Log::setStderr(false);
    ASSERT_TRUE(folder_.ok());
    path_ = folder_.file("save.db");
  }

  /// Names in the folder that look like moved-aside saves (not their side files).
  std::vector<std::string> asideNames() const {
    // The whole name has to match, which leaves out side files such as "...Z-wal" and
    // "...Z-1-wal". The optional number is the suffix used when the plain name is already taken.
    static const std::regex pattern(R"(save\.db\.corrupt-\d{8}T\d{6}Z(-\d+)?)");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      const std::string name = entry.path().filename().string();
      if (std::regex_match(name, pattern)) names.push_back(name);
    }
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
  }

  /// Runs one statement on the save file behind the store's back; returns the first column of the first row.
  std::string querySave(const char* sql) const {
    // Both start as null because finalize and close below run on every path, and SQLite accepts
    // null in both.
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    std::string result;
    // Opened without the create flag, so a missing save shows up as a failure and not as a new
    // empty database.
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
      // A single step runs an UPDATE, DROP or CREATE to its end. Such statements finish without a
      // row and give an empty result.
      const int rc = sqlite3_step(statement);
      if (rc == SQLITE_ROW) result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      EXPECT_TRUE(rc == SQLITE_ROW || rc == SQLITE_DONE) << sql;
    } else {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    }
    // The statement goes first, since sqlite3_close refuses a connection that still has one. The
    // text was copied into result above, because SQLite's pointer dies with the statement.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
  }

  TempFolder folder_;
  std::string path_;
};

TEST_F(SqliteStoreTest, ValuesTypesAndDeletesSurviveReopening) {
  {
    // The inner scope closes this store before the second open, which would be refused while the
    // first still holds the file.
    auto store = openSqliteStore(path_);
    ASSERT_TRUE(store);
    for (const auto& c : valueCases()) ASSERT_TRUE(store->set(c.key, c.value));
    store->setInt("deleted", 1);
    store->deleteKey("deleted");
    // Written under two types, the key must end up as the string alone: reading it as an int below
    // gives the default -1.
    store->setInt("retyped", 1);
    store->setString("retyped", "now a string");
  }
  auto store = openSqliteStore(path_);
  ASSERT_TRUE(store);
  for (const auto& c : valueCases())
    EXPECT_TRUE(sameValue(c.value, store->get(c.key))) << "key '" << c.key << "'";
  EXPECT_FALSE(store->hasKey("deleted"));
  EXPECT_EQ(store->getInt("retyped", -1), -1);
  EXPECT_EQ(store->getString("retyped"), "now a string");
  // The one extra key is "retyped"; "deleted" must not be listed.
  EXPECT_EQ(store->keys().size(), valueCases().size() + 1);
}

// A read-write store answers reads from memory once it has read a key: every kind of change made
// after a read must show in the next read, and in the file.
TEST_F(SqliteStoreTest, ReadsAfterEachKindOfChangeSeeTheChange) {
  struct Change {
    const char* name;
    std::function<void(Store&)> apply;
    std::optional<int> coins;  // what "coins" reads afterwards
    std::optional<int> wood;
  };
  const std::vector<Change> changes = {
      {"set", [](Store& s) { s.setInt("coins", 7); }, 7, 5},
      {"set of an absent key", [](Store& s) { s.setInt("wood", 9); }, 1, 9},
      {"delete", [](Store& s) { s.deleteKey("coins"); }, std::nullopt, 5},
      {"delete of every key", [](Store& s) { s.deleteAll(); }, std::nullopt, std::nullopt},
      {"retype", [](Store& s) { s.setString("coins", "many"); }, std::nullopt, 5},
  };
  const auto intOrNone = [](const Store& s, const char* key) -> std::optional<int> {
    const auto value = s.get(key);
    return value && std::holds_alternative<int>(*value) ? std::optional(std::get<int>(*value)) : std::nullopt;
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    const bool woodAbsent = std::string(change.name) == "set of an absent key";
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix);
    {
      auto store = openSqliteStore(path_);
      ASSERT_TRUE(store);
      store->setInt("coins", 1);
      if (!woodAbsent) store->setInt("wood", 5);
      // Read before the change, so both are in memory.
      EXPECT_EQ(intOrNone(*store, "coins"), 1);
      EXPECT_EQ(intOrNone(*store, "wood"), woodAbsent ? std::nullopt : std::optional(5));
      change.apply(*store);
      EXPECT_EQ(intOrNone(*store, "coins"), change.coins);
      EXPECT_EQ(intOrNone(*store, "wood"), change.wood);
    }
    auto reopened = openSqliteStore(path_);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(intOrNone(*reopened, "coins"), change.coins);
    EXPECT_EQ(intOrNone(*reopened, "wood"), change.wood);
  }
}

// A looking store (the save tool beside a running game) reads the file each time.
TEST_F(SqliteStoreTest, ALookingStoreSeesWritesMadeWhileItIsOpen) {
  auto store = openSqliteStore(path_);
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->setInt("coins", 1));
  auto looking = openSqliteStoreReadOnly(path_);
  ASSERT_TRUE(looking);
  EXPECT_EQ(looking->getInt("coins"), 1);
  ASSERT_TRUE(store->setInt("coins", 2));
  EXPECT_EQ(looking->getInt("coins"), 2);
}

TEST_F(SqliteStoreTest, SecondOpenerIsRefusedWhileTheFirstKeepsWorking) {
  auto first = openSqliteStore(path_);
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->setInt("owner", 1));
  {
    // Captures only the refused open, so its single error line can't be confused with others.
    ScopedLogCapture log;
    EXPECT_FALSE(openSqliteStore(path_));
    ASSERT_EQ(log->lines().size(), 1u);
    EXPECT_EQ(log->lines()[0].level, LogLevel::Error);
    EXPECT_NE(log->lines()[0].message.find(path_), std::string::npos) << log->lines()[0].message;
  }
  EXPECT_TRUE(first->setInt("owner", 2));
  EXPECT_EQ(first->getInt("owner"), 2);
  // Closing the first store is what lets the next open succeed.
  first.reset();
  auto second = openSqliteStore(path_);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->getInt("owner"), 2);
  // A file in use must not be mistaken for a damaged one and moved aside.
  EXPECT_TRUE(asideNames().empty());
}

TEST_F(SqliteStoreTest, FileIsInWalMode) {
  // The store is a temporary and is closed again at once. WAL mode is recorded in the file itself,
  // so the separate connection below still finds it.
  ASSERT_TRUE(openSqliteStore(path_));
  EXPECT_EQ(querySave("PRAGMA journal_mode"), "wal");
}

TEST_F(SqliteStoreTest, RowOfUnknownTypeReadsAsAbsentWithAnError) {
  {
    auto store = openSqliteStore(path_);
    ASSERT_TRUE(store);
    store->setInt("edited", 1);
    store->setInt("kept", 2);
  }
  // Done while no store is open, so the next open meets the changed row as if it had been stored
  // that way.
  querySave("UPDATE store SET type = 7 WHERE key = 'edited'");

  // Capturing begins before the open, so the one expected line counts whether it is logged on
  // opening or on reading.
  ScopedLogCapture log;
  auto store = openSqliteStore(path_);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getInt("edited", -1), -1);
  EXPECT_EQ(store->getInt("kept"), 2);
  ASSERT_EQ(log->lines().size(), 1u);
  EXPECT_EQ(log->lines()[0].level, LogLevel::Error);
  for (const std::string& fragment : {path_, std::string("'edited'"), std::string("unknown type 7")})
    EXPECT_NE(log->lines()[0].message.find(fragment), std::string::npos) << log->lines()[0].message;
}

// Writes keys in a forked child that reports each acknowledged write over a pipe, kills it with SIGKILL
// mid-stream, and checks that every acknowledged write is in the file. Several rounds, so each one starts
// from the WAL the previous kill left behind; the megabytes of log a round leaves are copied in and
// started afresh when the next store opens, and the next child appends to the log that store's clean
// close left.
TEST_F(SqliteStoreTest, EveryAcknowledgedWriteSurvivesSigkill) {
  constexpr int kRounds = 3;
  constexpr int kAcksBeforeKill = 2500;
  std::vector<int> lastAcked(kRounds, -1);
  const auto key = [](int round, int i) { return "round" + std::to_string(round) + "." + std::to_string(i); };
  const auto valueFor = [](int i) {
    return i % 3 == 0   ? StoreValue(i)
           : i % 3 == 1 ? StoreValue(float(i) + 0.5f)
                        : StoreValue(std::to_string(i));
  };

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      auto store = openSqliteStore(path_);
      if (!store) _exit(2);
      for (int i = 0;; ++i) {
        if (!store->set(key(round, i), valueFor(i)) || !store->setInt("last" + std::to_string(round), i))
          _exit(3);
        if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(4);
      }
    }
    close(pipeFds[1]);
    int acked = -1;
    int i;
    while (acked + 1 < kAcksBeforeKill && read(pipeFds[0], &i, sizeof i) == sizeof i) acked = i;
    kill(child, SIGKILL);
    while (read(pipeFds[0], &i, sizeof i) == sizeof i) acked = i;  // sent before the kill landed
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended with status " << status;
    ASSERT_GE(acked, kAcksBeforeKill - 1);
    lastAcked[round] = acked;

    ASSERT_GT(fs::file_size(path_ + "-wal"), 4u << 20);
    auto store = openSqliteStore(path_);
    ASSERT_TRUE(store);
    EXPECT_LT(fs::file_size(path_ + "-wal"), 64u << 10);
    for (int r = 0; r <= round; ++r) {
      EXPECT_GE(store->getInt("last" + std::to_string(r), -1), lastAcked[r]);
      for (int n = 0; n <= lastAcked[r]; ++n)
        ASSERT_TRUE(sameValue(valueFor(n), store->get(key(r, n)))) << key(r, n);
    }
  }
  EXPECT_TRUE(asideNames().empty());
}

// SQLite starts the log afresh at the first commit after a checkpoint has copied all of it, and that
// commit waits for the disk. The store's writes never do: the log's header, which a fresh start rewrites
// with new salts, stays as it was through writes and checkpoints run from outside, and every value reads
// back after reopening.
TEST_F(SqliteStoreTest, WritesNeverStartTheLogAfreshWhileTheStoreIsOpen) {
  constexpr int kWrites = 3000;
  {
    auto store = openSqliteStore(path_);
    ASSERT_TRUE(store);
    const std::string header = readFile(path_ + "-wal").substr(0, 32);
    ASSERT_EQ(header.size(), 32u);
    for (int i = 0; i < kWrites; ++i) {
      ASSERT_TRUE(store->setInt("key" + std::to_string(i), i));
      if (i % 500 == 0) querySave("PRAGMA wal_checkpoint(PASSIVE)");
    }
    EXPECT_EQ(readFile(path_ + "-wal").substr(0, 32), header);
  }
  auto reopened = openSqliteStore(path_);
  ASSERT_TRUE(reopened);
  for (int i = 0; i < kWrites; ++i) ASSERT_EQ(reopened->getInt("key" + std::to_string(i), -1), i) << i;
}

// As the game quits, the checkpoint thread copies the session's commits into the file while the game
// shuts down, so that the close finds them copied.
TEST_F(SqliteStoreTest, TheSessionIsCopiedIntoTheFileAsTheGameQuits) {
  auto store = openSqliteStore(path_);
  ASSERT_TRUE(store);
  const auto fileSize = fs::file_size(path_);
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(store->setString("key" + std::to_string(i), std::string(4000, 'v')));
  // Play never copies the log: that waits for the disk, and writes would wait with it.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(fs::file_size(path_), fileSize);
  Engine engine;
  engine.setStore(store.get());
  engine.notifyQuit();
  const auto waitUntil = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (fs::file_size(path_) < fileSize + (100u << 10) && std::chrono::steady_clock::now() < waitUntil)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GE(fs::file_size(path_), fileSize + (100u << 10)) << "the session was not copied into the file";
}

// The next session's open and first commits then wait for no disk: the log stays as it was, header
// and all, through a session that only reads.
TEST_F(SqliteStoreTest, ASessionThatWritesNothingLeavesTheSaveAndItsLogUntouched) {
  {
    auto store = openSqliteStore(path_);
    ASSERT_TRUE(store);
    for (const auto& c : valueCases()) ASSERT_TRUE(store->set(c.key, c.value));
  }
  const auto state = [&] {
    std::vector<std::pair<std::string, fs::file_time_type>> files;
    for (const char* suffix : {"", "-wal"}) files.emplace_back(readFile(path_ + suffix), fs::last_write_time(path_ + suffix));
    return files;
  };
  const auto before = state();
  ASSERT_GT(before[1].first.size(), 32u) << "the close left no log";
  // Past the file system's clock tick, so that a rewrite of the same bytes shows in the times.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  {
    auto store = openSqliteStore(path_);
    ASSERT_TRUE(store);
    for (const auto& c : valueCases()) EXPECT_TRUE(sameValue(c.value, store->get(c.key))) << c.key;
    EXPECT_FALSE(store->keys().empty());
  }
  EXPECT_TRUE(state() == before) << "the save or its log was written";
}

// The close copies the session's commits into the file: a copy of the file alone, as a player's
// backup would take it, holds every value.
TEST_F(SqliteStoreTest, AfterACloseTheFileAloneHoldsEveryValue) {
  // A few writes a session, so the log stays short and goes on from one session to the next.
  const auto key = [](int session, int i) { return "session" + std::to_string(session) + "." + std::to_string(i); };
  for (int session = 0; session < 2; ++session) {
    auto store = openSqliteStore(path_);
    ASSERT_TRUE(store);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(store->setInt(key(session, i), i));
  }
  ASSERT_GT(fs::file_size(path_ + "-wal"), 16u << 10) << "the log did not go on from the first session";
  const std::string copy = folder_.file("copy.db");
  fs::copy_file(path_, copy);
  auto store = openSqliteStore(copy);
  ASSERT_TRUE(store);
  for (int session = 0; session < 2; ++session)
    for (int i = 0; i < 10; ++i) EXPECT_EQ(store->getInt(key(session, i), -1), i) << key(session, i);
}

// While the game plays, the log only grows: starting it afresh waits for the disk, and a write would
// wait with it. A pause, or the window losing focus, is a moment no frame waits on the store.
TEST_F(SqliteStoreTest, APauseOrAFocusLossStartsALongLogAfresh) {
  struct Case {
    const char* what;
    int writes;
    std::function<void(Engine&)> notify;
    bool afresh;
  };
  const Case cases[] = {
      {"a pause", 300, [](Engine& e) { e.notifyPause(true); }, true},
      {"a focus loss", 300, [](Engine& e) { e.notifyFocus(false); }, true},
      {"a resume", 300, [](Engine& e) { e.notifyPause(false); }, false},
      {"a focus gain", 300, [](Engine& e) { e.notifyFocus(true); }, false},
      {"a pause with a short log", 20, [](Engine& e) { e.notifyPause(true); }, false},
  };
  const auto key = [](int i) { return "key" + std::to_string(i); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix);
    {
      auto store = openSqliteStore(path_);
      ASSERT_TRUE(store);
      Engine engine;
      engine.setStore(store.get());
      for (int i = 0; i < c.writes; ++i) ASSERT_TRUE(store->setInt(key(i), i));
      const auto grown = fs::file_size(path_ + "-wal");
      const std::string header = readFile(path_ + "-wal").substr(0, 32);
      if (c.afresh) {
        ASSERT_GT(grown, 1u << 20);
      }
      c.notify(engine);
      if (c.afresh) {
        EXPECT_LT(fs::file_size(path_ + "-wal"), 64u << 10);
      } else {
        EXPECT_EQ(fs::file_size(path_ + "-wal"), grown);
        EXPECT_EQ(readFile(path_ + "-wal").substr(0, 32), header);
      }
      // Play goes on into the fresh log, which its writes never start afresh again.
      const std::string fresh = readFile(path_ + "-wal").substr(0, 32);
      for (int i = c.writes; i < c.writes + 600; ++i) {
        ASSERT_TRUE(store->setInt(key(i), i));
        if (i % 100 == 0) querySave("PRAGMA wal_checkpoint(PASSIVE)");
      }
      EXPECT_EQ(readFile(path_ + "-wal").substr(0, 32), fresh);
    }
    auto reopened = openSqliteStore(path_);
    ASSERT_TRUE(reopened);
    for (int i = 0; i < c.writes + 600; ++i) ASSERT_EQ(reopened->getInt(key(i), -1), i) << key(i);
  }
}

// One way to spoil a closed save. The name also becomes the test's suffix, and PrintTo makes
// GoogleTest show it in place of raw bytes.
struct Damage {
  const char* name;
  std::function<void(const std::string& path)> apply;
  friend void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }
};

class SqliteStoreCorruption : public SqliteStoreTest, public ::testing::WithParamInterface<Damage> {
protected:
  /// A real save with enough rows to span many pages, closed cleanly.
  void writeValidSave() {
    // 400 values of 120 bytes come to 48000 bytes, more than eleven pages of 4096, so the damage
    // done to the fourth page falls inside the file.
    auto store = openSqliteStore(path_);
    ASSERT_TRUE(store);
    for (int i = 0; i < 400; ++i)
      ASSERT_TRUE(store->setString("key" + std::to_string(i), std::string(120, 'v')));
  }
};

TEST_P(SqliteStoreCorruption, DamagedFileIsMovedAsideWithItsSideFilesAndAFreshStoreStarts) {
  writeValidSave();
  GetParam().apply(path_);
  // Written after the damage, because some damages open the file with SQLite, which would deal
  // with side files of its own.
  writeFile(path_ + "-wal", "stale wal bytes");
  writeFile(path_ + "-shm", "stale shm bytes");
  const std::string damaged = readFile(path_);

  ScopedLogCapture log;
  // The stamp in the new name must lie between these two readings, both ends included, as the
  // whole open can fall within one second.
  const std::string before = utcStampNow();
  auto store = openSqliteStore(path_);
  const std::string after = utcStampNow();
  ASSERT_TRUE(store);

  const auto aside = asideNames();
  ASSERT_EQ(aside.size(), 1u);
  const std::string stamp = aside[0].substr(std::string("save.db.corrupt-").size());
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
  const std::string asidePath = folder_.file(aside[0]);
  EXPECT_EQ(readFile(asidePath), damaged);
  EXPECT_EQ(readFile(asidePath + "-wal"), "stale wal bytes");
  // Only its presence is checked, since SQLite may rewrite the shared-memory index while trying to
  // open the file.
  EXPECT_TRUE(fs::exists(asidePath + "-shm"));

  ASSERT_EQ(log->count("corrupt"), 1u);
  const auto& line = log->lines()[size_t(log->indexOf("corrupt"))];
  EXPECT_EQ(line.level, LogLevel::Error);
  // The trailing space matters: the moved file's path begins with path_, so path_ alone would be
  // found even if the message named only the new place.
  EXPECT_NE(line.message.find(path_ + " "), std::string::npos) << line.message;
  EXPECT_NE(line.message.find(asidePath), std::string::npos) << line.message;

  EXPECT_TRUE(store->keys().empty());
  ASSERT_TRUE(store->setInt("fresh", 1));
  store.reset();
  auto reopened = openSqliteStore(path_);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->getInt("fresh"), 1);
  // The fresh store must be sound in its own right, so reopening it moves nothing else aside.
  EXPECT_EQ(asideNames().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, SqliteStoreCorruption,
    ::testing::Values(
        Damage{"Truncated", [](const std::string& path) { fs::resize_file(path, fs::file_size(path) / 2); }},
        Damage{"TruncatedInsideHeader", [](const std::string& path) { fs::resize_file(path, 60); }},
        Damage{"GarbageHeader",
               [](const std::string& path) {
                 // Opening for both reading and writing keeps the existing content, so only the
                 // first 100 bytes, SQLite's file header, are overwritten.
                 std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
                 file << std::string(100, '\x5a');
               }},
        Damage{"DamagedPage",
               [](const std::string& path) {
                 std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
                 // Skips three pages of 4096 bytes and overwrites the whole fourth, leaving the
                 // header valid.
                 file.seekp(4096 * 3);
                 file << std::string(4096, '\x7f');
               }},
        Damage{"WrongFreelistCount",  // readable, but quick_check reports it
               [](const std::string& path) {
                 std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
                 // The freelist page count is a big-endian number at byte 36 of the header. The
                 // explicit length of 4 is needed because the string would otherwise end at its
                 // first zero.
                 file.seekp(36);
                 file << std::string("\0\0\0\5", 4);
               }},
        Damage{"NotADatabase", [](const std::string& path) { writeFile(path, "{\"save\": \"json\"}\n"); }},
        // SQLite reads these as sound databases, but none can be our read-write store.
        Damage{"OtherSchema",
               [](const std::string& path) {
                 sqlite3* db = nullptr;
                 sqlite3_open(path.c_str(), &db);
                 sqlite3_exec(db, "DROP TABLE store; CREATE TABLE store (name TEXT PRIMARY KEY, data BLOB)", nullptr,
                              nullptr, nullptr);
                 sqlite3_close(db);
               }},
        Damage{"UnsupportedSchemaFormat",
               [](const std::string& path) {
                 std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
                 // Byte 44 holds the schema format number. SQLite knows formats 1 to 4, so 9 is
                 // refused.
                 file.seekp(44);
                 file << std::string("\0\0\0\x09", 4);
               }},
        Damage{"ReadOnlyWriteVersion",  // opens, reads, and refuses every write
               [](const std::string& path) {
                 std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
                 // Byte 18 is the write version. Above 2 SQLite treats the file as read-only,
                 // while the read version beside it still allows reading.
                 file.seekp(18);
                 file << '\x03';
               }},
        Damage{"KeysOutOfOrder",  // quick_check passes it; lookups then miss rows
               [](const std::string& path) {
                 std::string bytes = readFile(path);
                 const size_t at = bytes.find("key150");
                 ASSERT_NE(at, std::string::npos);
                 // The new key has the same length, so the page layout stays valid and only the
                 // order breaks: "kex150" sorts before every "key" name around it.
                 bytes.replace(at, 6, "kex150");
                 writeFile(path, bytes);
               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, TakenCorruptNamesAreNeverOverwritten) {
  writeFile(path_, "not a database");
  writeFile(path_ + "-wal", "its wal");
  // For every second the open could land in, the plain name is taken and so is the "-1" name's WAL,
  // so the file and its WAL can only move together to "-2".
  std::vector<std::string> taken;
  // Covers 11 seconds, from now to now + 10, with two files for each, so the open has to happen
  // within that time.
  for (std::time_t t = std::time(nullptr), end = t + 10; t <= end; ++t) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string name = path_ + ".corrupt-" + stamp;
    for (const std::string& file : {name, name + "-1-wal"}) {
      taken.push_back(file);
      writeFile(file, "older corrupt save " + file);
    }
  }

  auto store = openSqliteStore(path_);
  ASSERT_TRUE(store);
  for (const auto& name : taken) EXPECT_EQ(readFile(name), "older corrupt save " + name) << "replaced";
  const auto aside = asideNames();
  // Stamps end in Z, so only a numbered name can end in "-2".
  const auto moved =
      std::find_if(aside.begin(), aside.end(), [](const auto& n) { return n.ends_with("-2"); });
  ASSERT_NE(moved, aside.end());
  // The plain names are half of the taken files, and the "-1-wal" ones don't match the pattern.
  // With 22 taken that makes 11, plus the file just moved.
  EXPECT_EQ(aside.size(), taken.size() / 2 + 1);
  EXPECT_EQ(readFile(folder_.file(*moved)), "not a database");
  EXPECT_EQ(readFile(folder_.file(*moved) + "-wal"), "its wal");
}

// Neither path can ever hold a database, but that says nothing about damage, so the open must fail
// with one error and leave the obstacle where it is.
TEST_F(SqliteStoreTest, UnopenableFileGivesNullAndAnErrorWithoutMovingAnything) {
  struct Case {
    const char* what;
    std::string path;
    std::function<void()> prepare;
  };
  const Case cases[] = {
      {"folder is a file", folder_.file("plain-file/save.db"),
       [&] { writeFile(folder_.file("plain-file"), "x"); }},
      {"path is a folder", folder_.file("folder.db"),
       [&] { fs::create_directory(folder_.file("folder.db")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    ScopedLogCapture log;
    EXPECT_FALSE(openSqliteStore(c.path));
    ASSERT_EQ(log->lines().size(), 1u);
    EXPECT_EQ(log->lines()[0].level, LogLevel::Error);
    EXPECT_NE(log->lines()[0].message.find(c.path), std::string::npos) << log->lines()[0].message;
  }
  EXPECT_TRUE(fs::is_regular_file(folder_.file("plain-file")));
  EXPECT_TRUE(fs::is_directory(folder_.file("folder.db")));
  for (const auto& entry : fs::directory_iterator(folder_.path()))
    EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
}

/// Every name in the folder with its bytes, to show that nothing was created, changed or moved.
std::map<std::string, std::string> folderContents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder))
    contents[entry.path().filename().string()] = readFile(entry.path().string());
  return contents;
}

TEST_F(SqliteStoreTest, LookingNeverChangesTheFileWhateverItHolds) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    bool readable;
  };
  const Case cases[] = {
      {"a clean save", [&] { ASSERT_TRUE(openSqliteStore(path_)->setInt("coins", 7)); }, true},
      {"a save left with its WAL by a killed process",
       [&] {
         // Copies of the open files, as a kill would leave them: the commit is only in the WAL.
         auto store = openSqliteStore(path_);
         ASSERT_TRUE(store->setInt("coins", 7));
         const std::string main = readFile(path_), wal = readFile(path_ + "-wal");
         store.reset();
         writeFile(path_, main);
         writeFile(path_ + "-wal", wal);
       },
       true},
      {"a corrupt save", [&] { writeFile(path_, "not a database at all, but long enough to have a header"); }, false},
      {"a save of another shape",
       [&] {
         openSqliteStore(path_).reset();
         querySave("DROP TABLE store");
         querySave("CREATE TABLE store (name TEXT)");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(folder_.path())) fs::remove(entry.path());
    c.prepare();
    auto before = folderContents(folder_.path());
    ScopedLogCapture log;
    {
      auto store = openSqliteStoreReadOnly(path_);
      ASSERT_EQ(bool(store), c.readable);
      if (store) {
        EXPECT_EQ(store->getInt("coins"), 7);
        EXPECT_EQ(store->keys(), std::vector<std::string>{"coins"});
        EXPECT_FALSE(store->setInt("coins", 8));
      } else {
        ASSERT_EQ(log->count("left it as it is"), 1u);
        EXPECT_NE(log->lines()[0].message.find(path_), std::string::npos);
      }
    }
    // To read a log, SQLite makes its index beside it or rebuilds the one there; the index holds
    // nothing saved. Nothing else may appear or change.
    auto after = folderContents(folder_.path());
    if (before.contains("save.db-wal")) {
      before.erase("save.db-shm");
      after.erase("save.db-shm");
    }
    EXPECT_TRUE(after == before) << "the folder changed";
  }
}

/// Lowers the largest file this process may write, as a full disk would stop it; restored at the end.
class FileSizeLimit {
public:
  // The limit holds for the whole process and every file it writes, so an instance should live
  // only around the writes meant to fail.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    rlimit lowered = saved_;
    // Only the soft limit is lowered. The hard one stays, which lets the destructor raise the soft
    // limit again without special rights.
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }

private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(SqliteStoreTest, FailedWritesAreKeptReadBackAndSavedByARetry) {
  auto store = openSqliteStore(path_);
  ASSERT_TRUE(store);
  // These two commits succeed, so the WAL exists and its size can serve as the limit below.
  ASSERT_TRUE(store->setInt("coins", 1));
  ASSERT_TRUE(store->setInt("wood", 5));
  const std::string page(3000, 'p');
  ScopedLogCapture log;
  {
    // The WAL cannot grow: every commit fails as on a full disk.
    FileSizeLimit limit(fs::file_size(path_ + "-wal"));
    EXPECT_FALSE(store->setString("page", page));
    EXPECT_FALSE(store->setInt("coins", 2));
    store->deleteKey("wood");
    // One new value, one changed value and one delete are pending, so a delete must be kept for
    // the retry just like a write.
    EXPECT_EQ(store->unsavedCount(), 3u);
    EXPECT_NE(store->unsavedReason(), "");
    // Play goes on with its own values.
    EXPECT_EQ(store->getInt("coins"), 2);
    EXPECT_FALSE(store->hasKey("wood"));
    EXPECT_EQ(store->getString("page"), page);
    // The list merges the file with what is pending: "page" is there though never saved, and
    // "wood" is gone though still in the file.
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"coins", "page"}));
    // The limit is still in force, so the retry fails too. The count below stays at 3, as a failed
    // retry must not log the three changes again.
    EXPECT_FALSE(store->retryUnsaved());
    EXPECT_EQ(log->count("keeping it to retry"), 3u);
  }
  // The limit ended with the scope above, so the same pending changes can now be written.
  EXPECT_TRUE(store->retryUnsaved());
  EXPECT_EQ(store->unsavedCount(), 0u);
  EXPECT_EQ(store->unsavedReason(), "");
  store.reset();

  // Reads from a new store, so the values must come from the file and not from what the first one
  // kept in memory.
  auto reopened = openSqliteStore(path_);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->getInt("coins"), 2);
  EXPECT_FALSE(reopened->hasKey("wood"));
  EXPECT_EQ(reopened->getString("page"), page);
}

}  // namespace
}  // namespace dw
