#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "platform/core/TypeRegistry.h"
#include "platform/log/Log.h"
#include "platform/store/Store.h"

namespace dw {

namespace {
Engine* currentEngine = nullptr;

Engine::SceneLoader& sceneLoader() {
  static Engine::SceneLoader loader;
  return loader;
}

}  // namespace

// Keeps one component's std::exception from ending the frame for the others. The component must
// outlive `fn`, because the error line reads its type and path.
template <class Fn>
void Engine::guarded(Component& c, const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    logError(std::string(what) + " of " + c.typeName() + " on '" + c.gameObject().path() + "' failed: " + e.what());
  }
}

Engine::Engine(uint64_t seed)
    : random_(seed), routines_(std::make_unique<RoutineScheduler>(time_)) {
  persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
  previousCurrent_ = currentEngine;
  currentEngine = this;
}

// Objects go first, while services and the routine scheduler still exist for their onDestroy
// callbacks and routine stops. `phaseOrder_` holds raw pointers into `services_`, so it is emptied
// before them. With `inFrame_` cleared, removals requested by those callbacks are swept instead of
// waiting for a frame end.
Engine::~Engine() {
  inFrame_ = false;
  pendingLoads_.clear();
  for (auto& scene : scenes_) destroyAllRoots(*scene);
  destroyAllRoots(*persistent_);
  scenes_.clear();
  persistent_.reset();
  phaseOrder_.clear();
  services_.clear();
  routines_.reset();
  if (currentEngine == this) currentEngine = previousCurrent_;
}

Engine* Engine::current() { return currentEngine; }

// Falls back to an in-memory store, made on first use, when none has been set.
Store& Engine::store() {
  if (!store_) {
    ownedStore_ = makeMemoryStore();
    store_ = ownedStore_.get();
  }
  return *store_;
}

// --- scenes ---

Scene& Engine::createScene(const std::string& name, const std::string& path) {
  scenes_.push_back(std::make_unique<Scene>(*this, name, path));
  return *scenes_.back();
}

// The newest scene counts as active, and an empty engine gains one, so callers always receive a
// scene.
Scene& Engine::activeScene() {
  if (scenes_.empty()) return createScene("Untitled");
  return *scenes_.back();
}

// Moves the whole tree that holds `object`, not just the object itself, because only roots belong
// directly to a scene. Only ownership moves, so pointers to the objects stay valid.
void Engine::dontDestroyOnLoad(GameObject& object) {
  GameObject& root = [&]() -> GameObject& {
    GameObject* r = &object;
    while (r->parent()) r = r->parent();
    return *r;
  }();
  if (&root.scene() == persistent_.get()) return;
  auto& roots = root.scene_->roots_;
  auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == &root; });
  if (it == roots.end()) return;
  // The dispatch order is told before the root leaves its old list, and again below once its index
  // in the new list is known.
  dispatch_.unplaced(root);
  std::unique_ptr<GameObject> moved = std::move(*it);
  roots.erase(it);
  moved->setSceneRecursive(*persistent_);
  persistent_->roots_.push_back(std::move(moved));
  dispatch_.placed(root, persistent_->roots_.size() - 1);
}

void Engine::unloadScene(Scene& scene) {
  // Run while the scene still exists, since onDestroy callbacks can reach it. The reference is
  // dead after the erase.
  destroyAllRoots(scene);
  std::erase_if(scenes_, [&](auto& s) { return s.get() == &scene; });
}

void Engine::setSceneLoader(SceneLoader loader) { sceneLoader() = std::move(loader); }

void Engine::loadScene(const std::string& path, SceneLoadMode mode) {
  if (inFrame_)
    pendingLoads_.push_back({path, mode});
  else
    doLoad(path, mode);
}

void Engine::applyPendingLoads() {
  // Loads run in request order: with Single loads of A and then B queued, A is built and then torn
  // down by B.
  auto loads = std::move(pendingLoads_);
  pendingLoads_.clear();
  for (auto& load : loads) doLoad(load.path, load.mode);
}

