#pragma once
// A building site that rises piece by piece as the player delivers resources, finishes into a built
// station with a work menu, and later swaps in the model of each upgraded level.

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "game/inventory/InventoryEventResult.h"
#include "game/production/Buildable.h"
#include "platform/core/Event.h"

namespace dw {

class InventorySystem;
class ResearchIndicator;
class UpgradeSystem;

/// A building of the village: its site, construction, work menu and upgrades.
class Building : public Buildable {
public:
  /// The building's own inventory: one stack per required item, `fullAmount` required, `amount` delivered.
  Ref<InventorySystem> inventorySystem;
  /// The building's level; optional.
  Ref<UpgradeSystem> upgradeSystem;
  /// Strength of the push given to a flying resource model.
  float force = 350;
  /// Bound of the random spin given to a flying resource model.
  float torque = 100;
  /// Seconds a piece takes to drop into place or to lift away.
  float pieceDropTime = 0.3f;
  /// Seconds between successive pieces of an upgrade model.
  float pieceDelay = 0.03f;
  /// Height a piece drops from.
  float pieceHeight = 30;
  /// The work menu object; its first child is the panel scaled in and out.
  Ref<GameObject> optionsUI;
  /// Height of the work menu above the top of the building's meshes.
  float optionsUIoffsetY = 0.5f;
  /// The building's world-space interface root.
  Ref<GameObject> canvas;
  /// The player is inside the building's own trigger volume.
  bool isPlayerInRange = false;
  /// Units required in total.
  int totalInventory = 0;
  /// Units placed so far.
  int usedInventory = 0;
  /// Local target positions, one per piece; when set the pieces assemble instead of dropping.
  std::vector<glm::vec3> pieceDestinations;
  /// The floating sign, made from `researchIndicatorPrefab` at start.
  Ref<ResearchIndicator> researchIndicator;
  /// Raised when construction finishes.
  Event<> onBuildFinished;
  /// World height of the top of the building's meshes, found by setCanvasPos.
  float boundY = 0;
  /// The work menu is shown.
  bool isShowing = false;

  /// When the building first becomes active: rebuilds from the stored amounts and level.
  void start() override;
  /// The player entering the building's own volume shows the menu; leaving hides it.
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  /// One unit arrived in the building's inventory: flies its model in, or places it at once.
  void onBuild(const InventoryEventResult& result);
  /// Places the share of pieces of one unit; the last unit finishes the building.
  void BuildOnePiece(bool immediate, const InventoryEventResult* result);
  /// A level was bought: lifts the old pieces and drops in the new level's model.
  void onUpgrade(UpgradeSystem& upgrade);
  void ShowBuildingUI();
  void HideBuildingUI();
  /// Shows the floating sign when the menu offers research or an upgrade, else hides it.
  void showIndicator();

  /// The indices of `pieceCount` pieces that unit number `used` (from 0) of `total` places.
  static std::vector<int> pieceShare(int pieceCount, int total, int used);

  static void reflect(TypeBuilder& t);

private:
  Routine startBuilding();
  void FinishBuild(bool immediate);
  /// A resource model flying from `from` to the building; places `placement` on arrival when given.
  Routine flight(const Template& model, Ref<GameObject> from, std::optional<InventoryEventResult> placement);
  Routine upgradeBuilding(Ref<UpgradeSystem> upgrade);
  /// Drops the children of a freshly made upgrade model one by one, from the last.
  Routine createNewBuilding(Ref<GameObject> model);
  /// The model of `level` from `upgradeBuildings`; null, with an error logged, when there is none.
  const Template* modelOf(int level) const;
  /// Destroys the pieces and makes `model` a child of the building; null if its data is bad.
  GameObject* swapInModel(const Template& model);
  void spawnEffect(const glm::vec3& at);
  void tweenIndicator(bool show);
  void setCanvasPos();
  /// The greatest top of the active mesh renderers below the building, from `floor` up.
  float meshTop(float floor) const;
};

}  // namespace dw
