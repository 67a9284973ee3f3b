#pragma once
// One objective of the mission chain: what finishes it, where the guidance points, what it reveals.

#include <string>

#include "game/inventory/InventoryItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Button;
class Engine;
class Store;
struct QuestDefiniton;

/// An objective of the chain, set in the scene data (or made at run time without a store key). Its
/// completion lives in the store under `uniqueId`, or in memory when that is empty.
struct MissionObjective {
  /// Store key of the completion; empty keeps it in memory only.
  std::string uniqueId;
  /// What the objective is about: a button, a station, an upgrade, a chest, a checkpoint...
  Ref<GameObject> relatedObject;
  /// When the objective becomes current: activate `relatedObject` and show it with the camera.
  bool activateRelatedObject = false;
  /// Where the guidance arrow points; a depleted resource source is swapped for a full sibling.
  Ref<GameObject> cameraTarget;
  /// Height of the top of `cameraTarget`, refreshed by every check that does not complete.
  float targetBoundY = 0;
  /// The guidance arrow may park above the target when the player is near.
  bool showIndicator = false;
  std::string title;
  /// Activated when the objective becomes current.
  Ref<GameObject> objectToEnable;
  /// The level an upgrade must reach.
  int level = 1;
  /// The item a single player stack must hold at least `amount` of.
  AssetRef<InventoryItem> product;
  int amount = 0;
  /// Progress of counted objectives (kills, crafts); never stored.
  int counter = 0;
  /// The quest whose board made this objective (run-time objectives only), in the working copy of
  /// the quest data.
  QuestDefiniton* relatedQuestDefiniton = nullptr;
  /// The work menu entry's object that serves this objective; the guidance arrow hovers over it
  /// while it is shown.
  Ref<GameObject> attachedMenuItem;

  /// Completed: the int 1 under `uniqueId`, or the in-memory flag without a key.
  bool isCompleted(const Store& store) const;
  /// Stores 1 or 0 under `uniqueId`, or sets the in-memory flag without a key; completing a quest's
  /// objective ends that quest's guidance.
  void setCompleted(Store& store, bool completed);

  /// Whether the objective is done (now or before); completes it when it just became so. A check
  /// that does not complete refreshes the guidance target and its height.
  bool check(Engine& engine);
  /// The click handler a button objective installs: gives the button back to `parent`, closes the
  /// mission canvas, completes the objective and runs the mission check.
  void OnMissionButtonClick(Engine& engine, Button& button, GameObject* parent);

  static void reflect(TypeBuilder& t);

private:
  bool complete(Engine& engine);
  /// The button objective's part of the check; true when done before.
  bool checkButton(Engine& engine, Button& button);
  /// Replaces an emptied resource source by the nearest non-empty sibling.
  void retargetDepletedSource();
  /// Raises `targetBoundY` to the top of every active renderer on the target.
  void measureTarget();

  bool m_isCompleted = false;
};

}  // namespace dw
