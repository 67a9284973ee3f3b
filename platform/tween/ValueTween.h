#pragma once
// A tween of one value read and written through a getter and a setter.

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Color.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenState.h"

namespace dw {

/// How each tweenable type blends and offsets. Blends are exact at t = 0 and t = 1.
template <class T>
struct TweenValue {
  static_assert(sizeof(T) == 0, "tweens animate float, glm::vec2, glm::vec3, glm::quat or dw::Color");
};

template <class T>
requires std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3>
struct TweenValue<T> {
  static T blend(const T& a, const T& b, float t) { return a * (1 - t) + b * t; }
  static T offset(const T& a, const T& delta) { return a + delta; }
};

template <>
struct TweenValue<glm::quat> {
  static glm::quat blend(const glm::quat& a, const glm::quat& b, float t) { return glm::slerp(a, b, t); }
  static glm::quat offset(const glm::quat& a, const glm::quat& delta) { return a * delta; }
};

template <>
struct TweenValue<Color> {
  static Color blend(const Color& a, const Color& b, float t) {
    const float s = 1 - t;
    return {a.r * s + b.r * t, a.g * s + b.g * t, a.b * s + b.b * t, a.a * s + b.a * t};
  }
  static Color offset(const Color& a, const Color& d) { return {a.r + d.r, a.g + d.g, a.b + d.b, a.a + d.a}; }
};

/// Tweens a value from its start (read when the delay has passed, or set with from) to an end value.
template <class T>
class ValueTween : public TweenState {
public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  ValueTween(Getter get, Setter set, const T& end, float duration)
      : get_(std::move(get)), set_(std::move(set)), end_(end), duration_(duration) {}

  bool assignFrom(const std::any& value) override {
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
  double loopDuration() const override { return duration_; }
  void begin() override {
    if (!hasFrom_) from_ = get_();
    to_ = relative_ ? TweenValue<T>::offset(from_, end_) : end_;
  }
  void render(float t) override { set_(t == 0 ? from_ : t == 1 ? to_ : TweenValue<T>::blend(from_, to_, t)); }

private:
  bool useFrom(const T& v) {
    from_ = v;
    hasFrom_ = true;
    return true;
  }

  Getter get_;
  Setter set_;
  T end_, from_{}, to_{};
  float duration_;
  bool hasFrom_ = false;
  bool relative_ = false;
};

}  // namespace dw
