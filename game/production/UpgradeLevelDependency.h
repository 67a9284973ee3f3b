#pragma once
// A requirement on another upgrade's level, shared by upgrade steps and station recipes.

#include "platform/core/Ref.h"

namespace dw {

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

}  // namespace dw
