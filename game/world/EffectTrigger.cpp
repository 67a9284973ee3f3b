#include "game/world/EffectTrigger.h"

#include "game/combat/HealthSystem.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace dw {

void EffectTrigger::onTriggerStay(Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  auto* health = other.gameObject().getComponent<HealthSystem>();
  if (health) health->Regenerate();
  if (effect && !(health && health->isDead)) effect->setActive(true);
}

void EffectTrigger::onTriggerExit(Collider& other) {
  if (other.gameObject().compareTag("Player") && effect) effect->setActive(false);
}

void EffectTrigger::reflect(TypeBuilder& t) { t.field("effect", &EffectTrigger::effect); }

DW_REGISTER_COMPONENT(EffectTrigger);

}  // namespace dw
