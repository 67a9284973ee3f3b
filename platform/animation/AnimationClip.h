#pragma once
// Animation clips: a length, a loop flag, an optional forward root motion, events that call
// operations by name on the components of the animated object, and an optional pose: the local
// rotations of parts of the object (children by path) over the clip.
//
//   {"length": 0.8, "loop": false, "rootMotionSpeed": 0,
//    "events": [{"time": 0.35, "operation": "Hit"}, {"time": 0.1, "operation": "PlaySFX", "arg": 3}],
//    "pose": [{"part": "Body/Torso/ArmR", "keys": [[0, 0, 0, 0], [0.3, -90, 40, 0], [0.8, 0, 0, 0]]}]}
//
// A pose key is [time, x, y, z]: Euler degrees at that time. Between keys the rotation eases from one
// to the next; before the first and after the last it holds (a looping clip should end where it begins).
//
// A clip lives inside a controller's "clips" block or in its own file under `assets/Resources/`.

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/assets/Resources.h"

namespace dw {

/// A moment of a clip that calls an operation, with an optional constant argument.
struct AnimationEvent {
  float time = 0;
  std::string operation;
  OpArg arg;
};

/// One part's rotations over a clip; keys are sorted by time.
struct PoseTrack {
  struct Key {
    float time = 0;
    glm::quat rotation{1, 0, 0, 0};
  };
  /// The part's path below the animated object ("Body/Torso/ArmR").
  std::string part;
  std::vector<Key> keys;
  /// The rotation at `time` seconds into the clip.
  glm::quat at(float time) const;
};

/// One clip; events are sorted by time.
struct AnimationClip : Asset {
  float length = 1;
  bool loop = false;
  /// Units per second along the object's forward while the clip plays at speed 1.
  float rootMotionSpeed = 0;
  std::vector<AnimationEvent> events;
  std::vector<PoseTrack> pose;

  /// Reads a clip; every event operation must be registered by some component type and accept the
  /// constant. Throws LoadError naming the clip and the event.
  static std::shared_ptr<AnimationClip> parse(const Json& j, const std::string& name, LoadContext& ctx);
};

template <>
struct AssetLoader<AnimationClip> {
  static std::shared_ptr<AnimationClip> load(const std::filesystem::path& file, LoadContext& ctx);
};

/// Reading helpers shared by the animation data formats.
namespace animation_detail {
/// Fails unless `j` is an object whose members are all in `allowed`.
void requireMembers(const Json& j, std::initializer_list<const char*> allowed, LoadContext& ctx);

/// Reads an optional member through its codec, keeping `fallback` when it is absent.
template <class T>
T readMember(const Json& j, const char* key, T fallback, LoadContext& ctx) {
  if (!j.contains(key)) return fallback;
  LoadContext::Scope at(ctx, std::string("field ") + key);
  Codec<T>::read(j[key], fallback, ctx);
  return fallback;
}

/// Reads a member that must be present.
template <class T>
T requireMember(const Json& j, const char* key, LoadContext& ctx) {
  if (!j.contains(key)) ctx.fail(std::string("missing field '") + key + "'");
  return readMember<T>(j, key, T{}, ctx);
}
}  // namespace animation_detail

}  // namespace dw
