#pragma once
// Curves of keyframes with Hermite tangents, used as data for bobbing, popping and window animations.
// Scene data: {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}, ...],
//              "preWrapMode": "Clamp", "postWrapMode": "Loop"}

#include <vector>

#include "platform/core/Codec.h"

namespace dw {

/// One point of a curve; tangents are slopes (value per unit of time) on each side of the key.
struct Keyframe {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
  static void reflect(TypeBuilder& t) {
    t.field("time", &Keyframe::time)
        .field("value", &Keyframe::value)
        .field("inTangent", &Keyframe::inTangent)
        .field("outTangent", &Keyframe::outTangent);
  }
};

/// What a curve answers outside its first and last key.
enum class WrapMode { Clamp, Loop, PingPong };
DW_ENUM_NAMES(WrapMode, "Clamp", "Loop", "PingPong")

/// A function of time through keyframes: cubic Hermite between neighbours, wrapped outside them.
class AnimationCurve {
public:
  AnimationCurve() = default;
  /// Keys may come in any order; they are kept sorted by time.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  /// A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve linear(float t0, float v0, float t1, float v1);
  /// From (t0, v0) to (t1, v1) with flat ends.
  static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);

  /// 0 for an empty curve; the key's value for a single key.
  float evaluate(float time) const;
  const std::vector<Keyframe>& keys() const { return keys_; }
  void setKeys(std::vector<Keyframe> keys);

  WrapMode preWrapMode = WrapMode::Clamp;
  WrapMode postWrapMode = WrapMode::Clamp;

private:
  std::vector<Keyframe> keys_;
};

template <>
struct Codec<AnimationCurve> {
  static void read(const Json& j, AnimationCurve& curve, LoadContext& ctx);
  static Json write(const AnimationCurve& curve);
};

}  // namespace dw
