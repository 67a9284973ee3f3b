#include "platform/assets/SceneLoader.h"

#include <algorithm>
#include <filesystem>

#include "platform/assets/ResourcePrefetch.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonText.h"

namespace dw {

namespace {

// Besides validating plain objects, this list tells applyOverrides which members belong to the
// object; it takes any other name for a component type.
const char* const kObjectKeys[] = {"name",  "tag",   "layer",      "active",   "persistent",
                                   "position", "rotation", "scale", "components", "children"};
const char* const kInstanceKeys[] = {"template", "name",     "tag",   "layer",     "active",  "persistent",
                                     "position", "rotation", "scale", "overrides", "children"};
const char* const kSceneKeys[] = {"name", "layers", "physics", "render", "templates", "objects"};

// An unlisted member is an error, so a misspelt name stops the load instead of being silently
// ignored.
template <size_t N>
void checkKeys(const Json& j, const char* const (&allowed)[N], const char* what, LoadContext& ctx) {
  // Named, not a structured binding: Clang 14 cannot capture bindings in a lambda.
  for (auto& item : j.items())
    if (const std::string& key = item.key();
        std::none_of(std::begin(allowed), std::end(allowed), [&](const char* a) { return key == a; }))
      ctx.fail(std::string("unknown ") + what + " member '" + key + "'");
}

/// Builds object trees under construction; nothing wakes until the whole load resolved.
class Builder {
public:
  Builder(Engine& engine, Scene& scene, LoadContext& ctx) : engine_(engine), scene_(scene), ctx_(ctx) {}

  /// Builds with the templates of the context's file in scope.
  GameObject& build(const Json& node, GameObject* parent) {
    if (!node.is_object()) failExpected(ctx_, "an object", node);
    return node.contains("template") ? buildInstance(node, parent) : buildPlain(node, parent);
  }

  /// Object-level members shared by plain objects, instances and overrides.
  void applyObjectMembers(GameObject& o, const Json& node) {
    // Each member is applied only if present, so an instance or override keeps the template's
    // value for whatever it leaves out.
    if (auto it = node.find("name"); it != node.end()) {
      LoadContext::Scope at(ctx_, "name");
      std::string name;
      Codec<std::string>::read(*it, name, ctx_);
      o.setName(name);
    }
    if (auto it = node.find("tag"); it != node.end()) {
      LoadContext::Scope at(ctx_, "tag");
      std::string tag;
      Codec<std::string>::read(*it, tag, ctx_);
      o.setTag(tag);
    }
    if (auto it = node.find("layer"); it != node.end()) {
      LoadContext::Scope at(ctx_, "layer");
      int layer = -1;
      if (it->is_string()) {
        // Names are looked up in the engine's layers, which is why a scene's "layers" block is
        // read before its objects.
        layer = engine_.layers().nameToLayer(it->get<std::string>());
        if (layer < 0) ctx_.fail("unknown layer '" + it->get<std::string>() + "'");
      } else {
        Codec<int>::read(*it, layer, ctx_);
        if (layer < 0 || layer >= Layers::kCount) ctx_.fail("layer out of range 0-31");
      }
      o.setLayer(layer);
    }
    if (auto it = node.find("active"); it != node.end()) {
      LoadContext::Scope at(ctx_, "active");
      bool active = true;
      Codec<bool>::read(*it, active, ctx_);
      o.setActive(active);
    }
    if (auto it = node.find("persistent"); it != node.end()) {
      LoadContext::Scope at(ctx_, "persistent");
      bool persistent = false;
      Codec<bool>::read(*it, persistent, ctx_);
      // Only noted here; loadJsonOrThrow acts on the list once the whole scene has been built and
      // woken.
      if (persistent) persistent_.push_back(&o);
    }
    Transform& t = o.transform();
    if (auto it = node.find("position"); it != node.end()) {
      LoadContext::Scope at(ctx_, "position");
      // Starting from the current value means that any axis the codec leaves untouched keeps what
      // it had.
      glm::vec3 p = t.localPosition();
      Codec<glm::vec3>::read(*it, p, ctx_);
      t.setLocalPosition(p);
    }
    if (auto it = node.find("rotation"); it != node.end()) {
      LoadContext::Scope at(ctx_, "rotation");
      glm::quat q;
      Codec<glm::quat>::read(*it, q, ctx_);
      t.setLocalRotation(q);
    }
    if (auto it = node.find("scale"); it != node.end()) {
      LoadContext::Scope at(ctx_, "scale");
      glm::vec3 s = t.localScale();
      Codec<glm::vec3>::read(*it, s, ctx_);
      t.setLocalScale(s);
    }
  }

