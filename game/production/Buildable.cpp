/*
 * Registers the fields that building sites have in common. A derived component takes them over by
 * calling t.base<Buildable>() in its own reflect, as Building does, so a new shared field is
 * listed here once.
 */
#include "game/production/Buildable.h"

namespace dw {

void Buildable::reflect(TypeBuilder& t) {
  t.field("isBuilt", &Buildable::isBuilt)
      .field("buildingCompleteEffect", &Buildable::buildingCompleteEffect)
      .field("buildingPieces", &Buildable::buildingPieces)
      .field("unlockBuildables", &Buildable::unlockBuildables)
      .field("destroyObjects", &Buildable::destroyObjects)
      .field("enableObjects", &Buildable::enableObjects)
      .field("interactionArea", &Buildable::interactionArea)
      .field("upgradeBuildings", &Buildable::upgradeBuildings)
      .field("researchIndicatorPrefab", &Buildable::researchIndicatorPrefab);
}

DW_REGISTER_COMPONENT(Buildable);

}  // namespace dw
