/*
 * Builds an AnimatorController from JSON, checking it on the way and turning names into indices.
 * Parsing runs in order of dependency: parameters, then clips, then the base layer from the
 * top-level object, then the entries of "layers", since every layer looks its names up in the
 * lists read before it. Inside a layer the states are named first and their transitions read
 * afterwards. Problems go to the LoadContext, whose nested scopes say which part was being read;
 * the code after a failed check relies on that call throwing.
 */
#include "platform/animation/AnimatorController.h"

#include <map>

namespace dw {

using namespace animation_detail;

// Gives the same words readParameter accepts as "type", so error messages use the spelling the
// author of the JSON must write.
const char* parameterTypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  // Reached only by a value outside the enumerators.
  return "float";
}

namespace {

using ClipMap = std::map<std::string, std::shared_ptr<const AnimationClip>>;

// The type is read before the default because it decides which kind of JSON value the default may
// be. With no "default" member the value stays 0, which means false for a bool and unset for a
// trigger.
AnimatorParameter readParameter(const Json& j, LoadContext& ctx) {
  requireMembers(j, {"name", "type", "default"}, ctx);
  AnimatorParameter p;
  p.name = requireMember<std::string>(j, "name", ctx);
  const std::string type = requireMember<std::string>(j, "type", ctx);
  {
    LoadContext::Scope at(ctx, "field type");
    if (type == "float") p.type = AnimatorParameterType::Float;
    else if (type == "int") p.type = AnimatorParameterType::Int;
    else if (type == "bool") p.type = AnimatorParameterType::Bool;
    else if (type == "trigger") p.type = AnimatorParameterType::Trigger;
    else ctx.fail("unknown parameter type '" + type + "' (float, int, bool or trigger)");
  }
  if (j.contains("default")) {
    LoadContext::Scope at(ctx, "field default");
    const Json& d = j["default"];
    switch (p.type) {
      case AnimatorParameterType::Float:
        if (!d.is_number()) failExpected(ctx, "a number", d);
        p.defaultValue = d.get<double>();
        break;
      case AnimatorParameterType::Int:
        // A number written with a fraction is refused even when it is whole: 3 passes, 3.0 does
        // not. The float case above takes both.
        if (!d.is_number_integer()) failExpected(ctx, "an integer", d);
        p.defaultValue = d.get<int>();
        break;
      case AnimatorParameterType::Bool:
        if (!d.is_boolean()) failExpected(ctx, "a bool", d);
        p.defaultValue = d.get<bool>() ? 1 : 0;
        break;
      // Any default on a trigger is an error, even false, so a trigger cannot start set.
      case AnimatorParameterType::Trigger: ctx.fail("a trigger has no default; it starts unset");
    }
  }
  return p;
}

// Matches the exact, case-sensitive spelling. There is no return after the failure, so the
// function depends on fail throwing.
ConditionMode parseMode(const std::string& mode, LoadContext& ctx) {
  static const std::pair<const char*, ConditionMode> modes[] = {
      {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},   {"equals", ConditionMode::Equals},
      {"notEqual", ConditionMode::NotEqual}, {"true", ConditionMode::True}, {"false", ConditionMode::False},
      {"trigger", ConditionMode::Trigger}};
  for (auto& [name, value] : modes)
    if (mode == name) return value;
  ctx.fail("unknown condition mode '" + mode + "' (greater, less, equals, notEqual, true, false or trigger)");
}

// Says which tests suit which kind of parameter. Ints take all four comparisons, floats only
// greater and less; bools and triggers have their own modes. A new mode needs a case here, or the
// final return rejects it for every type.
bool modeFits(ConditionMode mode, AnimatorParameterType type) {
  switch (mode) {
    case ConditionMode::Greater:
    case ConditionMode::Less: return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
    case ConditionMode::Equals:
    case ConditionMode::NotEqual: return type == AnimatorParameterType::Int;
    case ConditionMode::True:
    case ConditionMode::False: return type == AnimatorParameterType::Bool;
    case ConditionMode::Trigger: return type == AnimatorParameterType::Trigger;
  }
  return false;
}

// Resolves the parameter's name to its index, then lets the parameter's type decide which mode and
// threshold are acceptable. The controller's parameters must therefore be complete before any
// condition is read.
AnimatorCondition readCondition(const Json& j, const AnimatorController& c, LoadContext& ctx) {
  requireMembers(j, {"parameter", "mode", "threshold"}, ctx);
  AnimatorCondition cond;
  const std::string name = requireMember<std::string>(j, "parameter", ctx);
  cond.parameter = c.findParameter(name);
  if (cond.parameter < 0) {
    LoadContext::Scope at(ctx, "field parameter");
    ctx.fail("unknown parameter '" + name + "'");
  }
  const AnimatorParameter& p = c.parameters[size_t(cond.parameter)];
  // Floats and ints are compared with a number, so they need both a mode and a threshold. Bools
  // and triggers may leave the mode out and must not give a threshold.
  const bool compares = p.type == AnimatorParameterType::Float || p.type == AnimatorParameterType::Int;
  if (j.contains("mode")) {
    const std::string mode = requireMember<std::string>(j, "mode", ctx);
    LoadContext::Scope at(ctx, "field mode");
    cond.mode = parseMode(mode, ctx);
    if (!modeFits(cond.mode, p.type))
      ctx.fail("mode '" + mode + "' does not apply to the " + parameterTypeName(p.type) + " parameter '" + name + "'");
  } else if (compares) {
    ctx.fail("missing field 'mode' for the " + std::string(parameterTypeName(p.type)) + " parameter '" + name + "'");
  } else {
    cond.mode = p.type == AnimatorParameterType::Bool ? ConditionMode::True : ConditionMode::Trigger;
  }
  if (compares) {
    if (!j.contains("threshold")) ctx.fail("missing field 'threshold'");
    LoadContext::Scope at(ctx, "field threshold");
    const Json& t = j["threshold"];
    // The conditional picks the check by type: a threshold of 2.5 fails for an int parameter,
    // while 2 is fine for a float one.
    if (p.type == AnimatorParameterType::Int ? !t.is_number_integer() : !t.is_number())
      failExpected(ctx, p.type == AnimatorParameterType::Int ? "an integer" : "a number", t);
    cond.threshold = t.get<double>();
  } else if (j.contains("threshold")) {
    LoadContext::Scope at(ctx, "field threshold");
    ctx.fail(std::string("a ") + parameterTypeName(p.type) + " condition has no threshold");
  }
  return cond;
}

// Needs the layer's complete list of states, since the target is stored as an index into it.
// Conditions are read in the order written.
AnimatorTransition readTransition(const Json& j, const AnimatorController& c, const AnimatorLayer& layer,
                                  bool anyState, LoadContext& ctx) {
  // Only any-state transitions may carry "canTransitionToSelf". On an ordinary one it is rejected
  // here as an unexpected member, so the read further down yields false for it.
  if (anyState) requireMembers(j, {"to", "conditions", "exitTime", "canTransitionToSelf"}, ctx);
  else requireMembers(j, {"to", "conditions", "exitTime"}, ctx);
  AnimatorTransition t;
  const std::string to = requireMember<std::string>(j, "to", ctx);
  t.to = layer.findState(to);
  if (t.to < 0) {
    LoadContext::Scope at(ctx, "field to");
    ctx.fail("unknown state '" + to + "'");
  }
  if (j.contains("conditions")) {
    LoadContext::Scope at(ctx, "field conditions");
    const Json& list = j["conditions"];
    if (!list.is_array()) failExpected(ctx, "a list of conditions", list);
    for (size_t i = 0; i < list.size(); ++i) {
      LoadContext::Scope atCondition(ctx, "condition " + std::to_string(i));
      t.conditions.push_back(readCondition(list[i], c, ctx));
    }
  }
  if (j.contains("exitTime")) {
    // Counted in passes of the clip, not seconds: 0.5 is halfway through the first pass, and 2 is
    // after two full passes. Zero is allowed, negative values are not.
    t.exitTime = readMember<float>(j, "exitTime", 0.0f, ctx);
    if (*t.exitTime < 0) {
      LoadContext::Scope at(ctx, "field exitTime");
      ctx.fail("the exit time must not be negative");
    }
  }
  t.canTransitionToSelf = readMember<bool>(j, "canTransitionToSelf", false, ctx);
  // Tests whether an exit time is present, not its value, so an exit time of 0 is enough without
  // conditions. An empty "conditions" list counts as none; with neither, nothing would hold the
  // transition back.
  if (t.conditions.empty() && !t.exitTime) ctx.fail("a transition needs conditions or an exit time");
  return t;
}

std::vector<AnimatorTransition> readTransitions(const Json& j, const AnimatorController& c,
                                                const AnimatorLayer& layer, bool anyState, LoadContext& ctx) {
  std::vector<AnimatorTransition> out;
  if (!j.is_array()) failExpected(ctx, "a list of transitions", j);
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& tj = j[i];
    // The entry has not been checked yet, so its target is looked at only if it is an object with
    // a string "to". The label then reads like "transition 0 (to Idle)"; otherwise just the index
    // is shown.
    const std::string to = tj.is_object() && tj.contains("to") && tj["to"].is_string()
                               ? " (to " + tj["to"].get<std::string>() + ")"
                               : "";
    LoadContext::Scope at(ctx, "transition " + std::to_string(i) + to);
    out.push_back(readTransition(tj, c, layer, anyState, ctx));
  }
  return out;
}

