#pragma once
// The engine instance: scenes, the frame loop, time, the random source, the store, services.
//
// Frame order: input -> every due fixed step (fixedUpdate, routines waiting for a fixed step,
// physics step and trigger callbacks) -> update -> due routines and delayed calls -> tweens ->
// animators -> lateUpdate -> render -> end-of-frame routines -> destruction sweep -> scene loads.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/UpdateDispatch.h"

namespace dw {

class Store;

/// Points in the frame where engine services do their work.
enum class FramePhase { Input, PhysicsStep, Tweens, Animation, Render };

/// A per-engine subsystem (physics world, tween runner, renderer...) driven at frame phases.
class EngineService {
public:
  virtual ~EngineService() = default;
  virtual void onPhase(FramePhase) {}
  /// Lower runs first within a phase.
  virtual int phaseOrder() const { return 0; }
  /// The application gained or lost focus, or was paused or resumed; services hear it before components.
  virtual void onApplicationFocus(bool) {}
  virtual void onApplicationPause(bool) {}
};

enum class SceneLoadMode { Single, Additive };

class Engine {
public:
  explicit Engine(uint64_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The most recently created engine still alive; static facades of the game reach it here.
  static Engine* current();

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Layers& layers() { return layers_; }
  RoutineScheduler& routines() { return *routines_; }

  /// The store must outlive the engine; the engine does not own it.
  void setStore(Store* store) { store_ = store; }
  /// The store; a memory store is made on first use if none was set.
  Store& store();

  // --- scenes ---
  Scene& createScene(const std::string& name, const std::string& path = "");
  /// The scene new objects go to: the most recently loaded one.
  Scene& activeScene();
  /// Objects moved here survive single-mode scene loads.
  Scene& persistentScene() { return *persistent_; }
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
  void dontDestroyOnLoad(GameObject& root);
  /// Destroys a scene's objects at once and forgets the scene.
  void unloadScene(Scene& scene);
  /// Loads a scene file. Outside a frame it happens at once; inside one, at the end of the frame.
  void loadScene(const std::string& path, SceneLoadMode mode = SceneLoadMode::Single);
  using SceneLoader = std::function<bool(Engine&, const std::string& path)>;
  /// Installed by the asset layer; returns false (having logged why) when the scene cannot load.
  static void setSceneLoader(SceneLoader loader);
  /// True once a scene load failed; the runner exits on it.
  bool sceneLoadFailed() const { return sceneLoadFailed_; }
  /// How many scene files have finished loading, every object built and awake (see SceneLoadWait.h).
  uint64_t scenesLoaded() const { return scenesLoaded_; }
  /// Called by the loader once a scene's objects are built and awake.
  void sceneLoaded() { ++scenesLoaded_; }

  // --- frame loop ---
  /// Runs one frame that advanced `realDeltaSeconds` of real time.
  void frame(double realDeltaSeconds);
  void runFrames(int frames, double frameSeconds = 1.0 / 55.0);
  void runFor(double gameSeconds, double frameSeconds = 1.0 / 55.0);
  bool inFrame() const { return inFrame_; }

  // --- removal ---
  /// Destroys at the end of the frame (at once outside a frame).
  void destroy(GameObject* object);
  void destroy(Component* component);
  /// Destroys after `delay` game seconds.
  void destroy(GameObject* object, double delay);

  // --- application notifications ---
  /// Services hear them first, then components; on a focus loss or a pause the store then settles, and
  /// on the quit it begins closing (see Store::settle and Store::beginClose).
  void notifyFocus(bool focused);
  void notifyPause(bool paused);
  void notifyQuit();
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // --- finding ---
  /// An active object by name, or by "Root/Child" path.
  GameObject* find(const std::string& nameOrPath) const;
  GameObject* findWithTag(const std::string& tag) const;
  std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
  /// Every object in scene order (persistent scene first), depth first.
  void forEachObject(const std::function<void(GameObject&)>& fn) const;
  /// The first object, in forEachObject's order, for which `match` holds; the walk stops there.
  GameObject* findFirstObject(const std::function<bool(GameObject&)>& match) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const;

  // --- services ---
  template <class T>
  T& service();
  template <class T>
  T* findService() const;

private:
  friend class GameObject;
  friend class Component;
  friend class Scene;

  struct ServiceEntry {
    std::type_index type;
    std::unique_ptr<EngineService> service;
  };

  void runPhase(FramePhase phase);
  void flushStarts();
  void dispatch(FrameCallback list, void (Component::*callback)());
  void sweepDestroyed();
  void destroyNow(GameObject& object);
  void destroyNow(Component& component);
  /// Destroys every root of the scene at once, including roots its callbacks add meanwhile.
  void destroyAllRoots(Scene& scene);
  /// The disabling half of destroying an object: like deactivation, except that each object reads
  /// as active until its own components have had onDisable.
  void disableForRemoval(GameObject& object);
  /// onDestroy for every component of the subtree, then every handle to it reads null.
  void retire(GameObject& object);
  /// onDestroy if the component ever woke; its routines stop and its handles read null.
  void retire(Component& component);
  void applyPendingLoads();
  void doLoad(const std::string& path, SceneLoadMode mode);
  void broadcast(const std::function<void(Component&)>& fn);
  void markDestroyPending(GameObject& object);
  void runDelayedDestroys();
  template <class Fn>
  void guarded(Component& c, const char* what, Fn&& fn);
  // Activation, called by GameObject.
  void refreshActivation(GameObject& object, bool parentActive);
  void activate(GameObject& object, bool parentActive);
  /// Awake the first time (a throwing awake is logged like any callback), then onEnable if the
  /// component is enabled on an active object.
  void wakeAndEnable(Component& component);
  void disableComponents(GameObject& object);
  /// Outside a frame, removal waits while callbacks run (awake, onEnable...) and while a sweep runs,
  /// so no caller's object disappears under it and sweeps never nest; the last one to return sweeps.
  struct CallbackScope {
    explicit CallbackScope(Engine& e) : engine(e) { ++engine.callbackDepth_; }
    ~CallbackScope();
    Engine& engine;
  };
  void enableComponent(Component& component);
  void disableComponent(Component& component);
  void queueStart(Component& component);

  Time time_;
  Random random_;
  Layers layers_;
  Store* store_ = nullptr;
  std::unique_ptr<Store> ownedStore_;
  UpdateDispatch dispatch_{*this};  // before the scenes: their objects leave it as they go
  struct DelayedDestroy {
    Ref<GameObject> object;
    double at;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<Scene> persistent_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<ServiceEntry> services_;
  std::vector<EngineService*> phaseOrder_;  // services_ by phaseOrder(), rebuilt when one is added
  bool phaseOrderStale_ = false;

  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<GameObject>> pendingObjectDestroys_;
  std::vector<Ref<Component>> pendingComponentDestroys_;
  struct PendingLoad {
    std::string path;
    SceneLoadMode mode;
  };
  std::vector<PendingLoad> pendingLoads_;

  bool inFrame_ = false;
  int callbackDepth_ = 0;
  bool quitRequested_ = false;
  bool sceneLoadFailed_ = false;
  uint64_t scenesLoaded_ = 0;
  Engine* previousCurrent_ = nullptr;
};

template <class T>
T* Engine::findObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  findFirstObject([&](GameObject& o) {
    if (!includeInactive && !o.activeInHierarchy()) return false;
    found = o.getComponent<T>();
    return found != nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> Engine::findObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  forEachObject([&](GameObject& o) {
    if (!includeInactive && !o.activeInHierarchy()) return;
    for (T* t : o.getComponents<T>()) out.push_back(t);
  });
  return out;
}

template <class T>
T& Engine::service() {
  if (T* existing = findService<T>()) return *existing;
  auto created = std::make_unique<T>(*this);
  T& ref = *created;
  services_.push_back({std::type_index(typeid(T)), std::move(created)});
  phaseOrderStale_ = true;
  return ref;
}

template <class T>
T* Engine::findService() const {
  for (auto& entry : services_)
    if (entry.type == std::type_index(typeid(T))) return static_cast<T*>(entry.service.get());
  return nullptr;
}

}  // namespace dw
