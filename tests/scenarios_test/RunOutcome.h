#pragma once
// What a run of the executable left behind, read back from its store and scene dumps (and its log,
// when the run wrote one). Scenario tests derive their own readers from it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DriftwoodProcess.h"

namespace dw::testing {

struct Outcome {
  nlohmann::json store;
  nlohmann::json scene;
  std::string log{};  // empty unless the run wrote a log

  /// The dumped object at `path`.
  const nlohmann::json& object(const std::string& path) const {
    if (const nlohmann::json* o = find(path)) return *o;
    ADD_FAILURE() << "no object " << path;
    static const nlohmann::json none;
    return none;
  }
  bool has(const std::string& path) const { return find(path) != nullptr; }
  /// A component of that object by type name.
  const nlohmann::json& component(const std::string& path, const std::string& type) const {
    for (auto& c : object(path)["components"])
      if (c["component"] == type) return c;
    ADD_FAILURE() << path << " has no " << type;
    static const nlohmann::json none;
    return none;
  }
  bool active(const std::string& path) const { return object(path)["activeSelf"].get<bool>(); }
  /// Active with every parent up to its root.
  bool activeInHierarchy(const std::string& path) const {
    for (size_t cut = path.size(); cut != std::string::npos && cut > 0; cut = path.rfind('/', cut - 1))
      if (!active(path.substr(0, cut))) return false;
    return true;
  }
  /// The advert buttons (a RewardVideoButton on a button) active in the hierarchy, by path, with
  /// whether each can be clicked.
  std::map<std::string, bool> advertButtons() const {
    std::map<std::string, bool> out;
    for (const nlohmann::json& o : scene["objects"]) {
      bool advert = false, interactable = false;
      for (const nlohmann::json& c : o["components"]) {
        if (c["component"] == "RewardVideoButton") advert = true;
        if (c["component"] == "Button") interactable = c["interactable"].get<bool>();
      }
      if (advert && activeInHierarchy(o["path"])) out[o["path"]] = interactable;
    }
    return out;
  }
  /// The stored value under `key`, or null.
  nlohmann::json stored(const std::string& key) const { return store.contains(key) ? store[key]["value"] : nullptr; }
  /// How many of `item` ("Wood") the player's stack holds; −1 without such a stack.
  int playerHolds(const std::string& item) const {
    for (auto& s : component("Player", "InventorySystem")["containers"])
      if (s["uniqueId"] == "Player" + item) return s["amount"].get<int>();
    return -1;
  }
  bool logged(const std::string& line) const { return log.find(line) != std::string::npos; }

private:
  const nlohmann::json* find(const std::string& path) const {
    for (auto& o : scene["objects"])
      if (o["path"] == path) return &o;
    return nullptr;
  }
};

/// The store keys of the shipped mission chain's objectives, in chain order.
inline std::vector<std::string> chainKeys() {
  const nlohmann::json chain = nlohmann::json::parse(readFile((assetsDir() / "Resources/Missions/MissionChain.json").string()));
  std::vector<std::string> keys;
  for (const auto& c : chain["components"])
    if (c["component"] == "MissionSystem")
      for (const auto& o : c["objectives"]) keys.push_back(o["uniqueId"]);
  return keys;
}

}  // namespace dw::testing