void Engine::doLoad(const std::string& path, SceneLoadMode mode) {
  // The persistent scene is not in `scenes_`, so it survives. The old scenes are gone before the
  // loader is tried, so a failed load does not bring them back.
  if (mode == SceneLoadMode::Single) {
    for (auto& scene : scenes_) destroyAllRoots(*scene);
    scenes_.clear();
  }
  if (!sceneLoader()) {
    logError("No scene loader is installed; cannot load '" + path + "'");
    sceneLoadFailed_ = true;
    return;
  }
  if (!sceneLoader()(*this, path)) sceneLoadFailed_ = true;
}

// --- frame loop ---

void Engine::runPhase(FramePhase phase) {
  // The phase order changes only when a service is added, so it is sorted then, not every phase. A
  // service added while a phase runs joins from the next phase on.
  if (phaseOrderStale_) {
    phaseOrder_.clear();
    for (auto& s : services_) phaseOrder_.push_back(s.service.get());
    // The stable sort keeps services with equal phase order in their `services_` order.
    std::stable_sort(phaseOrder_.begin(), phaseOrder_.end(),
                     [](EngineService* a, EngineService* b) { return a->phaseOrder() < b->phaseOrder(); });
    phaseOrderStale_ = false;
  }
  for (size_t i = 0, count = phaseOrder_.size(); i < count; ++i) {
    try {
      phaseOrder_[i]->onPhase(phase);
    } catch (const std::exception& e) {
      logError(std::string("Engine service failed: ") + e.what());
    }
  }
}

// Makes this engine current for the duration, so that code using current() finds it even when
// several engines take turns.
void Engine::frame(double realDeltaSeconds) {
  Engine* outer = currentEngine;
  currentEngine = this;
  inFrame_ = true;
  Time& t = time_;
  ++t.frameCount_;
  t.unscaledDeltaTime_ = realDeltaSeconds;
  t.unscaledTime_ += realDeltaSeconds;
  // The clamp applies before the scale, and a negative scale counts as zero. With a maximum of 0.1
  // and a scale of 2, a real 0.5 s gives 0.2 s of game time.
  const double dt = std::min(realDeltaSeconds, t.maximumDeltaTime) * std::max(t.timeScale, 0.0);
  t.deltaTime_ = dt;

  runPhase(FramePhase::Input);

  t.accumulator_ += dt;
  // Runs as many whole steps as fit and carries the rest: 0.05 s with a 0.02 s step makes two
  // steps and leaves 0.01. The tolerance keeps rounding error from delaying a step, and a zero
  // step length would never finish the loop.
  while (t.fixedDeltaTime > 0 && t.accumulator_ + 1e-9 >= t.fixedDeltaTime) {
    t.accumulator_ -= t.fixedDeltaTime;
    t.fixedTime_ += t.fixedDeltaTime;
    t.inFixedStep_ = true;
    routines_->beginFixedStep();
    // Repeated for each step so that components enabled by an earlier step start before their
    // first fixedUpdate.
    flushStarts();
    dispatch(FrameCallback::FixedUpdate, &Component::fixedUpdate);
    routines_->resumeFixedStep();
    runPhase(FramePhase::PhysicsStep);
    t.inFixedStep_ = false;
  }
  t.time_ += dt;

  // Covers frames without a fixed step and components enabled since the last one.
  flushStarts();
  dispatch(FrameCallback::Update, &Component::update);
  routines_->resumeFrame();
  runDelayedDestroys();
  runPhase(FramePhase::Tweens);
  runPhase(FramePhase::Animation);
  dispatch(FrameCallback::LateUpdate, &Component::lateUpdate);
  runPhase(FramePhase::Render);
  routines_->resumeEndOfFrame();
  // Comes after every phase, so objects destroyed during the frame stay in memory until no phase
  // can still be using them.
  sweepDestroyed();
  // Cleared before loading so that a load requested from within a load runs at once instead of
  // joining the queue.
  inFrame_ = false;
  applyPendingLoads();
  currentEngine = outer ? outer : this;
}

void Engine::runFrames(int frames, double frameSeconds) {
  for (int i = 0; i < frames && !quitRequested_; ++i) frame(frameSeconds);
}

