#pragma once
// A requirement on another upgrade's level, shared by upgrade steps and station recipes.

#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace dw {

class Store;
class TypeBuilder;
class UpgradeSystem;

/// Another upgrade that must have reached a level.
struct UpgradeLevelDependency {
  Ref<UpgradeSystem> upgradeSystem;
  int levelNo = 0;

  /// The referenced upgrade's level, as held in memory, is at least `levelNo`; false when unset.
  bool check() const;

  /// Defined beside `check` where the upgrade is a complete type.
  static void reflect(TypeBuilder& t);
};

/// The gate of a station (crafter, cooker, tailor): the store holds `dependentObjectiveId` (when it is
/// not empty) and every dependency that names an upgrade has reached its level.
bool dependenciesMet(const Store& store, const std::string& dependentObjectiveId,
                     const std::vector<UpgradeLevelDependency>& dependencies);

}  // namespace dw
