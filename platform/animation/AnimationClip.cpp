#include "platform/animation/AnimationClip.h"

#include <algorithm>

#include "platform/core/Transform.h"

namespace dw {

using namespace animation_detail;

namespace {
// The JSON type picks the argument type. Integers are tested before general numbers, as is_number
// also accepts them: 3 becomes an int and 3.0 a float. Null, lists and objects fail.
OpArg readConstant(const Json& j, LoadContext& ctx) {
  LoadContext::Scope at(ctx, "field arg");
  if (j.is_boolean()) return j.get<bool>();
  if (j.is_number_integer()) return j.get<int>();
  if (j.is_number()) return j.get<float>();
  if (j.is_string()) return j.get<std::string>();
  failExpected(ctx, "an int, float, bool or string constant", j);
}

/// Fails unless some registered component type has the operation and takes the constant.
void checkOperation(const AnimationEvent& e, LoadContext& ctx) {
  const TypeRegistry& registry = TypeRegistry::instance();
  std::vector<std::string> kinds;
  for (const std::string& typeName : registry.names()) {
    const OperationInfo* op = registry.find(typeName)->findOperation(e.operation);
    if (!op) continue;
    OpArg arg = e.arg;
    if (coerceArg(arg, op->arg)) return;
    kinds.push_back(argKindName(op->arg));
  }
  if (kinds.empty()) ctx.fail("unknown operation '" + e.operation + "' (no component type registers it)");
  std::string list;
  for (auto& k : kinds) list += (list.empty() ? "" : ", ") + k;
  ctx.fail("operation '" + e.operation + "' takes an argument of kind " + list + ", not the given constant");
}

PoseTrack readTrack(const Json& j, float length, LoadContext& ctx) {
  requireMembers(j, {"part", "keys"}, ctx);
  PoseTrack track;
  track.part = requireMember<std::string>(j, "part", ctx);
  if (track.part.empty()) {
    LoadContext::Scope at(ctx, "field part");
    ctx.fail("the part's path is empty");
  }
  LoadContext::Scope atKeys(ctx, "field keys");
  const Json& keys = j.contains("keys") ? j["keys"] : Json();
  if (!keys.is_array() || keys.empty()) failExpected(ctx, "a list of [time, x, y, z] keys", keys);
  for (size_t i = 0; i < keys.size(); ++i) {
    LoadContext::Scope atKey(ctx, "key " + std::to_string(i));
    const Json& k = keys[i];
    if (!k.is_array()) failExpected(ctx, "[time, x, y, z] in seconds and degrees", k);
    if (k.size() != 4 || !std::all_of(k.begin(), k.end(), [](const Json& v) { return v.is_number(); }))
      ctx.fail("a key is four numbers, [time, x, y, z] in seconds and degrees; this one is " + k.dump());
    const float time = k[0].get<float>();
    if (time < 0 || time > length)
      ctx.fail("time " + std::to_string(time) + " is outside the clip (0 to " + std::to_string(length) + ")");
    if (!track.keys.empty() && time < track.keys.back().time) ctx.fail("the keys must come in time order");
    track.keys.push_back({time, eulerToQuat({k[1].get<float>(), k[2].get<float>(), k[3].get<float>()})});
  }
  return track;
}
}  // namespace

glm::quat PoseTrack::at(float time) const {
  if (keys.empty()) return glm::quat(1, 0, 0, 0);
  if (time <= keys.front().time) return keys.front().rotation;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    if (time > b.time) continue;
    const float span = b.time - a.time;
    const float u = span > 0 ? (time - a.time) / span : 1.0f;
    return glm::slerp(a.rotation, b.rotation, u * u * (3.0f - 2.0f * u));
  }
  return keys.back().rotation;
}

namespace animation_detail {
// Rejecting unknown members turns a misspelt optional name into an error instead of a silent
// default.
void requireMembers(const Json& j, std::initializer_list<const char*> allowed, LoadContext& ctx) {
  if (!j.is_object()) failExpected(ctx, "an object", j);
  for (auto& item : j.items())  // named, not a binding: Clang 14 cannot capture bindings in a lambda
    if (const std::string& key = item.key();
        std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; })) {
      LoadContext::Scope at(ctx, "field " + key);
      ctx.fail("unknown field");
    }
}
}  // namespace animation_detail

std::shared_ptr<AnimationClip> AnimationClip::parse(const Json& j, const std::string& name, LoadContext& ctx) {
  LoadContext::Scope atClip(ctx, "clip " + name);
  requireMembers(j, {"length", "loop", "rootMotionSpeed", "events", "pose"}, ctx);
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = readMember<float>(j, "length", 1.0f, ctx);
  if (!(clip->length > 0)) {
    LoadContext::Scope at(ctx, "field length");
    ctx.fail("the length must be above 0");
  }
  clip->loop = readMember<bool>(j, "loop", false, ctx);
  clip->rootMotionSpeed = readMember<float>(j, "rootMotionSpeed", 0.0f, ctx);
  if (j.contains("events")) {
    const Json& events = j["events"];
    if (!events.is_array()) failExpected(ctx, "a list of events", events);
    for (size_t i = 0; i < events.size(); ++i) {
      const Json& ej = events[i];
      const std::string op = ej.is_object() && ej.contains("operation") && ej["operation"].is_string()
                                 ? " (" + ej["operation"].get<std::string>() + ")"
                                 : "";
      LoadContext::Scope atEvent(ctx, "event " + std::to_string(i) + op);
      requireMembers(ej, {"time", "operation", "arg"}, ctx);
      AnimationEvent e;
      e.time = requireMember<float>(ej, "time", ctx);
      if (e.time < 0 || e.time > clip->length) {
        LoadContext::Scope at(ctx, "field time");
        ctx.fail("time " + std::to_string(e.time) + " is outside the clip (0 to " + std::to_string(clip->length) +
                 ")");
      }
      e.operation = requireMember<std::string>(ej, "operation", ctx);
      if (ej.contains("arg")) e.arg = readConstant(ej["arg"], ctx);
      checkOperation(e, ctx);
      clip->events.push_back(std::move(e));
    }
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
  if (j.contains("pose")) {
    const Json& pose = j["pose"];
    LoadContext::Scope atPose(ctx, "field pose");
    if (!pose.is_array()) failExpected(ctx, "a list of part tracks", pose);
    for (size_t i = 0; i < pose.size(); ++i) {
      LoadContext::Scope atTrack(ctx, "track " + std::to_string(i));
      clip->pose.push_back(readTrack(pose[i], clip->length, ctx));
      for (size_t other = 0; other + 1 < clip->pose.size(); ++other)
        if (clip->pose[other].part == clip->pose.back().part) ctx.fail("part '" + clip->pose.back().part + "' has two tracks");
    }
  }
  return clip;
}

// The file name without its extension becomes the clip's name.
std::shared_ptr<AnimationClip> AssetLoader<AnimationClip>::load(const std::filesystem::path& file, LoadContext& ctx) {
  return AnimationClip::parse(readJsonFile(file), file.stem().string(), ctx);
}

}  // namespace dw
