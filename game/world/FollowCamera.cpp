/*
 * Moves the camera a share of the way to its goal each frame and runs timed tours by changing what
 * that goal is. Tours never move the camera themselves: they write followTransform and offset, and
 * lateUpdate() does the gliding. Both tour kinds pass their list to visit(), then restore the
 * player and the normal offset. Since all of them share these two fields, a new tour stops the old
 * one first.
 */
#include "game/world/FollowCamera.h"

#include <algorithm>

#include "game/production/Building.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"

namespace dw {

namespace {
constexpr double kTourLeadSeconds = 1.5;
constexpr double kTwoPartLeadSeconds = 1.0;
constexpr double kFirstObjectSeconds = 1.5;
constexpr double kTargetSeconds = 2.0;

/// A building site is shown through its delivery zone; anything else as it is.
GameObject* shownPart(GameObject* target) {
  if (!target) return nullptr;
  if (auto* building = target->getComponent<Building>(); building && building->interactionArea)
    return building->interactionArea.get();
  return target;
}
}  // namespace

Ref<FollowCamera> FollowCamera::instance;

void FollowCamera::awake() {
  if (!instance) instance = this;
  // Taken before any tour can change followTransform; start() searches by tag only when this
  // leaves the player unset.
  if (!player) player = followTransform;
}

void FollowCamera::start() {
  if (!player) player = engine().findWithTag("Player");
  if (!followTransform) followTransform = player;
}

void FollowCamera::lateUpdate() {
  // A followed object that has been destroyed also reads null, so the camera falls back to the
  // player and glides again from the next frame.
  if (!followTransform) {
    followTransform = player;
    return;
  }
  const glm::vec3 position = transform().position();
  const glm::vec3 goal = followTransform->transform().position() + offset;
  // At speed 3 a frame of 0.02 s gives a share of 0.06, so 10 units of distance become 9.4. The
  // upper clamp makes a frame longer than a third of a second land on the goal instead of
  // overshooting it.
  const float share = std::clamp(float(time().deltaTime()) * followSpeed, 0.0f, 1.0f);
  transform().setPosition(position + (goal - position) * share);
}

void FollowCamera::ShowPOI(const std::vector<Ref<GameObject>>& targets) {
  if (!targets.empty() && instance) instance->ShowPOIClass(targets);
}

void FollowCamera::ShowPOI(GameObject* _firstObject, const std::vector<Ref<GameObject>>& targets) {
  if (instance) instance->ShowPOIClass(_firstObject, targets);
}

void FollowCamera::ShowPOIClass(const std::vector<Ref<GameObject>>& targets) {
  if (targets.empty()) {
    followPlayer();
    return;
  }
  // A tour left running would keep writing its own targets and offsets over those of the new one.
  stopAllRoutines();
  startRoutine(tour(targets));
}

void FollowCamera::ShowPOIClass(GameObject* _firstObject, const std::vector<Ref<GameObject>>& targets) {
  stopAllRoutines();
  startRoutine(twoPartTour(_firstObject, targets));
}

void FollowCamera::ShowPOIClassSingle(GameObject* target) { followTransform = target; }

void FollowCamera::FromToOffset(glm::vec3 _from, glm::vec3 _to, float _duration) {
  // A newer glide replaces an older one, so a shorter later glide is not overwritten by the rest of
  // the earlier one.
  tween::kill(this);
  offset = _from;
  tween::to(this, &FollowCamera::offset, _to, _duration);
}

// The list is taken by value because the routine outlives the call that started it. Three targets
// take 1.5 + 3 * 2 = 7.5 s before the camera turns back.
Routine FollowCamera::tour(std::vector<Ref<GameObject>> targets) {
  co_await waitSeconds(kTourLeadSeconds);
  offset = kPOIOffset;
  co_await visit(std::move(targets));
  followPlayer();
  offset = kNormalOffset;
}

Routine FollowCamera::twoPartTour(Ref<GameObject> first, std::vector<Ref<GameObject>> targets) {
  co_await waitSeconds(kTwoPartLeadSeconds);
  // Followed as it is, without the switch to a delivery zone that visit() makes for buildings.
  followTransform = first;
  offset = kPOIOffset;
  co_await waitSeconds(kFirstObjectSeconds);
  offset = kPOIOffset;
  co_await visit(std::move(targets));
  followPlayer();
  offset = kNormalOffset;
}

Routine FollowCamera::visit(std::vector<Ref<GameObject>> targets) {
  for (const Ref<GameObject>& target : targets) {
    // A target destroyed meanwhile gives null, which lateUpdate() replaces with the player for
    // that target's 2 s.
    followTransform = shownPart(target.get());
    co_await waitSeconds(kTargetSeconds);
  }
}

void FollowCamera::followPlayer() { followTransform = player; }

void FollowCamera::reflect(TypeBuilder& t) {
  t.field("player", &FollowCamera::player)
      .field("followTransform", &FollowCamera::followTransform)
      .field("offset", &FollowCamera::offset)
      .field("followSpeed", &FollowCamera::followSpeed)
      .op("ShowPOIClassSingle", &FollowCamera::ShowPOIClassSingle);
}

DW_REGISTER_COMPONENT(FollowCamera);

}  // namespace dw
