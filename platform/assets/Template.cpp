#include "platform/assets/Template.h"

#include <algorithm>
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
/// Never destroyed: freeing every template's data at exit only delays the exit (it holds no files).
Library& library() {
  static Library& lib = *new Library;
  return lib;
}

/// Whether the component type name `written` in data is `component` or a subclass of it.
bool isType(const Json& written, const std::string& component) {
  if (!written.is_string()) return false;
  // Comparing the names first lets an exact match succeed even for a type that is not registered.
  if (written == component) return true;
  const TypeInfo* type = TypeRegistry::instance().find(written.get<std::string>());
  return type && type->isA(component);
}

/// The member `key` of `j`, or null when `j` is not an object or lacks it.
const Json* member(const Json* j, const std::string& key) {
  if (!j || !j->is_object()) return nullptr;
  auto it = j->find(key);
  return it != j->end() ? &*it : nullptr;
}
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
    // The back pointer to the set survives the later move into the library, because only the
    // owning unique_ptr moves. The set is published after its last entry has passed, so a bad
    // block adds nothing.
    set->byName[name] = std::make_unique<Template>(Template{name, source, tree, set.get()});
  }
  std::lock_guard lock(library().mutex);
  library().sets.push_back(std::move(set));
  return *library().sets.back();
}

const Template* TemplateLibrary::find(const std::string& name, const TemplateSet* scope) {
  if (scope)
    if (auto it = scope->byName.find(name); it != scope->byName.end()) return it->second.get();
  Library& lib = library();
  {
    std::lock_guard lock(lib.mutex);
    if (auto it = lib.resources.find(name); it != lib.resources.end()) return it->second.get();
  }
  const auto file = Resources::find(name);
  if (file.empty()) return nullptr;
  // The file is read without the lock, so two threads may both parse it. The first to store its
  // result wins and the other's copy is dropped, which gives both the same pointer.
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
      // A broken file is logged and skipped, so it does not hide the rest of the folder.
      logError(e.what());
    }
  }
  return out;
}

void Codec<TemplateRef>::read(const Json& j, TemplateRef& v, LoadContext& ctx) {
  v = {};
  if (j.is_null()) return;
  if (!j.is_string()) failExpected(ctx, "a template name", j);
  v.tpl = TemplateLibrary::find(j.get<std::string>(), ctx.templates());
  if (!v.tpl) ctx.fail("unknown template '" + j.get<std::string>() + "'");
}

Json Codec<TemplateRef>::write(const TemplateRef& v) { return v.tpl ? Json(v.tpl->name) : Json(nullptr); }

namespace {
GameObject* instantiateChecked(const Template& tpl, GameObject* parent, const glm::vec3* position,
                               const glm::quat* rotation) {
  // Without a parent there is no object to take the engine from, so the current one is used.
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

// Follows the chain of base templates from the outermost instance inward and returns the first
// value found. The pointer refers into the template's own JSON; null means the field is not set.
const Json* templateFieldData(const Template& tpl, const std::string& component, const std::string& field) {
  std::vector<const Template*> seen;  // a template that contains itself sets nothing
  for (const Template* t = &tpl; t && std::find(seen.begin(), seen.end(), t) == seen.end();) {
    seen.push_back(t);
    const Json& root = t->tree;
    const Json* base = member(&root, "template");
    if (!base || !base->is_string()) {
      if (const Json* components = member(&root, "components"); components && components->is_array())
        for (const Json& c : *components)
          if (const Json* type = member(&c, "component"); type && isType(*type, component))
            return member(&c, field);
      return nullptr;
    }
    // An instance's overrides of its root win over what its base template sets.
    if (const Json* rootOverrides = member(member(&root, "overrides"), "");
        rootOverrides && rootOverrides->is_object())
      for (auto& [type, members] : rootOverrides->items())
        if (isType(Json(type), component))
          if (const Json* set = member(&members, field)) return set;
    // The base's name is looked up among the siblings of the template that mentions it, as in a
    // real build; an unknown name ends the loop.
    t = TemplateLibrary::find(base->get<std::string>(), t->siblings);
  }
  return nullptr;
}

}  // namespace dw