// The controller's own clips win over a clip asset of the same name. The asset path is looked up
// before loading so that a mistyped name gets a message covering both places.
std::shared_ptr<const AnimationClip> resolveClip(const std::string& name, const ClipMap& clips, LoadContext& ctx) {
  if (auto it = clips.find(name); it != clips.end()) return it->second;
  if (Resources::find(name).empty())
    ctx.fail("unknown clip '" + name + "' (not in the controller's clips, and no clip asset at that resource path)");
  return Resources::loadOrThrow<AnimationClip>(name);
}

/// The states, any-state transitions and default state of one layer, from `j`.
AnimatorLayer readLayer(const Json& j, const std::string& name, const AnimatorController& c, const ClipMap& clips,
                        LoadContext& ctx) {
  AnimatorLayer layer;
  layer.name = name;
  // Names first, so transitions may point at states written later.
  if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
    ctx.fail("missing field 'states': a controller needs at least one state");
  const Json& states = j["states"];
  for (size_t i = 0; i < states.size(); ++i) {
    LoadContext::Scope at(ctx, "states[" + std::to_string(i) + "]");
    requireMembers(states[i], {"name", "clip", "speed", "speedParameter", "transitions"}, ctx);
    AnimatorState s;
    s.name = requireMember<std::string>(states[i], "name", ctx);
    // The layer holds only the states added so far, so the second of two equal names is the one
    // reported.
    if (s.name.empty() || layer.findState(s.name) >= 0) ctx.fail("duplicate or empty state name '" + s.name + "'");
    layer.states.push_back(std::move(s));
  }
  for (size_t i = 0; i < states.size(); ++i) {
    const Json& sj = states[i];
    // This reference stays good because the second pass fills states in without adding any;
    // growing the vector here would invalidate it.
    AnimatorState& s = layer.states[i];
    LoadContext::Scope at(ctx, "state " + s.name);
    if (sj.contains("clip")) {
      const std::string clip = requireMember<std::string>(sj, "clip", ctx);
      LoadContext::Scope atClip(ctx, "field clip");
      s.clip = resolveClip(clip, clips, ctx);
    }
    s.speed = readMember<float>(sj, "speed", 1.0f, ctx);
    if (sj.contains("speedParameter")) {
      const std::string name = readMember<std::string>(sj, "speedParameter", "", ctx);
      LoadContext::Scope atField(ctx, "field speedParameter");
      s.speedParameter = c.findParameter(name);
      // The -1 of a failed lookup must be caught before the next line uses the index.
      if (s.speedParameter < 0) ctx.fail("unknown parameter '" + name + "'");
      if (c.parameters[size_t(s.speedParameter)].type != AnimatorParameterType::Float)
        ctx.fail("the speed parameter '" + name + "' must be a float");
    }
    if (sj.contains("transitions")) s.transitions = readTransitions(sj["transitions"], c, layer, false, ctx);
  }

  if (j.contains("anyState")) {
    LoadContext::Scope at(ctx, "anyState");
    layer.anyStateTransitions = readTransitions(j["anyState"], c, layer, true, ctx);
  }
  // Optional: without it the index stays 0, the first state listed, which exists because an empty
  // list was refused above.
  if (j.contains("defaultState")) {
    const std::string name = requireMember<std::string>(j, "defaultState", ctx);
    LoadContext::Scope at(ctx, "field defaultState");
    layer.defaultState = layer.findState(name);
    if (layer.defaultState < 0) ctx.fail("unknown state '" + name + "'");
  }
  return layer;
}

}  // namespace

