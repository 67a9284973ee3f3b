#pragma once
// The delivery zone of a building site: while the player stands in it, units leave the player's
// inventory for the building's one at a time.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Building;
class Player;

/// A trigger volume on a child of the building that hands the building one unit per beat.
class BuildingInteractionArea : public Component {
public:
  /// The parent object's building, found at start.
  Ref<Building> mainBuilding;
  /// Physics seconds until the next unit; 0.2 before the first, then 0.05 between units.
  float cooldown = 0.2f;
  /// The player, remembered on entry.
  Ref<Player> player;

  /// Seconds between units after the first.
  static constexpr float kDeliveryBeat = 0.05f;

  void start() override;
  /// Runs when a collider tagged "Player" enters: remembers its player.
  void onTriggerEnter(Collider& other) override;
  /// Each physics step the player stays: counts down and moves one unit when the beat is due.
  void onTriggerStay(Collider& other) override;
  /// The player leaving hides its insufficient-resources icon.
  void onTriggerExit(Collider& other) override;
  /// Hides the icon of a remembered player.
  void onDisable() override;

  static void reflect(TypeBuilder& t);

private:
  void hideIcon();
};

}  // namespace dw
