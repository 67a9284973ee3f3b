#pragma once
// A tween of one value read and written through a getter and a setter.

#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Color.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenState.h"

namespace dw {

/// How each tweenable type blends and offsets. A `Path` is worked out once from the start and end
/// values (when a tween starts), so each step only evaluates it.
template <class T>
struct TweenValue {
  static_assert(sizeof(T) == 0, "tweens animate float, glm::vec2, glm::vec3, glm::quat or dw::Color");
};

template <class T>
requires std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3>
struct TweenValue<T> {
  struct Path {
    T from, to;
  };
  static Path path(const T& a, const T& b) { return {a, b}; }
  static T at(const Path& p, float t) { return p.from * (1 - t) + p.to * t; }
  static T offset(const T& a, const T& delta) { return a + delta; }
};

template <>
struct TweenValue<glm::quat> {
  /// The short way round from `from` to `to`: along the great circle through `from` and `across`, the unit
  /// rotation a right angle on from `from` towards `to`, so a step costs one sine and cosine pair.
  struct Path {
    glm::quat from, to;
    glm::quat across{0, 0, 0, 0};
    float angle = 0;  // 0: too close to need the sphere, blended straight
  };
  static Path path(const glm::quat& a, const glm::quat& b) {
    Path p{a, b};
    float cosAngle = glm::dot(a, b);
    if (cosAngle < 0) {
      p.to = -b;
      cosAngle = -cosAngle;
    }
    if (cosAngle <= 1 - glm::epsilon<float>()) {
      p.angle = std::acos(cosAngle);
      p.across = (p.to - cosAngle * p.from) * (1 / std::sin(p.angle));
    }
    return p;
  }
  static glm::quat at(const Path& p, float t) {
    if (p.angle == 0) return p.from * (1 - t) + p.to * t;
    const float s = std::sin(t * p.angle), c = std::cos(t * p.angle);
    return c * p.from + s * p.across;
  }
  static glm::quat offset(const glm::quat& a, const glm::quat& delta) { return a * delta; }
};

template <>
struct TweenValue<Color> {
  struct Path {
    Color from, to;
  };
  static Path path(const Color& a, const Color& b) { return {a, b}; }
  static Color at(const Path& p, float t) {
    const float s = 1 - t;
    return {p.from.r * s + p.to.r * t, p.from.g * s + p.to.g * t, p.from.b * s + p.to.b * t,
            p.from.a * s + p.to.a * t};
  }
  static Color offset(const Color& a, const Color& d) { return {a.r + d.r, a.g + d.g, a.b + d.b, a.a + d.a}; }
};

/// Reads and writes a tweened value through a getter and a setter.
template <class T>
struct FunctionAccess {
  std::function<T()> get;
  std::function<void(const T&)> set;
};

/// Tweens a value from its start (read when the delay has passed, or set with from) to an end value.
/// `Access` has `get()` and `set(value)`; a cheaper one than functions suits tweens that run by the
/// thousand (transforms).
template <class T, class Access = FunctionAccess<T>>
class ValueTween : public TweenState {
public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  ValueTween(Getter get, Setter set, const T& end, float duration)
    requires std::is_same_v<Access, FunctionAccess<T>>
      : ValueTween(Access{std::move(get), std::move(set)}, end, duration) {}
  ValueTween(Access access, const T& end, float duration)
      : access_(std::move(access)), end_(end) {
    setLoopDuration(duration);
  }

  bool assignFrom(const std::any& value) override {
    if constexpr (std::is_same_v<T, glm::quat>) {  // blends along the sphere need unit ends
      if (auto* q = std::any_cast<glm::quat>(&value)) return useFrom(glm::normalize(*q));
    }
    if (auto* v = std::any_cast<T>(&value)) return useFrom(*v);
    if constexpr (std::is_same_v<T, float>) {
      if (auto* d = std::any_cast<double>(&value)) return useFrom(float(*d));
      if (auto* i = std::any_cast<int>(&value)) return useFrom(float(*i));
    }
    if constexpr (std::is_same_v<T, glm::quat>) {  // rotations are given as Euler degrees
      if (auto* e = std::any_cast<glm::vec3>(&value)) return useFrom(eulerToQuat(*e));
    }
    return false;
  }
  bool setRelative(bool relative) override {
    relative_ = relative;
    return true;
  }

protected:
  void begin() override {
    if (!hasFrom_) from_ = access_.get();
    to_ = relative_ ? TweenValue<T>::offset(from_, end_) : end_;
    path_ = TweenValue<T>::path(from_, to_);
  }
  // Exact at the ends.
  void render(float t) override { access_.set(t == 0 ? from_ : t == 1 ? to_ : TweenValue<T>::at(path_, t)); }

private:
  bool useFrom(const T& v) {
    from_ = v;
    hasFrom_ = true;
    return true;
  }

  // What each step reads first, then what only the start and the ends do.
  Access access_;
  typename TweenValue<T>::Path path_{};
  bool hasFrom_ = false;
  bool relative_ = false;
  T end_, from_{}, to_{};
};

}  // namespace dw
