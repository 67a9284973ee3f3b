#pragma once
// A loaded scene: an ordered list of root objects.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Engine;

class Scene {
public:
  Scene(Engine& engine, std::string name, std::string path = "");
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  /// The scene file it was loaded from, if any.
  const std::string& path() const { return path_; }
  Engine& engine() const { return engine_; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

  /// Creates an active object (awake runs at once) under `parent`, or as a root when null.
  GameObject& createObject(const std::string& name, GameObject* parent = nullptr);
  /// Creates an object whose components do not wake until `finishConstruction` runs on its root;
  /// loaders build whole trees this way so that every reference resolves before any awake.
  GameObject& createUnderConstruction(const std::string& name, GameObject* parent = nullptr);
  /// Ends construction of a tree: activation callbacks run depth first.
  void finishConstruction(GameObject& root);

  /// Root object by name or a descendant by "Root/Child" path.
  GameObject* findPath(const std::string& path) const;

  /// A settings block of the scene file ("physics", "render"), or null.
  const Json* settings(const std::string& key) const;
  void setSettings(const std::string& key, Json value) { settings_[key] = std::move(value); }

private:
  friend class GameObject;
  friend class Engine;
  GameObject& insert(std::unique_ptr<GameObject> object, GameObject* parent);

  Engine& engine_;
  std::string name_;
  std::string path_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::unordered_map<std::string, Json> settings_;
};

}  // namespace dw
