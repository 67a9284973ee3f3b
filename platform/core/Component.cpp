/*
 * Implements the parts of a component that reach its owner and engine: switching it on and off,
 * and running routines and delayed calls on it. Delayed calls are ordinary routines that wait and
 * then call, so stopping routines cancels them too. `routines_` holds the states still in
 * progress, and named calls are told apart by `invokeName`.
 */
#include "platform/core/Component.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/log/Log.h"

namespace dw {

namespace {
// Parameters are taken by value so that the coroutine frame owns `fn` while it is suspended.
Routine delayedCall(double delay, std::function<void()> fn) {
  co_await waitSeconds(delay);
  fn();
}
}  // namespace

Component::~Component() { stopAllRoutines(); }

Transform& Component::transform() const { return owner_->transform(); }

Engine& Component::engine() const { return owner_->engine(); }

const Time& Component::time() const { return owner_->engine().time(); }

const std::string& Component::typeName() const {
  static const std::string unregistered = "Component";
  return type_ ? type_->name : unregistered;
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Engine& e = engine();
  // The flag is stored even when nothing is called here; the engine reads it when the object
  // activates or awake has run.
  if (!owner_->activeInHierarchy() || !awoken_) return;
  if (enabled)
    e.enableComponent(*this);
  else
    e.disableComponent(*this);
}

RoutineHandle Component::startRoutine(Routine routine) {
  if (!owner_->activeInHierarchy() || destroyPending_) {
    logWarning("Routine not started: '" + owner_->path() + "' is inactive");
    return {};
  }
  // Forget ended routines now and then so long-lived components do not accumulate them.
  if (routines_.size() >= 32 && routines_.size() == routines_.capacity())
    std::erase_if(routines_, [](auto& s) { return s->finished || s->stopped; });
  // The routine runs at once; removal it asks for outside a frame waits until it is recorded below.
  Engine::CallbackScope scope(engine());
  auto state = engine().routines().start(std::move(routine), this);
  RoutineHandle handle(state);
  // A routine that ended during its first run needs no later stop, so it is not recorded.
  if (!state->finished && !state->stopped) routines_.push_back(std::move(state));
  return handle;
}

void Component::stopRoutine(const RoutineHandle& handle) { handle.stop(); }

void Component::stopAllRoutines() {
  // The list is emptied before any stop, so changes to `routines_` made while stopping cannot
  // disturb the loop.
  auto routines = std::move(routines_);
  routines_.clear();
  for (auto& s : routines)
    if (s->scheduler) s->scheduler->stop(*s);
}

RoutineHandle Component::invoke(std::function<void()> fn, double delay) {
  return startRoutine(delayedCall(delay, std::move(fn)));
}

RoutineHandle Component::invoke(const std::string& operation, double delay) {
  if (!type_ || !type_->findOperation(operation)) {
    logError("Delayed call: component '" + typeName() + "' on '" + owner_->path() + "' has no operation '" +
             operation + "'");
    return {};
  }
  // Capturing `this` relies on the destructor stopping the component's routines before it goes
  // away.
  RoutineHandle handle = invoke(
      [this, operation] {
        std::string error;
        if (!callOperation(*this, operation, {}, &error)) logError("Delayed call: " + error);
      },
      delay);
  // The name is what cancelInvoke and isInvoking match; there is no state to tag if the routine
  // was refused.
  if (auto s = handle.state()) s->invokeName = operation;
  return handle;
}

void Component::cancelInvoke(const std::string& operation) {
  // Iterates over a copy, whose shared pointers keep each state alive even if stopping it alters
  // `routines_`.
  for (auto& s : std::vector(routines_))
    if (s->invokeName == operation && s->scheduler) s->scheduler->stop(*s);
}

void Component::cancelInvoke() {
  for (auto& s : std::vector(routines_))
    if (!s->invokeName.empty() && s->scheduler) s->scheduler->stop(*s);
}

bool Component::isInvoking(const std::string& operation) const {
  return std::any_of(routines_.begin(), routines_.end(), [&](auto& s) {
    return s->invokeName == operation && !s->finished && !s->stopped;
  });
}

}  // namespace dw