// Returns the first exact match. readLayer also calls this on a half-filled layer to detect
// duplicates; indices found stay right because states are only appended.
int AnimatorLayer::findState(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return int(i);
  return -1;
}

int AnimatorController::findLayer(const std::string& name) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == name) return int(i);
  return -1;
}

int AnimatorController::findParameter(const std::string& name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return int(i);
  return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::parse(const Json& j, LoadContext& ctx) {
  // The top-level object doubles as the base layer, so that layer's members are allowed here too.
  // readLayer does not check for unexpected members itself; its callers must.
  requireMembers(j, {"parameters", "clips", "defaultState", "states", "anyState", "layers"}, ctx);
  auto c = std::make_shared<AnimatorController>();

  if (j.contains("parameters")) {
    const Json& list = j["parameters"];
    if (!list.is_array()) failExpected(ctx, "a list of parameters", list);
    for (size_t i = 0; i < list.size(); ++i) {
      LoadContext::Scope at(ctx, "parameter " + std::to_string(i));
      AnimatorParameter p = readParameter(list[i], ctx);
      // Looked up before the parameter is added, or it would find itself.
      if (c->findParameter(p.name) >= 0) ctx.fail("duplicate parameter '" + p.name + "'");
      c->parameters.push_back(std::move(p));
    }
  }

  // Lives only during parsing. States share ownership of the clips they use, and a clip no state
  // names is still parsed, and so checked, before being dropped.
  ClipMap clips;
  if (j.contains("clips")) {
    const Json& block = j["clips"];
    if (!block.is_object()) failExpected(ctx, "an object of clips by name", block);
    for (auto& [name, clip] : block.items()) clips[name] = AnimationClip::parse(clip, name, ctx);
  }

  // Must be added first, since base() returns the front layer. The top level thus needs its own
  // "states" even when "layers" is given.
  c->layers.push_back(readLayer(j, AnimatorController::kBaseLayer, *c, clips, ctx));
  if (j.contains("layers")) {
    const Json& list = j["layers"];
    if (!list.is_array()) failExpected(ctx, "a list of layers", list);
    for (size_t i = 0; i < list.size(); ++i) {
      LoadContext::Scope at(ctx, "layers[" + std::to_string(i) + "]");
      requireMembers(list[i], {"name", "defaultState", "states", "anyState"}, ctx);
      const std::string name = requireMember<std::string>(list[i], "name", ctx);
      // The base layer is already in the list, so a further layer called "Base" is refused as a
      // duplicate.
      if (name.empty() || c->findLayer(name) >= 0) ctx.fail("duplicate or empty layer name '" + name + "'");
      LoadContext::Scope atLayer(ctx, "layer " + name);
      c->layers.push_back(readLayer(list[i], name, *c, clips, ctx));
    }
  }
  return c;
}

std::shared_ptr<AnimatorController> AssetLoader<AnimatorController>::load(const std::filesystem::path& file,
                                                                          LoadContext& ctx) {
  return AnimatorController::parse(readJsonFile(file), ctx);
}

}  // namespace dw
