/*
 * Keeps an upgrade's level in step with the store and sells the next level to the player. The
 * availability and price queries reload the level first, so they judge the stored value and not a
 * stale one. A purchase passes both queries, then saves, pays, unlocks and notifies in that order,
 * so listeners of the purchase event find the new level stored and the price taken.
 */
#include "game/production/UpgradeSystem.h"

#include "game/inventory/InventoryUtil.h"
#include "game/progression/Missions.h"
#include "game/progression/QuestsController.h"
#include "game/world/FollowCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/Store.h"

namespace dw {

void UpgradeSystem::reflect(TypeBuilder& t) {
  t.field("uniqueId", &UpgradeSystem::uniqueId)
      .field("title", &UpgradeSystem::title)
      .field("message", &UpgradeSystem::message)
      .field("icon", &UpgradeSystem::icon)
      .field("currentLevel", &UpgradeSystem::currentLevel)
      .field("onUpgrade", &UpgradeSystem::onUpgrade)
      .field("onUpgradeComplete", &UpgradeSystem::onUpgradeComplete)
      .field("levels", &UpgradeSystem::levels)
      .op("load", &UpgradeSystem::load)
      .op("save", &UpgradeSystem::save);
}

void UpgradeSystem::start() { load(); }

void UpgradeSystem::load() {
  const Store& store = engine().store();
  // A value stored with another type reads as the level in memory, which is then kept.
  if (store.hasKey(uniqueId)) currentLevel = store.getInt(uniqueId, currentLevel);
}

void UpgradeSystem::save() {
  engine().store().setInt(uniqueId, currentLevel);
  QuestsController::AddQuestData(gameObject().name() + "Build", currentLevel, false);
  Missions::checkObjective();
}

// Maps level n to record n - 1. With two records, level 1 gives index 0, level 2 gives index 1,
// and level 3 is the highest and gives null.
const UpgradeLevelDefinition* UpgradeSystem::nextStep() const {
  if (currentLevel <= 0 || currentLevel > int(levels.size())) return nullptr;
  return &levels[size_t(currentLevel - 1)];
}

const UpgradeLevelDefinition* UpgradeSystem::currentLevelDef() {
  load();
  return nextStep();
}

bool UpgradeSystem::isAvailable() {
  load();
  const UpgradeLevelDefinition* step = nextStep();
  if (!step) return false;
  // An entry with no upgrade set is skipped here, because its own check would return false and
  // block the step for good.
  for (const UpgradeLevelDependency& dependency : step->dependencies)
    if (dependency.upgradeSystem && !dependency.check()) return false;
  const Store& store = engine().store();
  for (const std::string& key : step->questDependencies)
    if (!store.hasKey(key)) return false;
  return true;
}

bool UpgradeSystem::hasEnoughResources() {
  load();
  const UpgradeLevelDefinition* step = nextStep();
  if (!step) return false;
  // A free step needs no player inventory to be affordable.
  return step->inventories.empty() || InventoryUtil::hasEnough(step->inventories, 1);
}

bool UpgradeSystem::buyWithInventory() {
  // Refused without the price too, so no caller can raise a level the player did not pay for.
  if (!isAvailable() || !hasEnoughResources()) return false;
  // Taken before the level rises, so the price and unlocks below belong to the step being bought.
  // The index is valid because both queries above found a step.
  const UpgradeLevelDefinition& step = levels[size_t(currentLevel - 1)];
  ++currentLevel;
  // Runs the mission check as well, at a moment when the price is still in the player's inventory.
  save();
  InventoryUtil::spend(step.inventories, 1);
  if (!step.unlocks.empty()) {
    for (const Ref<GameObject>& object : step.unlocks)
      if (object) object->setActive(true);
    FollowCamera::ShowPOI(step.unlocks);
  }
  onUpgrade.invoke(*this);
  return true;
}

bool UpgradeSystem::completed(const MissionObjective& objective) const {
  return currentLevel >= objective.level;
}

DW_REGISTER_COMPONENT(UpgradeSystem);

}  // namespace dw
