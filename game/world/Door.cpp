#include "game/world/Door.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/Lighting.h"
#include "platform/physics/Collider.h"

namespace dw {

void Door::start() {
  if (GameObject* sun = engine().find("Directional Light")) directionalLight = sun->getComponent<Light>();
}

void Door::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  for (auto& o : disableObjects)
    if (o) o->setActive(false);
  for (auto& o : enableObjects)
    if (o) o->setActive(true);
  if (directionalLight) {
    directionalLight->setIntensity(intensity);
    directionalLight->setShadowsEnabled(shadowsEnabled);
  }
  engine().service<Lighting>().setAmbientIntensity(ambientIntensity);
  onFirstEnter.invoke();
}

void Door::reflect(TypeBuilder& t) {
  t.field("disableObjects", &Door::disableObjects)
      .field("enableObjects", &Door::enableObjects)
      .field("intensity", &Door::intensity)
      .field("ambientIntensity", &Door::ambientIntensity)
      .field("shadowsEnabled", &Door::shadowsEnabled)
      .field("onFirstEnter", &Door::onFirstEnter);
}

DW_REGISTER_COMPONENT(Door);

}  // namespace dw