void Engine::runFor(double gameSeconds, double frameSeconds) {
  // While game time is frozen, real time counts instead, so a paused run still ends.
  double remaining = gameSeconds;
  // Frozen time is checked anew each frame, so the run may pause or resume midway. At a scale of
  // 2, one game second takes five 0.1 s frames if the maximum delta does not clip them.
  // `frameSeconds` must be positive for the remainder to shrink.
  while (remaining > 1e-9 && !quitRequested_) {
    const bool frozen = time_.timeScale <= 0;
    const double before = frozen ? time_.unscaledTime() : time_.time();
    frame(frameSeconds);
    remaining -= (frozen ? time_.unscaledTime() : time_.time()) - before;
  }
}

void Engine::flushStarts() {
  // Loops because start() may enable further components, which then start in this same flush.
  while (!pendingStarts_.empty()) {
    auto batch = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& ref : batch) {
      Component* c = ref.get();
      // A component disabled before its turn is dropped here; enabling it queues it again, as
      // `started_` is still false. The same test makes duplicate entries harmless.
      if (!c || c->started_ || !c->callbackEnabled_ || c->destroyPending_) continue;
      c->started_ = true;
      guarded(*c, "start", [c] { c->start(); });
    }
  }
}

void Engine::dispatch(FrameCallback which, void (Component::*callback)()) {
  // The list is a snapshot: components added now join at the next phase, and removal waits for the
  // sweep, so every pointer here stays valid.
  for (Component* c : dispatch_.snapshot(which))
    if (c->dispatchable()) guarded(*c, "Callback", [c, callback] { (c->*callback)(); });
}

// --- activation ---

Engine::CallbackScope::~CallbackScope() {
  // Only the outermost scope sweeps. The sweep opens a scope of its own, but its queues are empty
  // by the time that one closes, so the recursion ends.
  if (--engine.callbackDepth_ == 0 && !engine.inFrame_) engine.sweepDestroyed();
}

void Engine::refreshActivation(GameObject& o, bool parentActive) {
  CallbackScope scope(*this);
  activate(o, parentActive);
}

void Engine::activate(GameObject& o, bool parentActive) {
  // An object under construction counts as inactive, which holds back awake until it is complete.
  const bool now = !o.constructing_ && o.activeSelf_ && parentActive;
  // Children depend on this value, so an unchanged one means the subtree needs no visit.
  if (now == o.activeInHierarchy_) return;
  o.activeInHierarchy_ = now;
  if (now) {
    // Indexed because callbacks may add components, and stopped early if one of them deactivates
    // the object.
    for (size_t i = 0; i < o.components_.size() && o.activeInHierarchy_; ++i)
      if (!o.components_[i]->destroyPending_) wakeAndEnable(*o.components_[i]);
  } else {
    disableComponents(o);
  }
  // Passes the stored state, not `now`, since a callback above may have changed it.
  for (size_t i = 0; i < o.children_.size(); ++i) activate(*o.children_[i], o.activeInHierarchy_);
}

void Engine::wakeAndEnable(Component& c) {
  if (!c.awoken_) {
    // Set before the call so that awake runs once even if it throws or triggers another
    // activation.
    c.awoken_ = true;
    guarded(c, "awake", [&c] { c.awake(); });
  }
  // Tested after awake, which may have disabled the component or deactivated its object.
  if (c.enabled_ && c.owner_->activeInHierarchy_ && !c.callbackEnabled_) enableComponent(c);
}

void Engine::disableComponents(GameObject& o) {
  // By index: onDisable may add components, which get disabled in turn.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.callbackEnabled_) disableComponent(c);
    // Applies to disabled components too, whose routines are still running: setEnabled(false)
    // alone does not stop them.
    c.stopAllRoutines();
  }
}

void Engine::enableComponent(Component& c) {
  CallbackScope scope(*this);
  // Set before onEnable so that the callback sees itself as enabled and can be disabled again from
  // inside.
  c.callbackEnabled_ = true;
  guarded(c, "onEnable", [&c] { c.onEnable(); });
  if (!c.started_) queueStart(c);
}

void Engine::disableComponent(Component& c) {
  CallbackScope scope(*this);
  // Cleared first so that a nested deactivation during onDisable does not call it a second time.
  c.callbackEnabled_ = false;
  guarded(c, "onDisable", [&c] { c.onDisable(); });
}

