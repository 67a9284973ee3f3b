/*
 * Compares a referenced upgrade's level with a threshold, without reloading that level from the
 * store first; an equal level passes.
 */
#include "game/production/UpgradeLevelDependency.h"

#include "game/production/UpgradeSystem.h"

namespace dw {

bool UpgradeLevelDependency::check() const { return upgradeSystem && upgradeSystem->currentLevel >= levelNo; }

void UpgradeLevelDependency::reflect(TypeBuilder& t) {
  t.field("upgradeSystem", &UpgradeLevelDependency::upgradeSystem)
      .field("levelNo", &UpgradeLevelDependency::levelNo);
}

}  // namespace dw
