#pragma once
// The player's movement on land and in water: steering, the ground probe, swimming and its stamina,
// splashes, drowning and the sea sound near the shore.

#include <glm/glm.hpp>

#include "platform/core/Routine.h"

namespace dw {

class Player;

/// Moves the player each physics step; the player's fields are its settings and state.
class PlayerMovement {
public:
  explicit PlayerMovement(Player& player) : player_(player) {}

  /// One physics step: steering, ground, swimming, drowning.
  void fixedStep();
  /// Sets the sea sound's volume by the distance to the shore, once a second, while the player lives.
  Routine oceanSound();

private:
  void probeGround();
  void updateStamina(float step);
  void splash();
  void drown();
  bool flag(const char* name) const;

  Player& player_;
};

}  // namespace dw
