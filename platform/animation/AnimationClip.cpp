/*
 * Reads animation clips from JSON and refuses bad data at load time. A clip is checked for unknown
 * members, a positive length and event times inside that length, and its events are matched
 * against the operations in the TypeRegistry, so component types must be registered before clips
 * are loaded. LoadContext scopes opened on the way down give an error its place in the data. The
 * finished clip has its events sorted by time.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>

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
    // The conversion is tried on a copy, so the event keeps its constant as written.
    OpArg arg = e.arg;
    if (coerceArg(arg, op->arg)) return;
    kinds.push_back(argKindName(op->arg));
  }
  // No kinds gathered means no type has the operation; otherwise the name exists but each type
  // offering it refused the constant, and the message lists what they take.
  if (kinds.empty()) ctx.fail("unknown operation '" + e.operation + "' (no component type registers it)");
  std::string list;
  for (auto& k : kinds) list += (list.empty() ? "" : ", ") + k;
  ctx.fail("operation '" + e.operation + "' takes an argument of kind " + list + ", not the given constant");
}
}  // namespace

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
  requireMembers(j, {"length", "loop", "rootMotionSpeed", "events"}, ctx);
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = readMember<float>(j, "length", 1.0f, ctx);
  // Written as a negation so that NaN fails too. Animator divides by this length.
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
      // The operation's name goes into the error scope before the event is validated, hence the
      // type checks here; a malformed event is still named by its index.
      const std::string op = ej.is_object() && ej.contains("operation") && ej["operation"].is_string()
                                 ? " (" + ej["operation"].get<std::string>() + ")"
                                 : "";
      LoadContext::Scope atEvent(ctx, "event " + std::to_string(i) + op);
      requireMembers(ej, {"time", "operation", "arg"}, ctx);
      AnimationEvent e;
      e.time = requireMember<float>(ej, "time", ctx);
      // Both ends are allowed: in a clip of 0.8 s an event may sit at 0 or at 0.8.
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
    // The stable sort keeps events with equal times in file order, which is also the order
    // Animator fires them in.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
  return clip;
}

// The file name without its extension becomes the clip's name.
std::shared_ptr<AnimationClip> AssetLoader<AnimationClip>::load(const std::filesystem::path& file, LoadContext& ctx) {
  return AnimationClip::parse(readJsonFile(file), file.stem().string(), ctx);
}

}  // namespace dw