  const std::vector<GameObject*>& persistentObjects() const { return persistent_; }
  /// The first object built, the root of everything built after it; null before.
  GameObject* firstObject() const { return first_; }

  /// Builds a template's tree; its root becomes the base of "./" paths inside it.
  GameObject& buildTemplate(const Template& tpl, GameObject* parent) {
    // The stack holds the templates now being built, compared by address. If A contains B and B
    // contains A, the stack is A, B when A comes up again, and the build fails instead of
    // recursing forever. Two instances side by side are fine, since each is popped when done.
    if (std::find(stack_.begin(), stack_.end(), &tpl) != stack_.end())
      ctx_.fail("template '" + tpl.name + "' contains itself");
    GameObject* outerRoot = ctx_.instanceRoot();
    const TemplateSet* outerTemplates = ctx_.templates();
    stack_.push_back(&tpl);
    // The root object does not exist yet, so the next buildPlain claims the role as soon as it
    // creates one. When the template's tree is itself an instance, the flag carries through to the
    // innermost plain object, which is the same root.
    pendingInstanceRoot_ = true;
    // Names inside the template resolve among its own siblings, not among the templates of the
    // file that uses it.
    ctx_.setTemplates(tpl.siblings);
    GameObject* root = nullptr;
    {
      LoadContext::Scope at(ctx_, "template " + tpl.name + " (" + tpl.source + ")");
      root = &build(tpl.tree, parent);
    }
    // Restored only on success: an exception abandons the whole build, along with this builder and
    // its context.
    stack_.pop_back();
    ctx_.setInstanceRoot(outerRoot);
    ctx_.setTemplates(outerTemplates);
    return *root;
  }

private:
  GameObject& create(const Json& node, GameObject* parent) {
    std::string name = "GameObject";
    // Read early so that error locations can show the object's name. A name that is not a string
    // gets the default here and is left to applyObjectMembers.
    if (auto it = node.find("name"); it != node.end() && it->is_string()) name = it->get<std::string>();
    GameObject& o = scene_.createUnderConstruction(name, parent);
    if (!first_) first_ = &o;
    return o;
  }

  GameObject& buildPlain(const Json& node, GameObject* parent) {
    GameObject& o = create(node, parent);
    LoadContext::Scope at(ctx_, "object " + o.path());
    checkKeys(node, kObjectKeys, "object", ctx_);
    // Must come before the components are read, because their fields may hold "./" paths that
    // start at this root.
    if (pendingInstanceRoot_) {
      ctx_.setInstanceRoot(&o);
      pendingInstanceRoot_ = false;
    }
    applyObjectMembers(o, node);
    if (auto it = node.find("components"); it != node.end()) {
      if (!it->is_array()) failExpected(ctx_, "a list of components", *it);
      for (auto& c : *it) addComponent(o, c);
    }
    buildChildren(o, node);
    return o;
  }

  GameObject& buildInstance(const Json& node, GameObject* parent) {
    const Json& nameJson = node["template"];
    if (!nameJson.is_string()) {
      LoadContext::Scope at(ctx_, "template");
      failExpected(ctx_, "a template name", nameJson);
    }
    const std::string name = nameJson.get<std::string>();
    const Template* tpl = TemplateLibrary::find(name, ctx_.templates());
    if (!tpl) {
      LoadContext::Scope at(ctx_, "instance of " + name);
      ctx_.fail("unknown template '" + name + "'");
    }
    GameObject* outerRoot = ctx_.instanceRoot();
    GameObject* root = &buildTemplate(*tpl, parent);
    // buildTemplate has put the outer root back, but the instance's overrides and extra children
    // also count "./" paths from the instance's root.
    ctx_.setInstanceRoot(root);
    {
      LoadContext::Scope at(ctx_, "object " + root->path());
      checkKeys(node, kInstanceKeys, "template instance", ctx_);
      // Order decides who wins: the template's values come first, then the instance's members,
      // then its overrides. With "active": true on the instance and {"": {"active": false}} in its
      // overrides, the object ends inactive. Extra children come last, so override paths cannot
      // reach them.
      applyObjectMembers(*root, node);
      if (auto it = node.find("overrides"); it != node.end()) applyOverrides(*root, *it);
      buildChildren(*root, node);
    }
    ctx_.setInstanceRoot(outerRoot);
    return *root;
  }

  void buildChildren(GameObject& o, const Json& node) {
    auto it = node.find("children");
    if (it == node.end()) return;
    if (!it->is_array()) failExpected(ctx_, "a list of objects", *it);
    for (auto& child : *it) build(child, &o);
  }

