#include "game/world/FogTrigger.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/store/Store.h"

namespace dw {

namespace {

constexpr double kFadeSeconds = 5.0;

}  // namespace

bool FogTrigger::isLifted() const { return engine().store().getInt(uniqueId) == 1; }

void FogTrigger::start() {
  if (GameObject* parent = gameObject().parent()) ps = parent->getComponent<ParticleSystem>();
  if (isLifted()) lift();
}

void FogTrigger::onTriggerEnter(Collider& other) {
  if (other.gameObject().compareTag("Player")) lift();
}

void FogTrigger::lift() {
  engine().store().setInt(uniqueId, 1);
  if (auto* own = getComponent<Collider>()) own->setEnabled(false);
  if (ps) ps->setEmissionRate(0);
  if (GameObject* parent = gameObject().parent()) engine().destroy(parent, kFadeSeconds);
}

void FogTrigger::reflect(TypeBuilder& t) { t.field("uniqueId", &FogTrigger::uniqueId); }

DW_REGISTER_COMPONENT(FogTrigger);

}  // namespace dw
