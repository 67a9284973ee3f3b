#pragma once
// Builds scenes and template instances from scene data JSON.
//
// A scene file:
//   {"name": "Island",
//    "layers": {"4": "Sea", "11": "Land"},
//    "physics": {...}, "render": {...},          // settings blocks read by those services
//    "templates": {"Pickup": {<object>}},
//    "objects": [<object>...]}
// An object:
//   {"name": "Tree", "tag": "Tree", "layer": "Interactable", "active": true, "persistent": false,
//    "position": {"x": 0, "y": 0, "z": 0}, "rotation": {"x": 0, "y": 90, "z": 0}, "scale": {...},
//    "components": [{"component": "InteractableTree", "respawnTime": 30}],
//    "children": [<object>...]}
// A template instance:
//   {"template": "Pickup", "name": "Pickup 2", "position": {...},
//    "overrides": {"": {"active": false}, "Body": {"Rigidbody": {"mass": 2}}}, "children": [...]}
// Every name is checked as it is read; an error names the file, the object path and the field.

#include <string>
#include <vector>

#include "platform/assets/Template.h"
#include "platform/core/LoadContext.h"

namespace dw {

class Engine;
class Scene;

class SceneLoader {
public:
  /// Loads a scene file (a path, or a name under `assets/scenes/`) as a new scene. On bad data the
  /// error is logged, nothing of the scene is left behind, and null is returned.
  static Scene* loadFile(Engine& engine, const std::string& path);
  static Scene* loadText(Engine& engine, const std::string& text, const std::string& fileName);
  /// As loadText, but reports bad data as a LoadError.
  static Scene& loadTextOrThrow(Engine& engine, const std::string& text, const std::string& fileName);
  static Scene& loadJsonOrThrow(Engine& engine, const Json& scene, const std::string& fileName);
  /// Resolves a scene argument: an existing file, or a name in `assets/scenes/` with or without ".json".
  static std::string resolveScenePath(const std::string& path);

  /// Builds a template instance named with kCloneSuffix, placed at the world position and rotation
  /// when given, then wakes it; throws LoadError on bad data.
  static GameObject& instantiateOrThrow(Engine& engine, const Template& tpl, GameObject* parent,
                                        const glm::vec3* position = nullptr, const glm::quat* rotation = nullptr);
};

}  // namespace dw