  void addComponent(GameObject& o, const Json& c) {
    if (!c.is_object()) failExpected(ctx_, "a component object", c);
    auto typeIt = c.find("component");
    if (typeIt == c.end() || !typeIt->is_string()) ctx_.fail("component without a \"component\" type name");
    const std::string typeName = typeIt->get<std::string>();
    LoadContext::Scope at(ctx_, "component " + typeName);
    const TypeInfo* type = TypeRegistry::instance().find(typeName);
    if (!type) ctx_.fail("unknown component type '" + typeName + "'");
    if (!type->create)
      ctx_.fail("component type '" + typeName + "' is an abstract base; add one of its kinds");
    Component* component = o.addComponent(*type);
    // "enabled" belongs to every component rather than to a type's fields: a component can start
    // switched off (a collider that only a later event switches on).
    auto enabledIt = c.find("enabled");
    if (enabledIt == c.end()) {
      readFields(*type, static_cast<void*>(component), c, ctx_, "component");
      return;
    }
    bool enabled = true;
    {
      LoadContext::Scope atEnabled(ctx_, "enabled");
      Codec<bool>::read(*enabledIt, enabled, ctx_);
    }
    Json fields = c;
    fields.erase("enabled");
    readFields(*type, static_cast<void*>(component), fields, ctx_, "component");
    component->setEnabled(enabled);
  }

  void applyOverrides(GameObject& root, const Json& overrides) {
    LoadContext::Scope at(ctx_, "overrides");
    if (!overrides.is_object()) failExpected(ctx_, "an object of paths", overrides);
    for (auto& [path, members] : overrides.items()) {
      LoadContext::Scope atPath(ctx_, "'" + path + "'");
      // The empty path means the instance's root itself.
      GameObject* target = path.empty() ? &root : root.findChild(path);
      if (!target) ctx_.fail("no object at this path inside the template");
      if (!members.is_object()) failExpected(ctx_, "an object", members);
      Json objectMembers = Json::object();
      for (auto& member : members.items()) {
        const std::string& key = member.key();  // named for the lambda below (Clang 14)
        const Json& value = member.value();
        // For "Body": {"active": false, "Rigidbody": {"mass": 2}}, "active" is an object member
        // and is set aside, while "Rigidbody" is not in the list, so it is looked up as a
        // component of Body and 2 is read into its mass.
        if (std::any_of(std::begin(kObjectKeys), std::end(kObjectKeys), [&](const char* k) { return key == k; })) {
          if (key == "components" || key == "children") ctx_.fail("overrides cannot add '" + key + "'");
          objectMembers[key] = value;
          continue;
        }
        Component* component = target->getComponent(key);
        LoadContext::Scope atComponent(ctx_, "component " + key);
        if (!component) ctx_.fail("object has no component of this type to override");
        readFields(*component->typeInfo(), static_cast<void*>(component), value, ctx_);
      }
      // Applied together after the component fields, through the same code and in the same order
      // as for plain objects.
      applyObjectMembers(*target, objectMembers);
    }
  }

