#pragma once
// The player's swings: the chop, mine and attack a volume starts, their cooldown, the tool in hand,
// and the hit the swing clips land.

#include "platform/core/Routine.h"

namespace dw {

class GameObject;
class Player;

/// Starts and lands the player's swings; the player's fields are its settings and state.
class PlayerSwings {
public:
  explicit PlayerSwings(Player& player) : player_(player) {}

  /// Each physics step inside a tagged volume: starts the matching swing unless one cools down.
  void start(const GameObject& volume);
  /// The player left a volume: a swing it asked for and that has not begun is called off.
  void leave(const GameObject& volume);
  /// Strikes every target of the first kind found within reach.
  void hit();
  /// Puts the pickaxe or the axe in hand.
  void showTool(bool pickaxeInHand);

private:
  Routine cooldown(float seconds);

  Player& player_;
};

}  // namespace dw
