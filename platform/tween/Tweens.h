#pragma once
// The tween facade game code calls, on the current engine's runner:
//   tween::move(transform, {0, 2, 0}, 0.5f).setEase(Ease::OutBack).setId("panel").onComplete(...);
//   tween::to(image, [image] { return image->fill; }, [image](float f) { image->fill = f; }, 1.0f, 0.3f);
//   tween::kill(transform);   tween::isTweening("fishnet1");
// Transform tweens target the transform's object, so killing by the transform or by its object
// stops them. Punches and shakes work on the local values and end exactly where they started.

#include <functional>
#include <string>
#include <type_traits>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"
#include "platform/tween/ValueTween.h"

namespace dw {

/// How a rotation tween reaches its Euler angles: the shortest way, or by turning each angle
/// through every degree between, so (0, 720, 0) spins twice.
enum class RotateMode { Shortest, LongWay };

/// One axis of a vector.
enum class Axis { X, Y, Z };

}  // namespace dw

namespace dw::tween {

/// The runner of the current engine.
TweenRunner& runner();

/// Tweens any value through a getter and a setter; `target` (may be null) is what kills and
/// destruction stop it by.
template <class T>
Tween to(const Object* target, std::type_identity_t<std::function<T()>> get,
         std::type_identity_t<std::function<void(const T&)>> set, const T& end, float duration) {
  auto state = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, duration);
  state->setTarget(target);
  return runner().add(std::move(state));
}

/// Tweens a field of `target`.
template <class C, class T>
requires std::is_base_of_v<Object, C> Tween to(C* target, T C::*field, const std::type_identity_t<T>& end,
                                               float duration) {
  return to<T>(
      target, [target, field] { return target->*field; }, [target, field](const T& v) { target->*field = v; },
      end, duration);
}

Tween move(Transform& transform, const glm::vec3& end, float duration);
Tween moveLocal(Transform& transform, const glm::vec3& end, float duration);
/// Moves along one world axis only, leaving the others free for other tweens.
Tween moveAxis(Transform& transform, Axis axis, float end, float duration);
Tween moveLocalAxis(Transform& transform, Axis axis, float end, float duration);
Tween scale(Transform& transform, const glm::vec3& end, float duration);
Tween scale(Transform& transform, float end, float duration);
/// Rotates to world Euler angles (degrees).
Tween rotate(Transform& transform, const glm::vec3& euler, float duration,
             RotateMode mode = RotateMode::Shortest);
Tween rotateLocal(Transform& transform, const glm::vec3& euler, float duration,
                  RotateMode mode = RotateMode::Shortest);

/// Pushes towards `punch` and springs back, `vibrato` swings a second, each past the start by
/// `elasticity` (0 to 1) of the swing before.
Tween punchPosition(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                    float elasticity = 1);
/// `punch` in Euler degrees.
Tween punchRotation(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                    float elasticity = 1);
Tween punchScale(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                 float elasticity = 1);
/// Jumps about within `strength` per axis, `vibrato` times a second, each jump turning up to
/// `randomness` degrees away from straight back; with `fadeOut` the jumps shrink to nothing.
/// Draws from the engine's random source.
Tween shakePosition(Transform& transform, float duration, const glm::vec3& strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
/// `strength` in Euler degrees.
Tween shakeRotation(Transform& transform, float duration, const glm::vec3& strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween shakeScale(Transform& transform, float duration, const glm::vec3& strength, int vibrato = 10,
                 float randomness = 90, bool fadeOut = true);

/// An empty sequence to append to.
Sequence sequence();

/// Stops the tweens of a target or id; with `complete` each first jumps to its end and runs onComplete.
int kill(const Object* target, bool complete = false);
int kill(const Transform& transform, bool complete = false);
int kill(const std::string& id, bool complete = false);
bool isTweening(const Object* target);
bool isTweening(const Transform& transform);
bool isTweening(const std::string& id);

}  // namespace dw::tween
