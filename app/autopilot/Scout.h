#pragma once
// What the autopilot reads of the game to decide where to go and what to press: the character, its
// stacks, the current objective and its guidance, the sources of each item, the open popups. It reads
// only; every action goes through the input the person has.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Ref.h"

namespace dw {

class Building;
class Button;
class Crafter;
class Engine;
class GameObject;
class InventorySystem;
class ObjectMenuItemUI;
class Player;
struct MissionObjective;

/// One requirement row: an item by name and how many.
struct Need {
  std::string item;
  int amount = 0;
};

class Scout {
public:
  explicit Scout(Engine& engine) : engine_(engine) {}

  Player* player() const;
  /// The character's position; the origin without one.
  glm::vec3 playerPosition() const;
  /// Units of `item` (an item asset's name, "Wood") the character holds.
  int holds(const std::string& item) const;
  /// A fingerprint of everything the character holds, to notice any change.
  uint64_t inventoryFingerprint() const;

  /// The current objective of the chain, or null (no chain yet, or the chain is over).
  MissionObjective* objective() const;
  /// Whether a chain lives and has no objective left.
  bool chainDone() const;
  /// The current objective's number in the chain, from 1.
  int objectiveNumber() const;

  /// The yes button of an open consent popup, or null.
  Button* consentYes() const;
  /// The button the mission canvas isolates for the player to press, or null.
  Button* highlightedButton() const;
  /// The work menu entry attached to the current objective, shown now, or null.
  ObjectMenuItemUI* attachedEntry() const;
  /// What an entry asks for, read from its rows (the amounts the entry shows).
  std::vector<Need> entryNeeds(const ObjectMenuItemUI& entry) const;
  /// The price of the merchant's trade or the order the current objective points at (its slot or the
  /// slot's button), as the slot shows it now; empty while the slot shows none.
  std::vector<Need> slotPrice() const;
  /// The entry's button when it can be pressed now, else null.
  Button* pressable(const ObjectMenuItemUI& entry) const;

  /// The building a target belongs to (the object or one of its parents), or null.
  static Building* buildingOf(GameObject* target);
  /// What a building still waits for, by item.
  static std::vector<Need> buildingNeeds(const Building& building);
  /// A site there now, not yet built, whose construction brings `site` (absent now) onto the island;
  /// else null.
  Building* unlockerOf(const GameObject& site) const;
  /// Where the player stands to deliver to the building.
  static glm::vec3 deliveryPoint(const Building& building);

  /// The nearest place that yields `item` now: a tree, rock, pile or bush holding it, a fishing spot with
  /// its school, or null. `avoid` lists places that yielded nothing lately.
  GameObject* nearestSource(const std::string& item, const std::vector<const GameObject*>& avoid) const;
  /// Whether a source gives its stock to the player who walks into it (a bush), rather than to swings
  /// or a line from beside it.
  static bool walkedInto(const GameObject& source);
  /// The nearest advert chest offering `item` that is there now, or null.
  GameObject* advertChestOf(const std::string& item) const;
  /// The watch button of the advert offer, when it can be pressed and a video is ready; else null.
  Button* advertOffer() const;
  /// The crafting station that makes `item` and is unlocked, or null.
  Crafter* crafterOf(const std::string& item) const;
  /// A work menu entry crafting on `crafter`, shown now (the single one unless `bulk`), or null.
  ObjectMenuItemUI* craftEntry(const Crafter& crafter, bool bulk) const;

  /// On an open quest board: a claim button that can be pressed, else the board's close button;
  /// null while no board is open or it is closing. `claim` says which it is.
  Button* questBoardButton(bool& claim) const;
  /// Whether a quest board is open (or closing).
  bool questBoardOpen() const;
  /// The quest button, when its badge counts claimable quests and it can be pressed; else null.
  Button* questButtonWithClaims() const;

  /// The way into the area `target` lies in while that area is not shown: the nearest door there now
  /// whose entry shows that area, or an area with such a door, and so on; else null.
  GameObject* doorInto(const GameObject& target) const;

  /// The nearest living enemy of the kind `like` is, or null.
  GameObject* nearestEnemyLike(GameObject* like) const;

private:
  Engine& engine_;
  /// The character as last found: asked for many times a frame, it is looked for again only once gone.
  mutable Ref<Player> player_;
};

}  // namespace dw
