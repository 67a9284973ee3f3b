// driftwood save: inspect and edit the save file.

#include <filesystem>
#include <iostream>
#include <optional>

#include "app/Commands.h"
#include "app/StoreText.h"
#include "platform/store/Store.h"

namespace dw {

namespace {


struct SaveOptions {
  std::string savePath;
  std::string key;
  std::optional<int> intValue;
  std::optional<float> floatValue;
  std::optional<std::string> stringValue;
  bool yes = false;
};

std::string savePathOf(const SaveOptions& o) { return o.savePath.empty() ? defaultSavePath() : o.savePath; }

/// Opens the save file for a command that writes. `create = false` leaves no file behind where there was
/// none (null, nothing printed); an unusable file is moved aside and a fresh one starts, as in play.
std::unique_ptr<Store> openForWriting(const SaveOptions& o, bool create, int& exitCode) {
  const std::string path = savePathOf(o);
  if (!create && path != ":memory:" && !std::filesystem::exists(path)) return nullptr;
  std::unique_ptr<Store> store = openStore(path);
  if (!store) {
    std::cerr << "driftwood save: cannot open the save file '" << path << "'\n";
    exitCode = kExitBadInput;
  }
  return store;
}

/// Opens the save file for a command that only looks: the file is never changed. Null with nothing
/// printed when there is no file; null with `exitCode` set when it is damaged (the log line says how).
std::unique_ptr<Store> openForReading(const SaveOptions& o, int& exitCode) {
  const std::string path = savePathOf(o);
  if (path != ":memory:" && !std::filesystem::exists(path)) return nullptr;
  std::unique_ptr<Store> store = openStoreReadOnly(path);
  if (!store) {
    std::cerr << "driftwood save: cannot read the save file '" << path
              << "'; it was left as it is (any command that writes moves a damaged save aside)\n";
    exitCode = kExitBadInput;
  }
  return store;
}

/// 0, or 1 with a line on stderr when the last write could not be committed.
int saved(const Store& store, const SaveOptions& o) {
  if (store.unsavedCount() == 0) return 0;
  std::cerr << "driftwood save: cannot write to '" << savePathOf(o) << "': " << store.unsavedReason() << "\n";
  return 1;
}

/// One value per line, so tabs, newlines and backslashes in keys and strings are escaped.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

int show(const SaveOptions& o) {
  int exitCode = 0;
  auto store = openForReading(o, exitCode);
  if (!store) return exitCode;
  for (const std::string& key : store->keys())
    if (auto value = store->get(key))
      std::cout << escaped(key) << '\t' << storeTypeName(*value) << '\t' << escaped(storeValueText(*value)) << '\n';
  return 0;
}

int get(const SaveOptions& o) {
  int exitCode = 0;
  auto store = openForReading(o, exitCode);
  if (exitCode) return exitCode;
  const auto value = store ? store->get(o.key) : std::nullopt;
  if (!value) {
    std::cerr << "driftwood save: no value under '" << o.key << "' in " << savePathOf(o) << "\n";
    return kExitBadInput;
  }
  std::cout << storeValueText(*value) << '\n';
  return 0;
}

int set(const SaveOptions& o) {
  int exitCode = 0;
  auto store = openForWriting(o, true, exitCode);
  if (!store) return exitCode;
  const StoreValue value = o.intValue      ? StoreValue(*o.intValue)
                           : o.floatValue ? StoreValue(*o.floatValue)
                                          : StoreValue(*o.stringValue);
  store->set(o.key, value);
  return saved(*store, o);
}

int remove(const SaveOptions& o) {
  int exitCode = 0;
  auto store = openForWriting(o, false, exitCode);
  if (!store) return exitCode;
  store->deleteKey(o.key);
  return saved(*store, o);
}

int reset(const SaveOptions& o) {
  const std::string path = savePathOf(o);
  if (!o.yes) {
    std::cout << "Delete every saved value in " << path << "? [y/N] " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    if (answer != "y" && answer != "Y" && answer != "yes" && answer != "Yes") {
      std::cout << "Nothing deleted.\n";
      return 0;
    }
  }
  int exitCode = 0;
  auto store = openForWriting(o, false, exitCode);
  if (exitCode) return exitCode;
  if (store) {
    store->deleteAll();
    if (const int failed = saved(*store, o)) return failed;
  }
  std::cout << "Deleted every saved value in " << path << ".\n";
  return 0;
}

}  // namespace

void addSaveCommand(CLI::App& app, int& exitCode) {
  auto o = std::make_shared<SaveOptions>();
  CLI::App* save = app.add_subcommand("save", "Inspect and edit the save file");
  save->require_subcommand(1);
  save->add_option("--save", o->savePath, "Save file (default: the user's save file)");
  // Each action may name --save after its own arguments too.
  auto action = [&](const char* name, const char* description, int (*fn)(const SaveOptions&)) {
    CLI::App* sub = save->add_subcommand(name, description)->fallthrough();
    sub->callback([o, fn, &exitCode] { exitCode = fn(*o); });
    return sub;
  };
  action("show", "Print every value: key, type and value, one per line", show);
  action("get", "Print the value of a key", get)->add_option("key", o->key, "Key")->required();
  CLI::App* setCmd = action("set", "Write a value", set);
  setCmd->add_option("key", o->key, "Key")->required();
  CLI::Option_group* kind = setCmd->add_option_group("value", "The value and its type");
  kind->add_option("--int", o->intValue, "An int value");
  kind->add_option("--float", o->floatValue, "A float value");
  kind->add_option("--string", o->stringValue, "A string value");
  kind->require_option(1);
  action("delete", "Delete a key", remove)->add_option("key", o->key, "Key")->required();
  action("reset", "Delete every value", reset)->add_flag("--yes,-y", o->yes, "Do not ask");
}

}  // namespace dw
