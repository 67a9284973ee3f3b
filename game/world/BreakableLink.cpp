#include "game/world/BreakableLink.h"

#include "game/world/Breakable.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace dw {

void BreakableLink::start() {
  if (!linkedObject || !linkedObject->isBroken()) return;
  if (objectToEnable) objectToEnable->setActive(true);
  engine().destroy(&gameObject());
}

void BreakableLink::reflect(TypeBuilder& t) {
  t.field("linkedObject", &BreakableLink::linkedObject).field("objectToEnable", &BreakableLink::objectToEnable);
}

DW_REGISTER_COMPONENT(BreakableLink);

}  // namespace dw
