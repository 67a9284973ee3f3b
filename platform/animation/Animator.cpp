#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimatorService.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

namespace dw {

DW_REGISTER_COMPONENT(Animator);

// Operations listed here can be called by name, for example from a clip event. The cast selects
// the overload of play that takes just a state name.
void Animator::reflect(TypeBuilder& t) {
  t.field("controller", &Animator::controller)
      .field("speed", &Animator::speed)
      .field("applyRootMotion", &Animator::applyRootMotion)
      .field("unscaledTime", &Animator::unscaledTime)
      .op("setTrigger", &Animator::setTrigger)
      .op("resetTrigger", &Animator::resetTrigger)
      .op("play", static_cast<void (Animator::*)(const std::string&)>(&Animator::play));
}

void Animator::awake() {
  // Binds a controller that was set as data; one already bound keeps its parameters and states.
  if (controller.asset != bound_) setController(controller.asset);
}

void Animator::onEnable() { engine().service<AnimatorService>().add(*this); }

void Animator::onDisable() {
  // Looked up with a null test, so disabling also works when no AnimatorService exists.
  if (auto* service = engine().findService<AnimatorService>()) service->remove(*this);
}

void Animator::setController(std::shared_ptr<const AnimatorController> c) {
  controller.asset = c;
  controller.path = c ? c->resourcePath : "";
  bound_ = std::move(c);
  values_.clear();
  layers_.clear();
  targetsChecked_ = false;
  warned_.clear();
  for (PosedPart& part : parts_)
    if (GameObject* o = part.object.get()) o->transform().setLocalRotation(part.rest);
  parts_.clear();
  clipParts_.clear();
  partsBound_ = false;
  posedSerials_.clear();
  poseBlend_ = kPoseBlendSeconds;
  if (!bound_) return;
  for (auto& p : bound_->parameters) values_.push_back(p.defaultValue);
  layers_.resize(bound_->layers.size());
  for (size_t layer = 0; layer < layers_.size(); ++layer) enterState(layer, bound_->layers[layer].defaultState, 0);
}

std::string Animator::describe() const {
  std::string d = "Animator on '" + gameObject().path() + "'";
  // A controller without a resource path is named by its own name.
  const std::string source = !bound_ ? "" : bound_->resourcePath.empty() ? bound_->name : bound_->resourcePath;
  if (!source.empty()) d += " (controller '" + source + "')";
  return d;
}

// --- parameters ---

int Animator::parameterIndex(const std::string& name, AnimatorParameterType type) const {
  // The index is valid for both the controller's parameters and values_. An unknown name or a
  // wrong type gives -1, so setters do nothing and getters return 0 or false.
  const int i = bound_ ? bound_->findParameter(name) : -1;
  if (i >= 0 && bound_->parameters[size_t(i)].type == type) return i;
  // Warns once per name until the controller changes, as callers may ask every frame.
  if (warned_.insert(name).second) {
    const std::string kind = parameterTypeName(type);
    logWarning(describe() + ": " +
               (i < 0 ? "no parameter '" + name + "'"
                      : "parameter '" + name + "' is a " + parameterTypeName(bound_->parameters[size_t(i)].type) +
                            ", not a " + kind));
  }
  return -1;
}

void Animator::setFloat(const std::string& name, float value) {
  if (int i = parameterIndex(name, AnimatorParameterType::Float); i >= 0) values_[size_t(i)] = value;
}
float Animator::getFloat(const std::string& name) const {
  const int i = parameterIndex(name, AnimatorParameterType::Float);
  return i >= 0 ? float(values_[size_t(i)]) : 0.0f;
}
void Animator::setInt(const std::string& name, int value) {
  if (int i = parameterIndex(name, AnimatorParameterType::Int); i >= 0) values_[size_t(i)] = value;
}
int Animator::getInt(const std::string& name) const {
  const int i = parameterIndex(name, AnimatorParameterType::Int);
  return i >= 0 ? int(values_[size_t(i)]) : 0;
}
void Animator::setBool(const std::string& name, bool value) {
  // Bools and triggers share the numeric array with floats and ints, stored as 1 or 0.
  if (int i = parameterIndex(name, AnimatorParameterType::Bool); i >= 0) values_[size_t(i)] = value ? 1 : 0;
}
bool Animator::getBool(const std::string& name) const {
  const int i = parameterIndex(name, AnimatorParameterType::Bool);
  return i >= 0 && values_[size_t(i)] != 0;
}
void Animator::setTrigger(const std::string& name) {
  // Stays set until a transition that tests it is taken or resetTrigger clears it, so a trigger
  // may wait for its state.
  if (int i = parameterIndex(name, AnimatorParameterType::Trigger); i >= 0) values_[size_t(i)] = 1;
}
void Animator::resetTrigger(const std::string& name) {
  if (int i = parameterIndex(name, AnimatorParameterType::Trigger); i >= 0) values_[size_t(i)] = 0;
}
bool Animator::isTriggerSet(const std::string& name) const {
  const int i = parameterIndex(name, AnimatorParameterType::Trigger);
  return i >= 0 && values_[size_t(i)] != 0;
}
// Asks without a warning, unlike the getters.
bool Animator::hasParameter(const std::string& name) const { return bound_ && bound_->findParameter(name) >= 0; }

// --- states ---

const AnimatorState* Animator::currentState(size_t layer) const {
  if (layer >= layers_.size() || layers_[layer].state < 0) return nullptr;
  return &bound_->layers[layer].states[size_t(layers_[layer].state)];
}

double Animator::stateLength(size_t layer) const {
  const AnimatorState* s = currentState(layer);
  const AnimationClip* clip = s ? s->clip.get() : nullptr;
  return clip ? clip->length : 1.0;  // a state without a clip runs one second, like an empty clip
}

// Turns the normalised start into seconds: 0.5 in a clip of 0.8 s starts at 0.4 s. The state is
// stored first because stateLength reads it, and a negative start counts as 0.
void Animator::enterState(size_t layer, int state, float normalizedTime) {
  LayerRun& run = layers_[layer];
  run.state = state;
  run.stateTime = double(std::max(normalizedTime, 0.0f)) * stateLength(layer);
  // Lets an event exactly at the start time fire on the next advance.
  run.entered = true;
  ++run.serial;
}

// The first layer that has a state of this name plays it; the others carry on.
void Animator::play(const std::string& state, float normalizedTime) {
  for (size_t layer = 0; bound_ && layer < layers_.size(); ++layer)
    if (const int i = bound_->layers[layer].findState(state); i >= 0) {
      enterState(layer, i, normalizedTime);
      return;
    }
  logWarning(describe() + ": no state '" + state + "' to play");
}

// The fade duration is ignored: the state switches at once.
void Animator::crossFade(const std::string& state, float, float normalizedTime) { play(state, normalizedTime); }

std::string Animator::currentStateName(int layer) const {
  const AnimatorState* s = layer >= 0 ? currentState(size_t(layer)) : nullptr;
  return s ? s->name : "";
}

float Animator::normalizedTime(int layer) const {
  if (layer < 0 || !currentState(size_t(layer))) return 0.0f;
  // Not wrapped: 1.2 s into a looping clip of 0.8 s gives 1.5.
  return float(layers_[size_t(layer)].stateTime / stateLength(size_t(layer)));
}

int Animator::getLayerIndex(const std::string& name) const { return bound_ ? bound_->findLayer(name) : -1; }

AnimatorStateInfo Animator::getCurrentStateInfo(int layer) const {
  AnimatorStateInfo info;
  const AnimatorState* s = layer >= 0 ? currentState(size_t(layer)) : nullptr;
  if (!s) return info;
  info.name = s->name;
  info.normalizedTime = normalizedTime(layer);
  info.length = float(stateLength(size_t(layer)));
  // The state's speed times its parameter, if it has one; the animator's own speed is not
  // included.
  info.speed = s->speed * (s->speedParameter >= 0 ? float(values_[size_t(s->speedParameter)]) : 1.0f);
  info.loop = s->clip && s->clip->loop;
  return info;
}

// --- running ---

bool Animator::conditionsHold(size_t layer, const AnimatorTransition& t) const {
  // Time counts on through loops, so an exit time of 0.9 holds from 90% of the first pass onward,
  // not just near the end of each pass.
  if (t.exitTime && normalizedTime(int(layer)) < *t.exitTime) return false;
  for (const AnimatorCondition& c : t.conditions) {
    const double v = values_[size_t(c.parameter)];
    bool holds = false;
    switch (c.mode) {
      case ConditionMode::Greater: holds = v > c.threshold; break;
      case ConditionMode::Less: holds = v < c.threshold; break;
      case ConditionMode::Equals: holds = v == c.threshold; break;
      case ConditionMode::NotEqual: holds = v != c.threshold; break;
      case ConditionMode::True:
      case ConditionMode::Trigger: holds = v != 0; break;
      case ConditionMode::False: holds = v == 0; break;
    }
    // Conditions are joined by "and"; a transition without conditions is due as soon as its exit
    // time allows.
    if (!holds) return false;
  }
  return true;
}

void Animator::takeTransitionIfDue(size_t layer) {
  const AnimatorLayer& machine = bound_->layers[layer];
  const int state = layers_[layer].state;
  const AnimatorTransition* due = nullptr;
  // Transitions from any state go before those of the current state, and within a list the first
  // that holds wins. Without canTransitionToSelf the current state is not restarted by its own
  // trigger.
  for (const AnimatorTransition& t : machine.anyStateTransitions)
    if ((t.to != state || t.canTransitionToSelf) && conditionsHold(layer, t)) {
      due = &t;
      break;
    }
  if (!due)
    for (const AnimatorTransition& t : machine.states[size_t(state)].transitions)
      if (conditionsHold(layer, t)) {
        due = &t;
        break;
      }
  if (!due) return;
  // The transition uses up its triggers; triggers it did not test stay set.
  for (const AnimatorCondition& c : due->conditions)
    if (c.mode == ConditionMode::Trigger) values_[size_t(c.parameter)] = 0;
  enterState(layer, due->to, 0);
}

void Animator::advance(double deltaSeconds) {
  if (controller.asset != bound_) setController(controller.asset);
  if (!bound_) return;
  if (!targetsChecked_) checkEventTargets();
  const auto keepAlive = bound_;  // an event may switch controllers while its clip is being read
  for (size_t layer = 0; layer < layers_.size() && isActiveAndEnabled(); ++layer) advanceLayer(layer, deltaSeconds);
  if (bound_ == keepAlive && isActiveAndEnabled()) applyPose(deltaSeconds * double(speed));
}

void Animator::bindPoseParts() {
  partsBound_ = true;
  for (const AnimatorLayer& layer : bound_->layers)
    for (const AnimatorState& s : layer.states) {
      if (!s.clip || s.clip->pose.empty() ||
          std::any_of(clipParts_.begin(), clipParts_.end(), [&](const auto& c) { return c.first == s.clip.get(); }))
        continue;
      std::vector<int> indices;
      for (const PoseTrack& track : s.clip->pose) {
        auto known = std::find_if(parts_.begin(), parts_.end(), [&](const PosedPart& p) { return p.path == track.part; });
        if (known != parts_.end()) {
          indices.push_back(int(known - parts_.begin()));
          continue;
        }
        GameObject* object = gameObject().findChild(track.part);
        if (!object) {
          logWarning(describe() + ": clip '" + s.clip->name + "' poses '" + track.part + "', which is not below the object");
          indices.push_back(-1);
          continue;
        }
        const glm::quat rest = object->transform().localRotation();
        indices.push_back(int(parts_.size()));
        parts_.push_back({track.part, object, rest, rest, rest});
      }
      clipParts_.emplace_back(s.clip.get(), std::move(indices));
    }
}

void Animator::applyPose(double deltaSeconds) {
  if (!partsBound_) bindPoseParts();
  if (parts_.empty()) return;
  const bool first = posedSerials_.empty();
  bool changed = posedSerials_.size() != layers_.size();
  posedSerials_.resize(layers_.size());
  for (size_t layer = 0; layer < layers_.size(); ++layer)
    if (posedSerials_[layer] != layers_[layer].serial) {
      posedSerials_[layer] = layers_[layer].serial;
      changed = true;
    }
  if (changed) {
    // A state changed: ease from where every part is now.
    if (!first) {
      poseBlend_ = 0;
      for (PosedPart& part : parts_) part.from = part.last;
    }
  } else {
    poseBlend_ += deltaSeconds;
  }
  const float blend = float(std::clamp(poseBlend_ / kPoseBlendSeconds, 0.0, 1.0));
  targets_.resize(parts_.size());
  for (size_t i = 0; i < parts_.size(); ++i) targets_[i] = parts_[i].rest;
  for (size_t layer = 0; layer < layers_.size(); ++layer) {
    const AnimatorState* s = currentState(layer);
    if (!s || !s->clip) continue;
    const AnimationClip& clip = *s->clip;
    auto entry = std::find_if(clipParts_.begin(), clipParts_.end(), [&](const auto& c) { return c.first == &clip; });
    if (entry == clipParts_.end()) continue;
    const double time = clip.loop ? std::fmod(layers_[layer].stateTime, double(clip.length))
                                  : std::min(layers_[layer].stateTime, double(clip.length));
    for (size_t t = 0; t < clip.pose.size(); ++t)
      if (entry->second[t] >= 0) targets_[size_t(entry->second[t])] = clip.pose[t].at(float(time));
  }
  for (size_t i = 0; i < parts_.size(); ++i) {
    PosedPart& part = parts_[i];
    GameObject* object = part.object.get();
    if (!object) continue;
    const glm::quat& target = targets_[i];
    part.last = blend < 1.0f ? glm::slerp(part.from, target, blend * blend * (3.0f - 2.0f * blend)) : target;
    object->transform().setLocalRotation(part.last);
  }
}

void Animator::advanceLayer(size_t layer, double deltaSeconds) {
  // Done before time moves, so a newly entered state already receives this frame's time.
  takeTransitionIfDue(layer);
  LayerRun& run = layers_[layer];
  const AnimatorState& s = *currentState(layer);
  const double stateSpeed = s.speed * (s.speedParameter >= 0 ? values_[size_t(s.speedParameter)] : 1.0);
  const double from = run.stateTime;
  // A negative product holds the state still instead of playing it backwards.
  run.stateTime += std::max(0.0, deltaSeconds * double(speed) * stateSpeed);
  const double to = run.stateTime;
  const bool includeFrom = run.entered;
  // Cleared before handlers and events run, so a state they enter keeps its own mark for the next
  // frame.
  run.entered = false;
  if (!s.clip) return;
  // Noted before the root moves: if a move handler changes the state, the old clip's events are
  // not fired.
  const unsigned serial = run.serial;
  if (layer == 0) moveRoot(*s.clip, from, to);
  if (layers_[layer].serial == serial && isActiveAndEnabled()) fireEvents(layer, *s.clip, from, to, includeFrom);
}

void Animator::moveRoot(const AnimationClip& clip, double from, double to) {
  if (!applyRootMotion || clip.rootMotionSpeed == 0) return;
  const double L = clip.length;
  // A non-looping clip stops moving once it has played to its end.
  const double covered = clip.loop ? to - from : std::min(to, L) - std::min(from, L);
  // For a clip of 0.8 s going from 0.7 to 1.0, a looping clip covers 0.3 s and a non-looping one
  // 0.1 s.
  if (covered <= 0) return;
  const glm::vec3 delta = transform().forward() * float(clip.rootMotionSpeed * covered);
  bool handled = false;
  // Enabled handlers take the movement over, each receiving the same delta; the transform is moved
  // here only when none did.
  for (AnimatorMoveHandler* h : gameObject().getComponents<AnimatorMoveHandler>()) {
    auto* c = dynamic_cast<Component*>(h);
    if (c && !c->isActiveAndEnabled()) continue;
    h->onAnimatorMove(*this, delta);
    handled = true;
  }
  if (!handled) transform().translate(delta);
}

void Animator::fireEvents(size_t layer, const AnimationClip& clip, double from, double to, bool includeFrom) {
  if (clip.events.empty()) return;
  const unsigned serial = layers_[layer].serial;
  const double L = clip.length;
  // Each pass through a looping clip is its own chance for every event.
  const long firstPass = clip.loop ? long(std::floor(from / L)) : 0;
  // A non-looping clip has the single pass 0, so its events cannot come round again.
  const long lastPass = clip.loop ? long(std::floor(to / L)) : 0;
  for (long pass = firstPass; pass <= lastPass; ++pass)
    for (const AnimationEvent& e : clip.events) {
      const double at = double(pass) * L + e.time;
      // The window excludes its start, which the previous frame already covered, unless the state
      // was just entered. With length 0.8, going from 0.7 to 1.0, an event at 0.1 falls due at 0.9
      // in pass 1 and fires.
      if ((includeFrom ? at < from : at <= from) || at > to) continue;
      fire(e);
      // An event that changed the state or switched the animator off ends this frame's events.
      if (layers_.size() <= layer || layers_[layer].serial != serial || !isActiveAndEnabled()) return;
    }
}

void Animator::fire(const AnimationEvent& e) {
  std::vector<Ref<Component>> targets;  // receivers may add or remove components
  for (auto& c : gameObject().components()) targets.emplace_back(c.get());
  for (const Ref<Component>& ref : targets) {
    Component* c = ref.get();
    if (!c) continue;
    // An exception is logged per component, so one failing receiver does not keep the event from
    // the others.
    try {
      callOperation(*c, e.operation, e.arg);  // components without it are reported by checkEventTargets
    } catch (const std::exception& ex) {
      logError(describe() + ": event " + e.operation + " failed on " + c->typeName() + ": " + ex.what());
    }
  }
}

// Runs on the first advance after a controller is bound and logs the events that no component on
// this object can take. It only reports; the clips still play.
void Animator::checkEventTargets() {
  targetsChecked_ = true;
  std::vector<const AnimationClip*> clips;
  // A clip used by several states is gathered once, so its problems are not logged repeatedly.
  for (const AnimatorLayer& layer : bound_->layers)
    for (const AnimatorState& s : layer.states)
      if (s.clip && std::find(clips.begin(), clips.end(), s.clip.get()) == clips.end()) clips.push_back(s.clip.get());
  for (const AnimationClip* clip : clips) {
    for (const AnimationEvent& e : clip->events) {
      const bool received = std::any_of(gameObject().components().begin(), gameObject().components().end(),
                                        [&](const std::unique_ptr<Component>& c) {
                                          const OperationInfo* op =
                                              c->typeInfo() ? c->typeInfo()->findOperation(e.operation) : nullptr;
                                          // coerceArg works on a copy, leaving the shared clip's
                                          // constant unchanged.
                                          OpArg arg = e.arg;
                                          return op && coerceArg(arg, op->arg);
                                        });
      if (!received)
        logError(describe() + ": clip " + clip->name + ": event " + e.operation + " at " +
                 std::to_string(e.time) + " s: no component on the object takes operation '" + e.operation + "'");
    }
  }
}

}  // namespace dw
