#include "platform/tween/Tween.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

namespace dw {

namespace {
// The locked pointer keeps the state alive while `fn` runs. `fn` is called before this returns, so
// the setters' lambdas may capture their arguments by reference.
template <class Fn>
Tween apply(const Tween& handle, Fn&& fn) {
  if (auto s = handle.state(); s && !s->killed()) fn(*s);
  return handle;
}
}  // namespace

Tween Tween::setDelay(float seconds) const {
  return apply(*this, [&](TweenState& s) { s.delay = std::max(0.0f, seconds); });
}

Tween Tween::setLoops(int count, LoopType type) const {
  return apply(*this, [&](TweenState& s) {
    // Any negative count becomes -1 and 0 becomes 1, so -5 gives -1 and 3 stays 3.
    s.loops = count < 0 ? -1 : std::max(count, 1);
    s.loopType = type;
  });
}

Tween Tween::setEase(Ease ease) const {
  return apply(*this, [&](TweenState& s) { s.ease = ease; });
}

Tween Tween::setId(std::string id) const {
  return apply(*this, [&](TweenState& s) { s.extras().id = std::move(id); });
}

Tween Tween::setRealTime(bool realTime) const {
  return apply(*this, [&](TweenState& s) { s.realTime = realTime; });
}

Tween Tween::setTarget(const Object* target) const {
  return apply(*this, [&](TweenState& s) { s.setTarget(target); });
}

Tween Tween::setRelative(bool relative) const {
  return apply(*this, [&](TweenState& s) {
    // A refusal is only logged; the tween runs on unchanged and the chain continues.
    if (!s.setRelative(relative)) reportIgnored(s, "setRelative()", "this tween has no end value");
  });
}

Tween Tween::onStart(std::function<void()> callback) const {
  return apply(*this, [&](TweenState& s) { s.extras().onStart = std::move(callback); });
}

Tween Tween::onUpdate(std::function<void()> callback) const {
  return apply(*this, [&](TweenState& s) { s.extras().onUpdate = std::move(callback); });
}

Tween Tween::onComplete(std::function<void()> callback) const {
  return apply(*this, [&](TweenState& s) { s.extras().onComplete = std::move(callback); });
}

bool Tween::isActive() const {
  auto s = state();
  // Also false once the target is gone, even if no step has marked the tween killed yet.
  return s && s->running();
}

void Tween::kill(bool complete) const {
  auto s = state();
  if (!s) return;
  if (complete) s->complete();
  else s->kill();
}

void Tween::reportIgnored(const TweenState& state, const char* setting, const char* why) {
  std::string who = state.id().empty() ? "tween" : "tween '" + state.id() + "'";
  if (const Object* target = state.target()) {
    if (auto* object = dynamic_cast<const GameObject*>(target)) who += " on '" + object->path() + "'";
    else if (auto* component = dynamic_cast<const Component*>(target))
      who += " on " + component->typeName() + " of '" + component->gameObject().path() + "'";
  }
  logError(who + ": " + setting + " ignored: " + why);
}

}  // namespace dw
