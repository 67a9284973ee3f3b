#pragma once
// A named node of a scene: tag, layer, activation, transform, ordered children and components.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace dw {

class Engine;
class Scene;
struct TypeInfo;

class GameObject : public Object {
public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(const std::string& tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  Engine& engine() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activation changes run awake/onEnable/onDisable at once, through the whole subtree.
  void setActive(bool active);
  bool destroyPending() const { return destroyPending_; }

  // --- hierarchy ---
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  void setParent(GameObject* parent, bool worldPositionStays = true);
  int siblingIndex() const;
  void setSiblingIndex(int index);
  /// A descendant by slash-separated relative path.
  GameObject* findChild(const std::string& path) const;
  /// "Root/Child/Grandchild".
  std::string path() const;

  // --- components ---
  template <class T>
  T* addComponent();
  /// Adds a component by registered type name; null if the type is unknown.
  Component* addComponent(const TypeInfo& type);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (T* t = as<T>(c.get()); t && !c->destroyPending_) return t;
    return nullptr;
  }
  /// The first component of the registered type `typeName` or of a subclass of it, or null.
  Component* getComponent(std::string_view typeName) const;
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (T* t = as<T>(c.get()); t && !c->destroyPending_) out.push_back(t);
    return out;
  }
  /// Depth first, this object included; inactive objects only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (auto& child : children_)
      if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  /// This object first, then each parent up to the root.
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }

private:
  friend class Scene;
  friend class Engine;
  friend class UpdateDispatch;
  GameObject(Scene& scene, std::string name);

  /// `c` as a T, or null. Each concrete type is cast once per T: where its T part lies is remembered,
  /// so a lookup costs pointer compares instead of a dynamic_cast (which compares type names across
  /// libraries). Lookups run on the engine's thread.
  template <class T>
  static T* as(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
      return c;
    } else {
      constexpr std::ptrdiff_t kNotAT = PTRDIFF_MIN;
      static std::vector<std::pair<const std::type_info*, std::ptrdiff_t>> offsets;
      char* base = reinterpret_cast<char*>(c);
      for (const auto& [type, offset] : offsets)
        if (type == c->concreteType_) return offset == kNotAT ? nullptr : reinterpret_cast<T*>(base + offset);
      T* t = dynamic_cast<T*>(c);
      offsets.emplace_back(c->concreteType_, t ? reinterpret_cast<const char*>(t) - base : kNotAT);
      return t;
    }
  }

  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (auto& child : children_) child->template collectInChildren<T>(out, includeInactive);
  }
  Component* attach(std::unique_ptr<Component> component, const TypeInfo* type, unsigned callbacks);
  void setSceneRecursive(Scene& scene);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool constructing_ = false;
  bool destroyPending_ = false;
  uint64_t orderKey_ = 0;  // grows along the scene order; kept by UpdateDispatch
  // Next to the transform's values, which read them on every write (the parent for world values, the
  // children to pass the change stamp on).
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::addComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  return static_cast<T*>(attach(std::make_unique<T>(), nullptr, Component::detectCallbacks<T>()));
}

template <class T>
T* Component::getComponent() const {
  return owner_->getComponent<T>();
}

}  // namespace dw