  Engine& engine_;
  Scene& scene_;
  LoadContext& ctx_;
  std::vector<const Template*> stack_;
  std::vector<GameObject*> persistent_;
  // Lets instantiateOrThrow find the partly built tree when buildTemplate throws before returning
  // a root.
  GameObject* first_ = nullptr;
  bool pendingInstanceRoot_ = false;
};

void readLayers(const Json& layers, Engine& engine, LoadContext& ctx) {
  LoadContext::Scope at(ctx, "layers");
  if (!layers.is_object()) failExpected(ctx, "an object of layer numbers to names", layers);
  for (auto& [key, value] : layers.items()) {
    char* end = nullptr;
    const long index = std::strtol(key.c_str(), &end, 10);
    // The whole key must be a number: "4" gives 4, while "4x" leaves end at the "x" and is
    // refused. The empty key needs its own test, because strtol returns 0 for it with nothing left
    // over.
    if (key.empty() || *end || index < 0 || index >= Layers::kCount) ctx.fail("layer '" + key + "' is not 0-31");
    if (!value.is_string()) failExpected(ctx, "a layer name", value);
    engine.layers().setName(int(index), value.get<std::string>());
  }
}

}  // namespace

// An existing file wins over a name in the scenes folder, where "Island" is tried as "Island" and
// then as "Island.json". If nothing matches, the path comes back unchanged, so the later read
// error shows what the caller asked for.
std::string SceneLoader::resolveScenePath(const std::string& path) {
  namespace fs = std::filesystem;
  if (fs::is_regular_file(path)) return path;
  const fs::path scenes = Resources::assetsRoot() / "scenes";
  for (const std::string& candidate : {path, path + ".json"})
    if (candidate.find("..") == std::string::npos && fs::is_regular_file(scenes / candidate))
      return (scenes / candidate).string();
  return path;
}

Scene& SceneLoader::loadJsonOrThrow(Engine& engine, const Json& j, const std::string& fileName) {
  LoadContext ctx(fileName, &engine);
  if (!j.is_object()) failExpected(ctx, "a scene object", j);
  // The checks from here to the name run before createScene, so an error in them leaves no scene
  // to unload.
  checkKeys(j, kSceneKeys, "scene", ctx);
  if (auto it = j.find("layers"); it != j.end()) readLayers(*it, engine, ctx);
  // Without a "name" member the scene is called after its file: "scenes/Island.json" gives
  // "Island".
  std::string name = std::filesystem::path(fileName).stem().string();
  if (auto it = j.find("name"); it != j.end()) {
    LoadContext::Scope at(ctx, "name");
    Codec<std::string>::read(*it, name, ctx);
  }
  Scene& scene = engine.createScene(name, fileName);
  std::vector<Ref<GameObject>> built;
  Builder builder(engine, scene, ctx);
  try {
    for (const char* block : {"physics", "render"})
      if (auto it = j.find(block); it != j.end()) scene.setSettings(block, *it);
    // Templates must be in scope before the first object is built, since any object may be an
    // instance of one.
    if (auto it = j.find("templates"); it != j.end()) ctx.setTemplates(&TemplateLibrary::addSet(fileName, *it, ctx));
    if (auto it = j.find("objects"); it != j.end()) {
      if (!it->is_array()) failExpected(ctx, "a list of objects", *it);
      for (size_t i = 0; i < it->size(); ++i) {
        LoadContext::Scope at(ctx, "objects[" + std::to_string(i) + "]");
        built.emplace_back(&builder.build((*it)[i], nullptr));
      }
    }
    // References wait until all objects exist, so a field may point to an object that comes later
    // in the file.
    ctx.resolveDeferred();
  } catch (...) {
    engine.unloadScene(scene);  // every object built is in this new scene
    throw;
  }
  // Waking starts only after every root is built and resolved. The handle is tested because waking
  // one root can run code that destroys another.
  for (auto& root : built)
    if (root) scene.finishConstruction(*root);
  for (GameObject* o : builder.persistentObjects())
    if (!o->parent()) engine.dontDestroyOnLoad(*o);
  engine.sceneLoaded();
  return scene;
}

Scene& SceneLoader::loadTextOrThrow(Engine& engine, const std::string& text, const std::string& fileName) {
  return loadJsonOrThrow(engine, parseJsonText(text, fileName), fileName);
}

Scene* SceneLoader::loadText(Engine& engine, const std::string& text, const std::string& fileName) {
  try {
    return &loadTextOrThrow(engine, text, fileName);
  } catch (const LoadError& e) {
    logError(e.what());
    return nullptr;
  }
}

Scene* SceneLoader::loadFile(Engine& engine, const std::string& path) {
  const std::string file = resolveScenePath(path);
  // The scene's resource files are read on another core while its objects are built.
  ResourcePrefetch prefetch(file);
  try {
    return &loadJsonOrThrow(engine, prefetch.sceneDocument(), file);
  } catch (const LoadError& e) {
    logError(e.what());
    return nullptr;
  }
}

GameObject& SceneLoader::instantiateOrThrow(Engine& engine, const Template& tpl, GameObject* parent,
                                            const glm::vec3* position, const glm::quat* rotation) {
  // An instance joins its parent's scene, or the active scene when it has no parent.
  Scene& scene = parent ? parent->scene() : engine.activeScene();
  LoadContext ctx(tpl.source, &engine);
  Builder builder(engine, scene, ctx);
  Ref<GameObject> root;
  try {
    root = &builder.buildTemplate(tpl, parent);
    ctx.resolveDeferred();
  } catch (...) {
    engine.destroy(builder.firstObject());  // the instance's root, however far the build got
    throw;
  }
  // Set after the build, so it replaces the position in the template, and before
  // finishConstruction, so components wake with the object already in place.
  if (position) root->transform().setPosition(*position);
  if (rotation) root->transform().setRotation(*rotation);
  root->setName(root->name() + std::string(kCloneSuffix));
  scene.finishConstruction(*root);
  return *root;
}

namespace {
// Scene files load through the engine's loadScene.
[[maybe_unused]] const bool installed = [] {
  // Runs during static initialisation and reduces the loader's result to whether a scene was
  // loaded.
  Engine::setSceneLoader([](Engine& engine, const std::string& path) { return SceneLoader::loadFile(engine, path) != nullptr; });
  return true;
}();
}  // namespace

}  // namespace dw
