#pragma once
// The SQLite backend of the store: one row per key holding its type and value, committed on every write.

#include "platform/store/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dw {

/// Store in an SQLite file in WAL mode; each write is its own committed transaction. The store holds the
/// file exclusively while it is open (a second opener gets null). One thread at a time.
class SqliteStore : public Store {
public:
  /// Opens or creates the file and its folder; a corrupt file is moved aside (see `openSqliteStore`).
  static std::unique_ptr<SqliteStore> open(const std::string& path);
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

private:
  enum class Outcome { Ok, Corrupt, Failed };

  explicit SqliteStore(std::string path);
  Outcome connect(std::string& problem);
  Outcome run(const char* sql, std::string* firstRow, std::string& problem);
  Outcome failure(int code, std::string& problem) const;
  void logFailure(const std::string& action) const;

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* keys_ = nullptr;
};

}  // namespace dw
