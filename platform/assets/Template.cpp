#include "platform/assets/Template.h"

#include <mutex>

#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"

namespace dw {

namespace {
struct Library {
  std::mutex mutex;
  std::vector<std::unique_ptr<TemplateSet>> sets;
  std::map<std::string, std::unique_ptr<Template>> resources;
};
Library& library() {
  static Library lib;
  return lib;
}

// Templates being read while a scene file loads, so that template fields can name them.
thread_local const TemplateSet* loadingScope = nullptr;
}  // namespace

const TemplateSet& TemplateLibrary::addSet(const std::string& source, const Json& block, LoadContext& ctx) {
  LoadContext::Scope at(ctx, "templates");
  if (!block.is_object()) failExpected(ctx, "an object of named templates", block);
  auto set = std::make_unique<TemplateSet>();
  for (auto& [name, tree] : block.items()) {
    if (!tree.is_object()) {
      LoadContext::Scope atName(ctx, name);
      failExpected(ctx, "an object tree", tree);
    }
    set->byName[name] = std::make_unique<Template>(Template{name, source, tree, set.get()});
  }
  std::lock_guard lock(library().mutex);
  library().sets.push_back(std::move(set));
  loadingScope = library().sets.back().get();
  return *library().sets.back();
}

const Template* TemplateLibrary::find(const std::string& name, const TemplateSet* scope) {
  if (!scope) scope = loadingScope;
  if (scope)
    if (auto it = scope->byName.find(name); it != scope->byName.end()) return it->second.get();
  Library& lib = library();
  {
    std::lock_guard lock(lib.mutex);
    if (auto it = lib.resources.find(name); it != lib.resources.end()) return it->second.get();
  }
  const auto file = Resources::find(name);
  if (file.empty()) return nullptr;
  Json tree = readJsonFile(file);
  std::lock_guard lock(lib.mutex);
  auto& slot = lib.resources[name];
  if (!slot) slot = std::make_unique<Template>(Template{name, file.string(), std::move(tree), nullptr});
  return slot.get();
}

std::vector<const Template*> TemplateLibrary::folder(const std::string& folder) {
  std::vector<const Template*> out;
  for (auto& path : Resources::list(folder)) {
    try {
      if (const Template* t = find(path, nullptr)) out.push_back(t);
    } catch (const LoadError& e) {
      logError(e.what());
    }
  }
  return out;
}

void Codec<TemplateRef>::read(const Json& j, TemplateRef& v, LoadContext& ctx) {
  v = {};
  if (j.is_null()) return;
  if (!j.is_string()) failExpected(ctx, "a template name", j);
  v.tpl = TemplateLibrary::find(j.get<std::string>(), nullptr);
  if (!v.tpl) ctx.fail("unknown template '" + j.get<std::string>() + "'");
}

Json Codec<TemplateRef>::write(const TemplateRef& v) { return v.tpl ? Json(v.tpl->name) : Json(nullptr); }

namespace {
GameObject* instantiateChecked(const Template& tpl, GameObject* parent, const glm::vec3* position,
                               const glm::quat* rotation) {
  Engine* engine = parent ? &parent->engine() : Engine::current();
  if (!engine) {
    logError("Cannot instantiate '" + tpl.name + "': no engine is running");
    return nullptr;
  }
  try {
    return &SceneLoader::instantiateOrThrow(*engine, tpl, parent, position, rotation);
  } catch (const LoadError& e) {
    logError(e.what());
    return nullptr;
  }
}
}  // namespace

GameObject* instantiate(const Template& tpl, const glm::vec3& position, const glm::quat& rotation, GameObject* parent) {
  return instantiateChecked(tpl, parent, &position, &rotation);
}

GameObject* instantiate(const Template& tpl, GameObject* parent) {
  return instantiateChecked(tpl, parent, nullptr, nullptr);
}

const Json* templateFieldData(const Template& tpl, const std::string& component, const std::string& field) {
  const Json& root = tpl.tree;
  if (auto components = root.find("components"); components != root.end() && components->is_array())
    for (const Json& c : *components)
      if (c.is_object() && c.value("component", "") == component) {
        auto it = c.find(field);
        return it != c.end() ? &*it : nullptr;
      }
  if (auto base = root.find("template"); base != root.end() && base->is_string())
    if (const Template* inner = TemplateLibrary::find(base->get<std::string>(), tpl.siblings))
      return templateFieldData(*inner, component, field);
  return nullptr;
}

}  // namespace dw
