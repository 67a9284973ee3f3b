/*
 * Turns a world-space sign parallel to the screen and swaps its icon. The camera must have been
 * taken by the init call first; without one, the sign keeps its rotation.
 */
#include "game/production/ResearchIndicator.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/SpriteRenderer.h"

namespace dw {

namespace {
constexpr float kUpgradeIconScale = 0.3f;
}  // namespace

void ResearchIndicator::init() {
  Camera* main = Camera::main(engine());
  cam = main ? &main->gameObject() : nullptr;
}

void ResearchIndicator::setSprite(int index) {
  if (!iconSprite || index < 0 || size_t(index) >= sprites.size()) return;
  iconSprite->spritePath = sprites[size_t(index)].path;
  if (index == 1) iconSprite->transform().setLocalScale(glm::vec3(kUpgradeIconScale));
}

// Looks along the camera's forward direction instead of at the camera, so the sign's place on
// screen does not tilt it: at (5, 2, 0) with forward (0, 0, 1) it faces (5, 2, 1).
void ResearchIndicator::lateUpdate() {
  if (!cam) return;
  transform().lookAt(transform().position() + cam->transform().forward());
}

void ResearchIndicator::reflect(TypeBuilder& t) {
  t.field("cam", &ResearchIndicator::cam)
      .field("iconSprite", &ResearchIndicator::iconSprite)
      .field("sprites", &ResearchIndicator::sprites)
      .op("init", &ResearchIndicator::init)
      .op("setSprite", &ResearchIndicator::setSprite);
}

DW_REGISTER_COMPONENT(ResearchIndicator);

}  // namespace dw
