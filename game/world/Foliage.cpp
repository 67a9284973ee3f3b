#include "game/world/Foliage.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"

namespace dw {

void Foliage::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("PlayerCollider")) return;
  tween::kill(transform(), true);  // a shake still running ends where it began, so shakes never add up
  tween::shakeRotation(transform(), duration, glm::vec3(strength), vibrato, randomness, true);
}

void Foliage::reflect(TypeBuilder& t) {
  t.field("duration", &Foliage::duration)
      .field("strength", &Foliage::strength)
      .field("vibrato", &Foliage::vibrato)
      .field("randomness", &Foliage::randomness);
}

DW_REGISTER_COMPONENT(Foliage);

}  // namespace dw
