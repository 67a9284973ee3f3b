#include "game/production/Building.h"

namespace dw {

void Building::reflect(TypeBuilder& t) { t.base<Buildable>(); }

DW_REGISTER_COMPONENT(Building);

}  // namespace dw
