#include "platform/core/GameObject.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() {
  // Children and components go first so that their handles expire while the tree is whole.
  children_.clear();
  components_.clear();
}

Engine& GameObject::engine() const { return scene_->engine(); }

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (constructing_) return;
  // A root has no parent to consult, so it is treated as if its parent were active.
  engine().refreshActivation(*this, parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Walks up from the new parent; a cycle would leave the objects owning each other, out of the
  // scene's reach.
  for (GameObject* p = parent; p; p = p->parent_) assert(p != this && "an object cannot be its own ancestor");
  // The world pose is read before the move, because afterwards it would be worked out through the
  // new parent.
  const glm::vec3 worldPos = transform_.position();
  const glm::quat worldRot = transform_.rotation();
  const glm::vec3 worldScale = transform_.lossyScale();

  // Detach from the current owner of the unique_ptr and hand it to the new one.
  Engine& e = engine();
  e.dispatch_.unplaced(*this);
  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
  assert(it != from.end());
  // Holds the object while it is in neither list; erasing the entry without taking the pointer
  // first would destroy this object in the middle of its own method.
  std::unique_ptr<GameObject> self = std::move(*it);
  from.erase(it);
  parent_ = parent;
  if (parent) {
    if (parent->scene_ != scene_) setSceneRecursive(*parent->scene_);
    parent->children_.push_back(std::move(self));
  } else {
    scene_->roots_.push_back(std::move(self));
  }
  e.dispatch_.placed(*this, (parent ? parent->children_ : scene_->roots_).size() - 1);
  if (worldPositionStays) {
    transform_.setPosition(worldPos);
    transform_.setRotation(worldRot);
    const glm::vec3 parentScale = parent ? parent->transform_.lossyScale() : glm::vec3(1.0f);
    // A world scale of 6 under a parent scale of -2 gives 6 / 2 * -1 = -3, and -3 * -2 is 6 again.
    // The lower bound avoids division by zero: under a parent scale of 0 the sign is 0, so the
    // local scale becomes 0.
    transform_.setLocalScale(worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-12f)) * glm::sign(parentScale));
  }
  transform_.touch();  // the world pose follows the new parent
  // Comes last so that callbacks it triggers see the new parent, scene and pose.
  if (!constructing_) e.refreshActivation(*this, parent ? parent->activeInHierarchy_ : true);
}

void GameObject::setSceneRecursive(Scene& scene) {
  scene_ = &scene;
  for (auto& c : children_) c->setSceneRecursive(scene);
}

Component* GameObject::getComponent(std::string_view typeName) const {
  for (auto& c : components_)
    if (!c->destroyPending_ && c->type_ && c->type_->isA(typeName)) return c.get();
  return nullptr;
}

int GameObject::siblingIndex() const {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return int(i);
  return -1;
}

void GameObject::setSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  const int from = siblingIndex();
  // In a list of four, an index of 9 becomes 3 and -1 becomes 0.
  const int to = std::clamp(index, 0, int(list.size()) - 1);
  if (from < 0 || from == to) return;
  engine().dispatch_.unplaced(*this);
  auto self = std::move(list[size_t(from)]);
  list.erase(list.begin() + from);
  // The index counts after removal: moving A to 2 in A B C D leaves B C D, then gives B C A D.
  list.insert(list.begin() + to, std::move(self));
  engine().dispatch_.placed(*this, size_t(to));
}

GameObject* GameObject::findChild(const std::string& path) const {
  const GameObject* node = this;
  size_t start = 0;
  while (node && start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const GameObject* next = nullptr;
    // Takes the first child of that name and never backtracks, so with two children called "Gate",
    // "Gate/Hinge" is searched for under the first alone. Inactive children are found too.
    for (auto& c : node->children_)
      if (c->name_ == part && !c->destroyPending_) {
        next = c.get();
        break;
      }
    node = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<GameObject*>(node == this ? nullptr : node);
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

Component* GameObject::addComponent(const TypeInfo& type) {
  if (!type.create) return nullptr;
  return attach(type.create(), &type, type.callbacks);
}

Component* GameObject::attach(std::unique_ptr<Component> component, const TypeInfo* type, unsigned callbacks) {
  Component* c = component.get();
  c->owner_ = this;
  c->concreteType_ = &typeid(*c);
  c->type_ = type ? type : TypeRegistry::instance().find(std::type_index(typeid(*c)));
  c->callbacks_ = callbacks;
  c->executionOrder_ = c->type_ ? c->type_->executionOrder : 0;
  components_.push_back(std::move(component));
  Engine& e = engine();
  e.dispatch_.added(*c);
  if (activeInHierarchy_ && !constructing_) {
    Engine::CallbackScope scope(e);
    e.wakeAndEnable(*c);
  }
  return c;
}

}  // namespace dw
