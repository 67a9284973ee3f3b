#include "app/autopilot/Steering.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace dw {

namespace {

// The island's layers that never block a walk: the sea, the player, volumes, the land itself, the
// lake, pickups and enemies (they move, and are walked up to anyway).
constexpr LayerMask kWalkThrough = (1u << 4) | (1u << 8) | (1u << 9) | (1u << 11) | (1u << 13) | (1u << 16) | (1u << 18);
constexpr LayerMask kObstacles = ~kWalkThrough;
constexpr float kProbeHeight = 0.7f;
constexpr float kProbeRadius = 0.35f;
constexpr float kLookAhead = 2.0f;
/// Seconds between headway checks, and the least distance covered in one.
constexpr double kCheckEvery = 0.8;
constexpr float kLeastHeadway = 0.35f;
constexpr double kDetourSeconds = 1.2;
/// Close enough to count as there when the goal itself stops the walk.
constexpr float kPressedAgainst = 2.5f;

glm::vec2 rotate(const glm::vec2& d, float degrees) {
  const float r = glm::radians(degrees), c = std::cos(r), s = std::sin(r);
  return {d.x * c - d.y * s, d.x * s + d.y * c};
}

bool within(const GameObject* object, const GameObject* root) {
  for (; object; object = object->parent())
    if (object == root) return true;
  return false;
}

}  // namespace

void Steering::reset() {
  checkAt_ = -1;
  stalls_ = 0;
  detourUntil_ = -1;
}

bool Steering::clear(const glm::vec3& from, const glm::vec2& d, float distance, const GameObject* goal) const {
  const auto hit = engine_.service<PhysicsWorld>().sphereCast(from + glm::vec3(0, kProbeHeight, 0), kProbeRadius,
                                                            {d.x, 0, d.y}, distance, kObstacles, false);
  return !hit || (goal && hit->collider && within(&hit->collider->gameObject(), goal));
}

glm::vec2 Steering::toward(const glm::vec3& from, const glm::vec3& to, float radius, const GameObject* goal,
                           double now) {
  if (glm::distance(to, goal_) > 0.5f) {
    goal_ = to;
    reset();
  }
  const glm::vec2 offset(to.x - from.x, to.z - from.z);
  const float distance = glm::length(offset);
  arrived_ = distance <= radius;
  if (arrived_) {
    reset();
    return glm::vec2(0.0f);
  }
  const glm::vec2 straight = offset / distance;

  if (checkAt_ < 0) {
    checkAt_ = now;
    checkFrom_ = from;
  } else if (now - checkAt_ >= kCheckEvery) {
    const bool stalled = glm::distance(glm::vec2(from.x, from.z), glm::vec2(checkFrom_.x, checkFrom_.z)) < kLeastHeadway;
    checkAt_ = now;
    checkFrom_ = from;
    if (stalled && now >= detourUntil_) {
      if (distance < kPressedAgainst && goal) {
        arrived_ = true;  // up against the thing itself
        return glm::vec2(0.0f);
      }
      ++stalls_;
      // Every second stall tries the other side, further round each time, up to walking back; a
      // pocket that holds on through all of them is left by ever longer detours.
      if (stalls_ % 2 == 0) side_ = -side_;
      const int round = (stalls_ - 1) / 2;
      detourAngle_ = float(side_) * std::min(180.0f, 60.0f + 30.0f * float(round % 5));
      detourUntil_ = now + kDetourSeconds * (1 + round / 5);
    } else if (!stalled) {
      stalls_ = 0;
    }
  }
  if (now < detourUntil_) return stickFor(rotate(straight, detourAngle_));

  const float ahead = std::min(kLookAhead, distance);
  for (float angle : {0.0f, 35.0f, 70.0f, 105.0f, 140.0f}) {
    for (int s : {side_, -side_}) {
      const glm::vec2 d = rotate(straight, angle * float(s));
      if (clear(from, d, ahead, goal)) {
        if (angle > 0) side_ = s;
        return stickFor(d);
      }
      if (angle == 0) break;
    }
  }
  return stickFor(straight);
}

}  // namespace dw
