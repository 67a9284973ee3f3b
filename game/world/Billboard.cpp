/*
 * Copies the camera's viewing direction each frame by looking at a point one forward vector from
 * the object's own position, so billboards sharing a camera stay parallel wherever they stand.
 */
#include "game/world/Billboard.h"

#include "platform/core/GameObject.h"
#include "platform/graphics/Camera.h"

namespace dw {

void Billboard::start() {
  if (cam) return;
  if (Camera* main = Camera::main(engine())) cam = &main->gameObject();
}

void Billboard::lateUpdate() {
  if (!cam) return;
  transform().lookAt(transform().position() + cam->transform().forward());
}

void Billboard::reflect(TypeBuilder& t) { t.field("cam", &Billboard::cam); }

DW_REGISTER_COMPONENT(Billboard);

}  // namespace dw
