/*
 * Turns the variant a backend returns into typed reads with a default, finds where the save
 * belongs, and picks the backend for a path: ":memory:" gets a memory store whether opened for
 * writing or only reading, and other paths go to SQLite.
 */
#include "platform/store/Store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace dw {

namespace {

// A missing key and a value of another type both give the default. Nothing is converted, so an int
// 3 read through getFloat() yields the default, not 3.0.
template <class T>
T valueOr(const Store& store, const std::string& key, T defaultValue) {
  const auto value = store.get(key);
  if (!value) return defaultValue;
  const T* typed = std::get_if<T>(&*value);
  return typed ? *typed : defaultValue;
}

// An empty HOME counts as unset. If the account has no folder either, the empty result makes
// defaultSavePath() relative to the working directory.
std::filesystem::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // Services and some launchers run without HOME; the account database still knows it.
  if (const passwd* account = getpwuid(getuid()); account && account->pw_dir) return account->pw_dir;
  return {};
}

}  // namespace

int Store::getInt(const std::string& key, int defaultValue) const {
  return valueOr(*this, key, defaultValue);
}

float Store::getFloat(const std::string& key, float defaultValue) const {
  return valueOr(*this, key, defaultValue);
}

std::string Store::getString(const std::string& key, const std::string& defaultValue) const {
  return valueOr(*this, key, defaultValue);
}

std::string defaultSavePath() {
  std::filesystem::path dataHome;
  // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') dataHome = xdg;
  else dataHome = homeFolder() / ".local" / "share";
  return (dataHome / "driftwood" / "save.db").string();
}

std::unique_ptr<Store> openStore(const std::string& path) {
  if (path == ":memory:") return makeMemoryStore();
  return openSqliteStore(path);
}

std::unique_ptr<Store> openStoreReadOnly(const std::string& path) {
  if (path == ":memory:") return makeMemoryStore();
  return openSqliteStoreReadOnly(path);
}

}  // namespace dw
