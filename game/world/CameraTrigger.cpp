/*
 * Takes over the follow camera when the player enters the volume and hands it back on exit. Both
 * handlers do nothing if no follower was found.
 */
#include "game/world/CameraTrigger.h"

#include "game/world/FollowCamera.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/physics/Collider.h"

namespace dw {

void CameraTrigger::start() {
  if (cam) return;
  if (Camera* main = Camera::main(engine())) cam = main->getComponent<FollowCamera>();
}

void CameraTrigger::onTriggerEnter(Collider& other) {
  if (!cam || !other.gameObject().compareTag("Player")) return;
  cam->ShowPOIClassSingle(&gameObject());
  cam->offset = kHoldOffset;
}

void CameraTrigger::onTriggerExit(Collider& other) {
  if (!cam || !other.gameObject().compareTag("Player")) return;
  cam->ShowPOIClass({});
  // Goes back to the follower's fixed normal offset; the offset in use on entry is not remembered.
  cam->offset = FollowCamera::kNormalOffset;
}

void CameraTrigger::reflect(TypeBuilder& t) { t.field("cam", &CameraTrigger::cam); }

DW_REGISTER_COMPONENT(CameraTrigger);

}  // namespace dw
