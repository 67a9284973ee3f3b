#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <vector>

namespace dw {

namespace {

/// A value of a transform that tweens read and write.
template <class T>
struct Channel {
  // Plain function pointers, which the capture-free lambdas below convert to; they are cheap to
  // copy into each tween's closures.
  T (*get)(const Transform&);
  void (*set)(Transform&, const T&);
};

const Channel<glm::vec3> kPosition{[](const Transform& t) { return t.position(); },
                                   [](Transform& t, const glm::vec3& v) { t.setPosition(v); }};
const Channel<glm::vec3> kLocalPosition{[](const Transform& t) { return t.localPosition(); },
                                        [](Transform& t, const glm::vec3& v) { t.setLocalPosition(v); }};
const Channel<glm::vec3> kLocalScale{[](const Transform& t) { return t.localScale(); },
                                     [](Transform& t, const glm::vec3& v) { t.setLocalScale(v); }};
const Channel<glm::quat> kRotation{[](const Transform& t) { return t.rotation(); },
                                   [](Transform& t, const glm::quat& q) { t.setRotation(q); }};
/// Written with unit rotations only (blends along the sphere, normalized offsets).
const Channel<glm::quat> kLocalRotation{[](const Transform& t) { return t.localRotation(); },
                                        [](Transform& t, const glm::quat& q) { t.setUnitLocalRotation(q); }};
const Channel<glm::vec3> kEulerAngles{[](const Transform& t) { return t.eulerAngles(); },
                                      [](Transform& t, const glm::vec3& v) { t.setEulerAngles(v); }};
const Channel<glm::vec3> kLocalEulerAngles{[](const Transform& t) { return t.localEulerAngles(); },
                                           [](Transform& t, const glm::vec3& v) { t.setLocalEulerAngles(v); }};

/// A channel of one transform, read and written without going through std::function.
template <class T>
struct ChannelAccess {
  Transform* transform;
  const Channel<T>* channel;
  T get() const { return channel->get(*transform); }
  void set(const T& value) const { channel->set(*transform, value); }
};

/// Swings through precomputed offsets from the start value and lands on it again (punch, shake).
/// `T` is glm::vec3 (offsets add) or glm::quat (offsets are Euler degrees turned about local axes).
template <class T>
class OffsetTween : public TweenState {
public:
  OffsetTween(ChannelAccess<T> access, const std::vector<glm::vec3>& points, float duration)
      : access_(access) {
    setLoopDuration(duration);
    ease = Ease::Linear;  // the swings carry their own shape
    for (const glm::vec3& p : points) {
      if constexpr (std::is_same_v<T, glm::quat>) {
        // Turned once here rather than every frame; neighbours on the same side of the sphere
        // so the blend between them takes the short way.
        glm::quat q = eulerToQuat(p);
        if (!points_.empty() && glm::dot(points_.back(), q) < 0) q = -q;
        points_.push_back(q);
      } else {
        points_.push_back(p);
      }
    }
  }

protected:
  void begin() override {
    origin_ = access_.get();
    // Turned from the start once here, so each step only blends two neighbours: for a unit start,
    // start · blend(a, b) and blend(start · a, start · b) are the same rotation.
    if constexpr (std::is_same_v<T, glm::quat>)
      for (glm::quat& q : points_) q = origin_ * q;
  }
  void render(float t) override {
    if (t <= 0 || t >= 1) {
      access_.set(origin_);
      return;
    }
    const size_t segments = points_.size() - 1;
    const float along = t * float(segments);
    const size_t i = std::min(size_t(along), segments - 1);
    const float f = along - float(i);
    if constexpr (std::is_same_v<T, glm::quat>)
      access_.set(glm::normalize(points_[i] * (1 - f) + points_[i + 1] * f));
    else access_.set(origin_ + points_[i] * (1 - f) + points_[i + 1] * f);
  }

private:
  ChannelAccess<T> access_;
  std::vector<T> points_;  // first and last are no offset; rotations are turned from the start once it is read
  T origin_{};
};

// Fractions are cut off: 10 a second for 0.5 s gives 5, while 0.1 s gives 1 and is raised to 2. At
// least 2 leaves one point between the two zeros and keeps the n - 1 in the fades above zero.
int swingCount(float duration, int vibrato) { return std::max(2, int(float(vibrato) * duration)); }

// Odd points go towards `punch` and even ones to the opposite side, scaled by `elasticity`, while
// the fade falls evenly. With n = 5 and elasticity 0.5 the factors are 0, 1, -0.375, 0.5, -0.125,
// 0.
std::vector<glm::vec3> punchPoints(const glm::vec3& punch, float duration, int vibrato, float elasticity) {
  const int n = swingCount(duration, vibrato);
  // At 0 the even points lie on the start value, so the swing never passes it; above 1 a swing
  // back could exceed the punch.
  elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  std::vector<glm::vec3> points{glm::vec3(0)};
  for (int i = 1; i < n; ++i) {
    const float fade = float(n - i) / float(n - 1);
    points.push_back(punch * fade * (i % 2 == 1 ? 1.0f : -elasticity));
  }
  points.emplace_back(0);
  return points;
}

// An even z together with an even angle spreads directions evenly over the sphere, without
// crowding at the poles. The max() keeps a tiny negative from rounding out of the square root.
glm::vec3 randomDirection(Random& random) {
  const float z = random.range(-1.0f, 1.0f);
  const float angle = random.range(0.0f, 2 * std::numbers::pi_v<float>);
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

std::vector<glm::vec3> shakePoints(const glm::vec3& strength, float duration, int vibrato, float randomness,
                                   bool fadeOut, Random& random) {
  const int n = swingCount(duration, vibrato);
  // Directions live only on the axes that shake, so a one-axis shake swings its full strength.
  const glm::vec3 mask(strength.x != 0, strength.y != 0, strength.z != 0);
  // Drops the axes that do not shake and stretches the rest back to length 1. When almost nothing
  // is left, `fallback` is used rather than dividing by nearly zero; with a strength of zero on
  // all axes, every point therefore stays zero.
  auto onShakingAxes = [&](glm::vec3 v, const glm::vec3& fallback) {
    v *= mask;
    const float length = glm::length(v);
    return length > 1e-4f ? v / length : fallback;
  };
  std::vector<glm::vec3> points{glm::vec3(0)};
  glm::vec3 direction = onShakingAxes(randomDirection(random), glm::vec3(0));
  for (int i = 1; i < n; ++i) {
    if (i > 1) {  // roughly back the way it came, turned by up to `randomness`
      const glm::vec3 back = -direction;
      // The cross product is perpendicular to `back`, so turning about it by `angle` leads away
      // from `back` by exactly that angle.
      glm::vec3 axis = glm::cross(back, randomDirection(random));
      // A random direction nearly parallel to `back` gives no usable axis, so the components of
      // `back` shifted by one place stand in: (1, 0, 0) becomes (0, 0, 1).
      if (glm::length(axis) < 1e-4f) axis = glm::vec3(back.y, back.z, back.x);
      const float angle = glm::radians(random.range(-randomness, randomness));
      // On an x-only shake, a `back` of (-1, 0, 0) turned by 60 degrees keeps x = -0.5, which is
      // stretched to -1 again: the shake just changes sides at full strength.
      if (glm::length(axis) > 1e-4f)
        direction = onShakingAxes(glm::angleAxis(angle, glm::normalize(axis)) * back, back);
    }
    // With n = 5 the fading factors are 1, 0.75, 0.5 and 0.25, before the closing zero.
    const float fade = fadeOut ? float(n - i) / float(n - 1) : 1.0f;
    points.push_back(direction * strength * fade);
  }
  points.emplace_back(0);
  return points;
}

template <class T>
Tween toChannel(Transform& t, const Channel<T>& c, const T& end, float duration) {
  auto state = std::make_shared<ValueTween<T, ChannelAccess<T>>>(ChannelAccess<T>{&t, &c}, end, duration);
  state->setTarget(&t.gameObject());
  return tween::runner().add(std::move(state));
}

/// One component of a vector channel, leaving the others free for other tweens.
Tween toChannelAxis(Transform& t, const Channel<glm::vec3>& c, Axis axis, float end, float duration) {
  // Relies on Axis listing X, Y, Z in the order of the vector's components 0, 1, 2.
  const int i = int(axis);
  return tween::to<float>(
      &t.gameObject(), [tr = &t, c, i] { return c.get(*tr)[i]; },
      [tr = &t, c, i](const float& v) {
        // The vector is read afresh on each write, so changes that other tweens made to the other
        // two components since the last step are kept.
        glm::vec3 p = c.get(*tr);
        p[i] = v;
        c.set(*tr, p);
      },
      end, duration);
}

template <class T>
Tween offsetChannel(Transform& t, const Channel<T>& c, const std::vector<glm::vec3>& points, float duration) {
  auto state = std::make_shared<OffsetTween<T>>(ChannelAccess<T>{&t, &c}, points, duration);
  state->setTarget(&t.gameObject());
  return tween::runner().add(std::move(state));
}

}  // namespace

namespace tween {

// Tweens join the engine that is current at the time of the call, so one must exist before any
// function of this facade is used.
TweenRunner& runner() {
  Engine* engine = Engine::current();
  assert(engine && "tweens need an engine");
  return engine->service<TweenRunner>();
}

Tween move(Transform& t, const glm::vec3& end, float duration) { return toChannel(t, kPosition, end, duration); }

Tween moveLocal(Transform& t, const glm::vec3& end, float duration) {
  return toChannel(t, kLocalPosition, end, duration);
}

Tween moveAxis(Transform& t, Axis axis, float end, float duration) {
  return toChannelAxis(t, kPosition, axis, end, duration);
}

Tween moveLocalAxis(Transform& t, Axis axis, float end, float duration) {
  return toChannelAxis(t, kLocalPosition, axis, end, duration);
}

Tween scale(Transform& t, const glm::vec3& end, float duration) { return toChannel(t, kLocalScale, end, duration); }

Tween scale(Transform& t, float end, float duration) { return scale(t, glm::vec3(end), duration); }

Tween rotate(Transform& t, const glm::vec3& euler, float duration, RotateMode mode) {
  // The Euler channel blends the three angles as plain numbers and so passes through full turns. A
  // quaternion holds only the final pose, in which y = 720 equals y = 0.
  if (mode == RotateMode::LongWay) return toChannel(t, kEulerAngles, euler, duration);
  return toChannel(t, kRotation, eulerToQuat(euler), duration);
}

Tween rotateLocal(Transform& t, const glm::vec3& euler, float duration, RotateMode mode) {
  if (mode == RotateMode::LongWay) return toChannel(t, kLocalEulerAngles, euler, duration);
  return toChannel(t, kLocalRotation, eulerToQuat(euler), duration);
}

Tween punchPosition(Transform& t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
  return offsetChannel(t, kLocalPosition, punchPoints(punch, duration, vibrato, elasticity), duration);
}

// The same points as for a position, but OffsetTween<glm::quat> reads them as Euler degrees.
Tween punchRotation(Transform& t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
  return offsetChannel(t, kLocalRotation, punchPoints(punch, duration, vibrato, elasticity), duration);
}

Tween punchScale(Transform& t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
  return offsetChannel(t, kLocalScale, punchPoints(punch, duration, vibrato, elasticity), duration);
}

// The random draws happen in this call, not when the tween starts, so a delay does not affect them
// and every loop replays the same shake.
Tween shakePosition(Transform& t, float duration, const glm::vec3& strength, int vibrato, float randomness,
                    bool fadeOut) {
  return offsetChannel(t, kLocalPosition,
                       shakePoints(strength, duration, vibrato, randomness, fadeOut, runner().engine().random()),
                       duration);
}

Tween shakeRotation(Transform& t, float duration, const glm::vec3& strength, int vibrato, float randomness,
                    bool fadeOut) {
  return offsetChannel(t, kLocalRotation,
                       shakePoints(strength, duration, vibrato, randomness, fadeOut, runner().engine().random()),
                       duration);
}

Tween shakeScale(Transform& t, float duration, const glm::vec3& strength, int vibrato, float randomness,
                 bool fadeOut) {
  return offsetChannel(t, kLocalScale,
                       shakePoints(strength, duration, vibrato, randomness, fadeOut, runner().engine().random()),
                       duration);
}

Sequence sequence() { return runner().addSequence(); }

int kill(const Object* target, bool complete) { return runner().kill(target, complete); }
// Looks up the object, not the transform, so it also stops tweens of other values that have this
// object as their target.
int kill(const Transform& transform, bool complete) {
  return runner().kill(&transform.gameObject(), complete);
}
int kill(const std::string& id, bool complete) { return runner().kill(id, complete); }
bool isTweening(const Object* target) { return runner().isTweening(target); }
bool isTweening(const Transform& transform) { return runner().isTweening(&transform.gameObject()); }
bool isTweening(const std::string& id) { return runner().isTweening(id); }

}  // namespace tween

}  // namespace dw
