/*
 * Evaluates keyframe curves and converts them from and to JSON. Keys pass through setKeys, which
 * sorts them, and evaluate relies on that order for its binary search. A time outside the keys is
 * first folded back by the wrap mode of the side it left, then the two neighbouring keys are
 * blended with a cubic Hermite polynomial.
 */
#include "platform/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace dw {

namespace {
/// Folds a time outside [start, end] back into it.
float wrapTime(float t, float start, float end, WrapMode mode) {
  // evaluate returns early when the last key is not later than the first, so the range is above 0
  // in the fmod calls below.
  const float range = end - start;
  switch (mode) {
    case WrapMode::Clamp: return std::clamp(t, start, end);
    case WrapMode::Loop: {
      // fmod keeps the sign of its first operand, so negative remainders are shifted up. On a
      // curve from 0 to 2, time 5 becomes 1 and -0.5 becomes 1.5.
      float u = std::fmod(t - start, range);
      if (u < 0) u += range;
      return start + u;
    }
    case WrapMode::PingPong: {
      // A full cycle is there and back, twice the range, and its second half is mirrored. On a
      // curve from 0 to 2, time 3 becomes 1.
      float u = std::fmod(t - start, 2 * range);
      if (u < 0) u += 2 * range;
      return start + (u > range ? 2 * range - u : u);
    }
  }
  return std::clamp(t, start, end);
}
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { setKeys(std::move(keys)); }

void AnimationCurve::setKeys(std::vector<Keyframe> keys) {
  keys_ = std::move(keys);
  // Stable, so keys sharing a time keep their given order, which decides the values on the two
  // sides of a step.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  // Two keys at one time get slope 0 instead of a division by zero.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

float AnimationCurve::evaluate(float time) const {
  if (keys_.empty()) return 0;
  const Keyframe& first = keys_.front();
  const Keyframe& last = keys_.back();
  if (keys_.size() == 1 || last.time <= first.time) return first.value;
  if (time < first.time) time = wrapTime(time, first.time, last.time, preWrapMode);
  if (time > last.time) time = wrapTime(time, first.time, last.time, postWrapMode);

  // The segment [k0, k1] holding the time; keys sharing a time make a step.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  // Reached when the time equals the last key's, which includes clamping past the end.
  if (next == keys_.end()) return last.value;
  const Keyframe& k1 = *next;
  const Keyframe& k0 = *(next - 1);
  // Above 0, because upper_bound found a key strictly later than the time while k0 is not later.
  const float span = k1.time - k0.time;
  const float s = (time - k0.time) / span;
  const float s2 = s * s, s3 = s2 * s;
  // Tangents are slopes per unit of time, so they are scaled by the span. For linear(0, 0, 2, 4)
  // at time 1, s is 0.5 and the terms 0 + 0.5 + 2 - 0.5 give 2.
  return (2 * s3 - 3 * s2 + 1) * k0.value + (s3 - 2 * s2 + s) * span * k0.outTangent +
         (-2 * s3 + 3 * s2) * k1.value + (s3 - s2) * span * k1.inTangent;
}

void Codec<AnimationCurve>::read(const Json& j, AnimationCurve& curve, LoadContext& ctx) {
  if (!j.is_object()) failExpected(ctx, "a curve object", j);
  // Starting from a fresh curve gives absent fields their defaults rather than values left from
  // before.
  curve = AnimationCurve();
  std::vector<Keyframe> keys;
  for (auto& [key, value] : j.items()) {
    LoadContext::Scope at(ctx, "field " + key);
    if (key == "keys") Codec<std::vector<Keyframe>>::read(value, keys, ctx);
    else if (key == "preWrapMode") Codec<WrapMode>::read(value, curve.preWrapMode, ctx);
    else if (key == "postWrapMode") Codec<WrapMode>::read(value, curve.postWrapMode, ctx);
    else ctx.fail("unknown field");
  }
  curve.setKeys(std::move(keys));
}

Json Codec<AnimationCurve>::write(const AnimationCurve& curve) {
  return Json{{"keys", Codec<std::vector<Keyframe>>::write(curve.keys())},
              {"preWrapMode", Codec<WrapMode>::write(curve.preWrapMode)},
              {"postWrapMode", Codec<WrapMode>::write(curve.postWrapMode)}};
}

}  // namespace dw
