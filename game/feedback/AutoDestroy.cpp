#include "game/feedback/AutoDestroy.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace dw {

void AutoDestroy::start() { engine().destroy(&gameObject(), timeToDestroy); }

DW_REGISTER_COMPONENT(AutoDestroy);

}  // namespace dw