void Engine::queueStart(Component& c) { pendingStarts_.push_back(Ref<Component>(&c)); }

// --- removal ---

void Engine::markDestroyPending(GameObject& o) {
  // Marking the whole subtree at once stops its frame callbacks and makes repeated destroy calls
  // do nothing, though the memory remains until the sweep.
  o.destroyPending_ = true;
  for (auto& c : o.components_) c->destroyPending_ = true;
  for (auto& child : o.children_) markDestroyPending(*child);
}

void Engine::destroy(GameObject* object) {
  if (!object || !object->alive() || object->destroyPending_) return;
  markDestroyPending(*object);
  // Only the top object is queued, as its removal takes the subtree with it.
  pendingObjectDestroys_.push_back(Ref<GameObject>(object));
  if (!inFrame_ && callbackDepth_ == 0) sweepDestroyed();
}

void Engine::destroy(Component* component) {
  if (!component || !component->alive() || component->destroyPending_) return;
  component->destroyPending_ = true;
  pendingComponentDestroys_.push_back(Ref<Component>(component));
  if (!inFrame_ && callbackDepth_ == 0) sweepDestroyed();
}

void Engine::destroy(GameObject* object, double delay) {
  if (!object) return;
  delayedDestroys_.push_back({Ref<GameObject>(object), time_.time() + delay});
}

void Engine::runDelayedDestroys() {
  if (delayedDestroys_.empty()) return;
  auto due = std::move(delayedDestroys_);
  delayedDestroys_.clear();
  // Entries not yet due go back into the emptied list; those whose object has already gone are
  // dropped.
  for (auto& d : due) {
    if (!d.object) continue;
    if (time_.time() + 1e-9 >= d.at)
      destroy(d.object.get());
    else
      delayedDestroys_.push_back(d);
  }
}

void Engine::sweepDestroyed() {
  if (pendingObjectDestroys_.empty() && pendingComponentDestroys_.empty()) return;
  // Removals asked for by the callbacks below queue up for this loop instead of nesting in it.
  CallbackScope scope(*this);
  // Repeats until callbacks stop adding removals. A queued item that went away with its owner
  // yields null and is skipped.
  while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
    auto components = std::move(pendingComponentDestroys_);
    pendingComponentDestroys_.clear();
    for (auto& ref : components)
      if (Component* c = ref.get()) destroyNow(*c);
    auto objects = std::move(pendingObjectDestroys_);
    pendingObjectDestroys_.clear();
    for (auto& ref : objects)
      if (GameObject* o = ref.get()) destroyNow(*o);
  }
}

void Engine::destroyNow(Component& c) {
  c.destroyPending_ = true;
  if (c.callbackEnabled_) disableComponent(c);
  retire(c);
  auto& list = c.owner_->components_;
  // Looked up only after the callbacks, which may have added components and moved the list.
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  dispatch_.removed(c);
  if (it != list.end()) {
    // Held in a local so that the destructor runs after the list has closed the gap.
    auto doomed = std::move(*it);
    list.erase(it);
  }
}

void Engine::destroyNow(GameObject& o) {
  markDestroyPending(o);
  // The whole subtree gets onDisable before any of it gets onDestroy.
  disableForRemoval(o);
  retire(o);
  auto& owner = o.parent_ ? o.parent_->children_ : o.scene_->roots_;
  // From the back: short-lived objects are the newest, so finding and closing the gap stays short
  // however many older siblings there are.
  auto it = std::find_if(owner.rbegin(), owner.rend(), [&](auto& p) { return p.get() == &o; });
  dispatch_.unplaced(o);  // after onDestroy, which may still have added to the subtree
  if (it != owner.rend()) {
    auto doomed = std::move(*it);
    // A reverse iterator's base() lies one past its element, so stepping on first makes it point
    // at the element itself: for the last of three, index 2 and not 3.
    owner.erase(std::next(it).base());
  }
}

void Engine::destroyAllRoots(Scene& scene) {
  // Keeps removals requested by callbacks queued until the outermost scope closes, while the loop
  // below also takes roots added meanwhile.
  CallbackScope scope(*this);
  while (!scene.roots_.empty()) destroyNow(*scene.roots_.back());
}

