#pragma once
// Templates: object trees that can be instantiated, from a scene's "templates" block or from a
// resource file. Nested templates and per-instance overrides are allowed.

#include <cassert>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Codec.h"

namespace dw {

class Engine;
class GameObject;
class Scene;

struct TemplateSet;

/// One instantiable object tree as written in scene data.
struct Template {
  std::string name;
  std::string source;  // the file it came from, for error messages
  Json tree;
  const TemplateSet* siblings = nullptr;  // the scene block it was defined in, for nested lookups
};

/// The templates of one scene file's "templates" block.
struct TemplateSet {
  std::map<std::string, std::unique_ptr<Template>> byName;
};

/// Owns every template parsed in the process; templates live as long as the process.
class TemplateLibrary {
public:
  /// Registers a scene file's templates block.
  static const TemplateSet& addSet(const std::string& source, const Json& block, LoadContext& ctx);
  /// A template by name: the scene block's own first, then a resource file ("Initializers/Core").
  static const Template* find(const std::string& name, const TemplateSet* scope);
  /// Every resource template of a folder, in name order.
  static std::vector<const Template*> folder(const std::string& folder);
};

/// The data of `field` in the component `component` (or a subclass of it) of the template's root object (for
/// a root that instances another template: its overrides of the root, else as that template sets it), or null
/// when the data does not set it. Lets a caller size things by a template without instantiating it.
const Json* templateFieldData(const Template& tpl, const std::string& component, const std::string& field);

/// `templateFieldData` read as a T, or `fallback` (the component's own default) when it is unset or
/// not a T.
template <class T>
T templateField(const Template& tpl, const std::string& component, const std::string& field, T fallback) {
  const Json* data = templateFieldData(tpl, component, field);
  if (!data) return fallback;
  try {
    return data->get<T>();
  } catch (const Json::exception&) {
    return fallback;
  }
}

/// `templateField` of the registered component type `C`: the compiler checks the type, and asking for
/// a field `C` does not register is a programmer error.
template <class C, class T>
T templateField(const Template& tpl, const std::string& field, T fallback) {
  const TypeInfo* type = TypeRegistry::instance().find(std::type_index(typeid(C)));
  assert(type && type->findField(field) && "templateField: not a registered field of the type");
  return type ? templateField(tpl, type->name, field, std::move(fallback)) : fallback;
}

/// A template field in scene data, written as its name.
struct TemplateRef {
  const Template* tpl = nullptr;
  explicit operator bool() const { return tpl != nullptr; }
  bool operator==(const TemplateRef&) const = default;
};

template <>
struct Codec<TemplateRef> {
  static void read(const Json& j, TemplateRef& v, LoadContext& ctx);
  static Json write(const TemplateRef& v);
};

/// What an instance made at run time adds to its root's name: template "QuestsCanvas" makes an object
/// named "QuestsCanvas(Clone)". Instances written in scene data keep their names.
inline constexpr std::string_view kCloneSuffix = "(Clone)";

/// Instantiates a template as a root of the active scene (or under `parent`) at a world position and
/// rotation, its root named with kCloneSuffix before anything wakes. Returns null, with the error
/// logged, if the data is bad.
GameObject* instantiate(const Template& tpl, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent = nullptr);
/// Instantiates keeping the template's own local transform.
GameObject* instantiate(const Template& tpl, GameObject* parent = nullptr);

}  // namespace dw
