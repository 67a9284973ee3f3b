#include "game/world/Rabbit.h"

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"

namespace dw {

namespace {

constexpr float kEscapeDistance = 50;
constexpr float kRunSeconds = 8;

}  // namespace

void Rabbit::start() {
  if (GameObject* body = gameObject().parent()) animator = body->getComponent<Animator>();
}

void Rabbit::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  GameObject* body = gameObject().parent();
  if (!body) return;
  if (animator) animator->setTrigger("Run");
  const glm::vec3 here = transform().position();
  const glm::vec3 away = here - other.transform().position();
  const glm::vec3 d = glm::length(away) > 0 ? glm::normalize(away) : glm::vec3(0, 0, 1);
  const glm::vec3 escape{here.x + kEscapeDistance * d.x, body->transform().position().y, here.z + kEscapeDistance * d.z};
  Transform& rabbit = body->transform();
  rabbit.lookAt(escape);
  tween::kill(rabbit);  // a second fright restarts the run from where the rabbit is
  tween::move(rabbit, escape, kRunSeconds).setEase(Ease::Linear).onComplete([r = Ref<GameObject>(body)] {
    if (r) r->engine().destroy(r.get());
  });
}

void Rabbit::reflect(TypeBuilder&) {}

DW_REGISTER_COMPONENT(Rabbit);

}  // namespace dw