void Engine::disableForRemoval(GameObject& o) {
  disableComponents(o);
  o.activeInHierarchy_ = false;
  for (size_t i = 0; i < o.children_.size(); ++i) disableForRemoval(*o.children_[i]);
}

void Engine::retire(GameObject& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) retire(*o.components_[i]);
  for (size_t i = 0; i < o.children_.size(); ++i) retire(*o.children_[i]);
  o.expireLife();
}

void Engine::retire(Component& c) {
  // Routines stop before onDestroy, and a component that never woke gets no onDestroy. Its life
  // expires last, so references to it still resolve inside the callback.
  c.stopAllRoutines();
  if (c.awoken_) guarded(c, "onDestroy", [&c] { c.onDestroy(); });
  c.expireLife();
}

// --- application notifications ---

void Engine::broadcast(const std::function<void(Component&)>& fn) {
  // Targets are collected first because a notification may add or remove objects during the walk.
  // One removed before its turn is skipped, but one merely disabled is still notified.
  std::vector<Ref<Component>> targets;
  forEachObject([&](GameObject& o) {
    for (auto& c : o.components_)
      if (c->isActiveAndEnabled()) targets.emplace_back(c.get());
  });
  for (auto& ref : targets) {
    Component* c = ref.get();
    if (!c) continue;
    CallbackScope scope(*this);  // outside a frame, what it destroys goes once it returns
    guarded(*c, "application notification", [&] { fn(*c); });
  }
}

void Engine::notifyFocus(bool focused) {
  for (size_t i = 0; i < services_.size(); ++i) services_[i].service->onApplicationFocus(focused);
  broadcast([focused](Component& c) { c.onApplicationFocus(focused); });
  // Last, so that what the game saves as it loses focus is in before the store does its slow work.
  if (!focused && store_) store_->settle();
}

void Engine::notifyPause(bool paused) {
  for (size_t i = 0; i < services_.size(); ++i) services_[i].service->onApplicationPause(paused);
  broadcast([paused](Component& c) { c.onApplicationPause(paused); });
  if (paused && store_) store_->settle();
}

void Engine::notifyQuit() {
  broadcast([](Component& c) { c.onApplicationQuit(); });
  if (store_) store_->beginClose();
}

// --- finding ---

GameObject* Engine::findFirstObject(const std::function<bool(GameObject&)>& match) const {
  std::function<GameObject*(GameObject&)> walk = [&](GameObject& o) -> GameObject* {
    if (match(o)) return &o;
    for (size_t i = 0; i < o.children_.size(); ++i)
      if (GameObject* found = walk(*o.children_[i])) return found;
    return nullptr;
  };
  for (size_t i = 0; i < persistent_->roots_.size(); ++i)
    if (GameObject* found = walk(*persistent_->roots_[i])) return found;
  for (auto& scene : scenes_)
    for (size_t i = 0; i < scene->roots_.size(); ++i)
      if (GameObject* found = walk(*scene->roots_[i])) return found;
  return nullptr;
}

void Engine::forEachObject(const std::function<void(GameObject&)>& fn) const {
  findFirstObject([&](GameObject& o) {
    fn(o);
    return false;
  });
}

GameObject* Engine::find(const std::string& nameOrPath) const {
  if (nameOrPath.find('/') != std::string::npos) {
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it)
      if (GameObject* o = (*it)->findPath(nameOrPath); o && o->activeInHierarchy()) return o;
    GameObject* o = persistent_->findPath(nameOrPath);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  return findFirstObject([&](GameObject& o) {
    return o.name() == nameOrPath && o.activeInHierarchy() && !o.destroyPending();
  });
}

GameObject* Engine::findWithTag(const std::string& tag) const {
  return findFirstObject([&](GameObject& o) {
    return o.compareTag(tag) && o.activeInHierarchy() && !o.destroyPending();
  });
}

std::vector<GameObject*> Engine::findAllWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  forEachObject([&](GameObject& o) {
    // Results come in walk order, without inactive objects or those awaiting removal.
    if (o.activeInHierarchy() && !o.destroyPending() && o.compareTag(tag)) out.push_back(&o);
  });
  return out;
}

}  // namespace dw
