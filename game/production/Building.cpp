#include "game/production/Building.h"

namespace dw {

void Building::reflect(TypeBuilder& t) { reflectBase(t); }

DW_REGISTER_COMPONENT(Building);

}  // namespace dw
