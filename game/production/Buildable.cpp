#include "game/production/Buildable.h"

namespace dw {

void Buildable::reflect(TypeBuilder& t) { t.field("interactionArea", &Buildable::interactionArea); }

DW_REGISTER_COMPONENT(Buildable);

}  // namespace dw
