#include "game/world/EffectTrigger.h"

#include "game/combat/HealthSystem.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"

namespace dw {

namespace {

/// One regeneration tick of `health`; the health system decides whether it heals now.
void regenerate(HealthSystem& health) {
  // The tick is the health system's own operation "Regenerate"; until it registers one the spot
  // only shows its effect, and says so once.
  static bool told = false;
  std::string why;
  if (!callOperation(health, "Regenerate", {}, &why) && !told) {
    told = true;
    logWarning("EffectTrigger: the character's health has no regeneration tick yet (" + why + ")");
  }
}

}  // namespace

void EffectTrigger::onTriggerStay(Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  auto* health = other.gameObject().getComponent<HealthSystem>();
  if (health) regenerate(*health);
  if (effect && !(health && health->isDead)) effect->setActive(true);
}

void EffectTrigger::onTriggerExit(Collider& other) {
  if (other.gameObject().compareTag("Player") && effect) effect->setActive(false);
}

void EffectTrigger::reflect(TypeBuilder& t) { t.field("effect", &EffectTrigger::effect); }

DW_REGISTER_COMPONENT(EffectTrigger);

}  // namespace dw
