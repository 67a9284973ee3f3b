#pragma once
// What a run of the executable left behind, read back from its store and scene dumps.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

namespace dw::testing {

/// What a run left behind: the store and the scene.
struct Outcome {
  nlohmann::json store;
  nlohmann::json scene;
  /// The dumped object at `path`.
  const nlohmann::json& object(const std::string& path) const {
    for (auto& o : scene["objects"])
      if (o["path"] == path) return o;
    ADD_FAILURE() << "no object " << path;
    static const nlohmann::json none;
    return none;
  }
  /// A component of that object by type name.
  const nlohmann::json& component(const std::string& path, const std::string& type) const {
    for (auto& c : object(path)["components"])
      if (c["component"] == type) return c;
    ADD_FAILURE() << path << " has no " << type;
    static const nlohmann::json none;
    return none;
  }
};

}  // namespace dw::testing
