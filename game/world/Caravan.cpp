#include "game/world/Caravan.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/progression/MissionSystem.h"
#include "game/world/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/Store.h"

namespace dw {

bool Caravan::hasArrived() const { return arrived_; }

bool Caravan::escortDue() const {
  return dependentObjectiveId.empty() || engine().store().getInt(dependentObjectiveId, 0) == 1;
}

void Caravan::start() {
  arrived_ = !uniqueId.empty() && engine().store().getInt(uniqueId, 0) == 1;
  if (!arrived_ || !destination) return;
  transform().setPosition(destination->transform().position());
  transform().setRotation(destination->transform().rotation());
}

void Caravan::fixedUpdate() {
  if (hasArrived() || !escortDue()) return;
  if (!player) player = engine().findWithTag("Player");
  if (!player) return;
  const Player* character = player->getComponent<Player>();
  const bool onLand = !character || character->onGround;
  const glm::vec3 at = player->transform().position();
  if (following_) {
    recordTrail(at, onLand);
  } else if (onLand && flatDistance(at, transform().position()) <= joinRadius) {
    following_ = true;  // close enough to see the way: the trail starts where the character stands
    trail_.assign(1, at);
  }
  if (following_) {
    // A character standing at the stop waits for the cart there: it closes up so as to reach it.
    const bool atStop = destination && flatDistance(at, destination->transform().position()) <= arriveRadius;
    roll(speed * float(engine().time().deltaTime()), atStop ? std::min(followDistance, arriveRadius / 2) : followDistance);
    if (destination && flatDistance(transform().position(), destination->transform().position()) <= arriveRadius) {
      arrive();
      return;
    }
  }
  guide();
}

void Caravan::recordTrail(const glm::vec3& at, bool onLand) {
  if (!onLand) return;  // the cart does not swim: the trail waits at the shore
  const float step = trail_.empty() ? trailSpacing : glm::distance(trail_.back(), at);
  if (step < trailSpacing) return;
  if (step > maxGap) {  // the character came back to land somewhere else: no way to follow
    following_ = false;
    trail_.clear();
    return;
  }
  trail_.push_back(at);
}

float Caravan::trailLength() const {
  glm::vec3 from = transform().position();
  float length = 0;
  for (const glm::vec3& p : trail_) {
    length += glm::distance(from, p);
    from = p;
  }
  if (player) length += glm::distance(from, player->transform().position());
  return length;
}

void Caravan::roll(float step, float behind) {
  float budget = std::min(step, trailLength() - behind);
  if (budget <= 0) return;
  glm::vec3 at = transform().position();
  const glm::vec3 start = at;
  size_t reached = 0;
  while (budget > 0 && reached < trail_.size()) {
    const glm::vec3 next = trail_[reached];
    const float d = glm::distance(at, next);
    if (d <= budget) {
      at = next;
      budget -= d;
      ++reached;
    } else {
      at += (next - at) * (budget / d);
      budget = 0;
    }
  }
  trail_.erase(trail_.begin(), trail_.begin() + long(reached));
  const float moved = glm::distance(start, at);
  if (moved <= 0) return;
  transform().setPosition(at);
  const glm::vec3 heading{at.x - start.x, 0, at.z - start.z};
  if (glm::length(heading) > 1e-4f) transform().lookAt(at + heading);
  const float degrees = glm::degrees(moved / wheelRadius);
  for (const Ref<GameObject>& wheel : wheels)
    if (wheel) wheel->transform().rotate({degrees, 0, 0});
}

void Caravan::arrive() {
  following_ = false;
  arrived_ = true;
  trail_.clear();
  if (!uniqueId.empty()) engine().store().setInt(uniqueId, 1);
  onEscortFinished.invoke();
}

void Caravan::guide() const {
  MissionSystem* chain = Missions::instance();
  MissionObjective* objective = chain ? chain->currentObjective() : nullptr;
  if (!objective) return;
  GameObject* self = &gameObject();
  GameObject* stop = destination.get();
  GameObject* target = objective->cameraTarget.get();
  if (!stop || (target != self && target != stop)) return;  // another objective's target
  objective->cameraTarget = following_ ? stop : self;
}

void Caravan::reflect(TypeBuilder& t) {
  t.field("uniqueId", &Caravan::uniqueId)
      .field("dependentObjectiveId", &Caravan::dependentObjectiveId)
      .field("destination", &Caravan::destination)
      .field("player", &Caravan::player)
      .field("wheels", &Caravan::wheels)
      .field("wheelRadius", &Caravan::wheelRadius)
      .field("joinRadius", &Caravan::joinRadius)
      .field("followDistance", &Caravan::followDistance)
      .field("speed", &Caravan::speed)
      .field("arriveRadius", &Caravan::arriveRadius)
      .field("trailSpacing", &Caravan::trailSpacing)
      .field("maxGap", &Caravan::maxGap)
      .field("onEscortFinished", &Caravan::onEscortFinished);
}

DW_REGISTER_COMPONENT(Caravan);

}  // namespace dw
