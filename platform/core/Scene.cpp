#include "platform/core/Scene.h"

#include "platform/core/Engine.h"

namespace dw {

Scene::Scene(Engine& engine, std::string name, std::string path)
    : engine_(engine), name_(std::move(name)), path_(std::move(path)) {}

// Clearing here destroys the objects while the scene's other members still exist.
Scene::~Scene() { roots_.clear(); }

GameObject& Scene::insert(std::unique_ptr<GameObject> object, GameObject* parent) {
  GameObject& ref = *object;
  if (parent) {
    ref.scene_ = parent->scene_;
    ref.parent_ = parent;
    ref.transform_.worldStamp_ = parent->transform_.worldStamp_;  // its world pose is the parent's doing so far
    parent->children_.push_back(std::move(object));
    engine_.dispatch_.placed(ref, parent->children_.size() - 1);
  } else {
    roots_.push_back(std::move(object));
    engine_.dispatch_.placed(ref, roots_.size() - 1);
  }
  return ref;
}

GameObject& Scene::createObject(const std::string& name, GameObject* parent) {
  GameObject& o = insert(std::unique_ptr<GameObject>(new GameObject(*this, name)), parent);
  // A child of an object under construction takes on the flag instead of being activated, and
  // waits for finishConstruction.
  if (!(parent && parent->constructing_))
    engine_.refreshActivation(o, parent ? parent->activeInHierarchy_ : true);
  else
    o.constructing_ = true;
  return o;
}

GameObject& Scene::createUnderConstruction(const std::string& name, GameObject* parent) {
  GameObject& o = insert(std::unique_ptr<GameObject>(new GameObject(*this, name)), parent);
  o.constructing_ = true;
  return o;
}

void Scene::finishConstruction(GameObject& root) {
  std::function<void(GameObject&)> clear = [&](GameObject& o) {
    o.constructing_ = false;
    for (auto& c : o.children_) clear(*c);
  };
  // The whole subtree is cleared before activation, so an object that a callback creates under one
  // of these nodes is activated at once.
  clear(root);
  engine_.refreshActivation(root, root.parent_ ? root.parent_->activeInHierarchy_ : true);
}

const Json* Scene::settings(const std::string& key) const {
  auto it = settings_.find(key);
  return it == settings_.end() ? nullptr : &it->second;
}

GameObject* Scene::findPath(const std::string& path) const {
  const size_t slash = path.find('/');
  const std::string rootName = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name() != rootName || r->destroyPending()) continue;
    if (slash == std::string::npos) return r.get();
    // Roots may share a name: for "A/B/C", a root "A" without "B/C" below it does not end the
    // search.
    if (GameObject* found = r->findChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

}  // namespace dw
