#pragma once
// The main camera's follower: glides after a followed object plus an offset, never rotating, and
// shows places of interest in short tours.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Moves the main camera towards `followTransform` + `offset` each frame; tours point it at places.
class FollowCamera : public Component {
public:
  /// Offset of normal play.
  static constexpr glm::vec3 kNormalOffset{0.0f, 10.0f, 9.0f};
  /// Offset while a tour shows a place of interest.
  static constexpr glm::vec3 kPOIOffset{0.0f, 8.0f, 6.5f};
  /// The default smoothing rate of the glide.
  static constexpr float kDefaultFollowSpeed = 3.0f;

  /// The first follower created; reads null once it is gone.
  static Ref<FollowCamera> instance;

  /// The character: the home target every tour returns to.
  Ref<GameObject> player;
  /// What the camera follows now.
  Ref<GameObject> followTransform;
  /// Camera position relative to the followed object.
  glm::vec3 offset{kNormalOffset};
  /// Smoothing rate of the glide: the share of the remaining distance closed per second, roughly.
  float followSpeed = kDefaultFollowSpeed;

  /// On first activation: registers as the instance and takes the character from `followTransform`.
  void awake() override;
  /// Finds the character by its "Player" tag when the scene data named no target.
  void start() override;
  /// After all frame updates: the glide.
  void lateUpdate() override;

  /// Starts a tour of `targets` on the instance; an empty list does nothing.
  static void ShowPOI(const std::vector<Ref<GameObject>>& targets);
  /// Starts a tour on the instance that shows `_firstObject` first, then `targets`.
  static void ShowPOI(GameObject* _firstObject, const std::vector<Ref<GameObject>>& targets);

  /// Cuts any running tour short and tours `targets`; an empty list sends the camera back to the character.
  void ShowPOIClass(const std::vector<Ref<GameObject>>& targets);
  /// Cuts any running tour short and tours `_firstObject`, then `targets`.
  void ShowPOIClass(GameObject* _firstObject, const std::vector<Ref<GameObject>>& targets);
  /// Follows `target` from now on.
  void ShowPOIClassSingle(GameObject* target);
  /// Sets `offset` to `_from` and tweens each axis to `_to` over `_duration` seconds.
  void FromToOffset(glm::vec3 _from, glm::vec3 _to, float _duration);

  static void reflect(TypeBuilder& t);

private:
  Routine tour(std::vector<Ref<GameObject>> targets);
  Routine twoPartTour(Ref<GameObject> first, std::vector<Ref<GameObject>> targets);
  /// Shows each target in turn, 2 s each.
  Routine visit(std::vector<Ref<GameObject>> targets);
  void followPlayer();
};

}  // namespace dw
