#include "game/world/SeaSerpent.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace dw {

void SeaSerpent::fixedUpdate() {
  const float dt = float(time().fixedDeltaTime);
  Transform& t = transform();
  const glm::quat facing = eulerToQuat({0, 90, 0});
  glm::quat from = t.rotation();
  if (glm::dot(from, facing) < 0) from = -from;  // the short way round
  t.setRotation(glm::normalize(glm::mix(from, facing, dt * 8)));
  const glm::vec3 at = t.position();
  t.setPosition(glm::mix(at, at + glm::vec3(0.3f, 0, 0), std::clamp(dt * 25, 0.0f, 1.0f)));
}

void SeaSerpent::Splash() {
  if (!splashPrefab) return;
  const glm::vec3 at = splashPosition ? splashPosition->transform().position() : transform().position();
  instantiate(*splashPrefab.tpl, at + glm::vec3(0, 0.7f, 0), glm::quat(1, 0, 0, 0));
}

void SeaSerpent::reflect(TypeBuilder& t) {
  t.field("splashPrefab", &SeaSerpent::splashPrefab)
      .field("splashPosition", &SeaSerpent::splashPosition)
      .op("Splash", &SeaSerpent::Splash);
}

DW_REGISTER_COMPONENT(SeaSerpent);

}  // namespace dw
