#pragma once
// The scene singletons of one engine: at most one instance of each kind, reached by handle.

#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace dw {

/// Per engine, the component that stands for each singleton kind (an interface it implements). It is
/// held by handle, so a destroyed instance reads as gone. A kind with no live instance is served by the
/// engine's own stand-in for it (`Fallback`, by default the kind itself, whose operations do nothing),
/// so every engine starts clean and callers never check for absence.
class SceneSingletons : public EngineService {
public:
  explicit SceneSingletons(Engine&) {}

  /// Makes `instance` the engine's `Kind` until it is destroyed, cleared or replaced by another.
  template <class Kind, class T>
  void set(T& instance) {
    static_assert(std::is_base_of_v<Component, T> && std::is_base_of_v<Kind, T>);
    slots_[std::type_index(typeid(Kind))] = {Ref<Component>(&instance), static_cast<Kind*>(&instance)};
  }

  /// Forgets `instance` if it is the engine's `Kind`; another registered since stays.
  template <class Kind>
  void clear(const Kind& instance) {
    const auto it = slots_.find(std::type_index(typeid(Kind)));
    if (it != slots_.end() && it->second.kind == &instance) slots_.erase(it);
  }

  /// The live instance of `Kind`, or null.
  template <class Kind>
  Kind* find() const {
    const auto it = slots_.find(std::type_index(typeid(Kind)));
    return it != slots_.end() && it->second.owner ? static_cast<Kind*>(it->second.kind) : nullptr;
  }

  /// The live instance of `Kind`, or the engine's stand-in for it, made on first use.
  template <class Kind, class Fallback = Kind>
  Kind& get() {
    static_assert(std::is_base_of_v<Kind, Fallback>);
    if (Kind* live = find<Kind>()) return *live;
    std::shared_ptr<void>& standIn = standIns_[std::type_index(typeid(Fallback))];
    if (!standIn) standIn = std::make_shared<Fallback>();
    return *static_cast<Fallback*>(standIn.get());
  }

private:
  struct Slot {
    Ref<Component> owner;
    void* kind = nullptr;  // the owner as a Kind*
  };
  std::unordered_map<std::type_index, Slot> slots_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> standIns_;  // by stand-in type
};

/// For static facades: the current engine's `Kind` or its stand-in. With no engine alive (nothing can
/// be running then) the call goes to a stand-in of the facade's own, which keeps no state.
template <class Kind, class Fallback = Kind>
Kind& sceneSingleton() {
  if (Engine* engine = Engine::current()) return engine->service<SceneSingletons>().get<Kind, Fallback>();
  static Fallback engineless;
  return engineless;
}

}  // namespace dw
