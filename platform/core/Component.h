#pragma once
// Behaviour attached to a GameObject. The engine calls the virtual callbacks at fixed moments of the
// frame (see Engine.h for the order); a component overrides only the ones it needs.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace dw {

class Collider;
class Engine;
class GameObject;
class Time;
class Transform;
struct TypeInfo;

class Component : public Object {
public:
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;
  const Time& time() const;
  const TypeInfo* typeInfo() const { return type_; }
  /// The registered type name, or "Component" for unregistered helpers.
  const std::string& typeName() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  /// Enabled, on an object active in the hierarchy, and its onEnable has run.
  bool isActiveAndEnabled() const { return callbackEnabled_; }

  template <class T>
  T* getComponent() const;

  // --- callbacks ---
  /// Once, when the object is first active (at creation, or later for objects created inactive).
  virtual void awake() {}
  /// Every time the component becomes active and enabled.
  virtual void onEnable() {}
  /// Once, before the component's first fixedUpdate or update.
  virtual void start() {}
  /// Every fixed step (0.02 s of game time).
  virtual void fixedUpdate() {}
  /// Every frame.
  virtual void update() {}
  /// Every frame after tweens and animators.
  virtual void lateUpdate() {}
  /// Every time the component stops being active and enabled.
  virtual void onDisable() {}
  /// When the object or component is destroyed, if awake ran.
  virtual void onDestroy() {}
  /// Trigger contacts, after each physics step, for colliders on this object.
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onApplicationFocus(bool) {}
  virtual void onApplicationPause(bool) {}
  virtual void onApplicationQuit() {}

  // --- routines and delayed calls (stopped when the object is deactivated or destroyed) ---
  /// Starts a routine; it runs at once up to its first wait.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(const RoutineHandle& handle);
  void stopAllRoutines();
  /// Calls `fn` after `delay` game seconds.
  RoutineHandle invoke(std::function<void()> fn, double delay);
  /// Calls this component's registered operation `operation` after `delay` game seconds.
  RoutineHandle invoke(const std::string& operation, double delay);
  void cancelInvoke(const std::string& operation);
  void cancelInvoke();
  bool isInvoking(const std::string& operation) const;

protected:
  Component() = default;

private:
  friend class GameObject;
  friend class Engine;
  friend class RoutineScheduler;
  friend class TypeRegistry;
  friend class UpdateDispatch;

  enum Callback : unsigned { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
  template <class T>
  static unsigned detectCallbacks() {
    unsigned mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) mask |= kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) mask |= kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) mask |= kLateUpdate;
    return mask;
  }
  bool dispatchable() const { return callbackEnabled_ && started_ && !destroyPending_; }

  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  /// The most derived type, set when attached: the key of lookups by type.
  const std::type_info* concreteType_ = nullptr;
  unsigned callbacks_ = 0;
  int executionOrder_ = 0;
  uint64_t dispatchSeq_ = 0;  // attach order, for the order within an object
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool callbackEnabled_ = false;
  bool destroyPending_ = false;
  std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace dw
