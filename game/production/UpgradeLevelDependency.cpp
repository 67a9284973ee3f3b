#include "game/production/UpgradeLevelDependency.h"

#include "game/production/UpgradeSystem.h"
#include "platform/store/Store.h"

namespace dw {

bool UpgradeLevelDependency::check() const { return upgradeSystem && upgradeSystem->currentLevel >= levelNo; }

bool dependenciesMet(const Store& store, const std::string& dependentObjectiveId,
                     const std::vector<UpgradeLevelDependency>& dependencies) {
  if (!dependentObjectiveId.empty() && !store.hasKey(dependentObjectiveId)) return false;
  for (const UpgradeLevelDependency& dependency : dependencies)
    if (dependency.upgradeSystem && !dependency.check()) return false;
  return true;
}

void UpgradeLevelDependency::reflect(TypeBuilder& t) {
  t.field("upgradeSystem", &UpgradeLevelDependency::upgradeSystem)
      .field("levelNo", &UpgradeLevelDependency::levelNo);
}

}  // namespace dw
