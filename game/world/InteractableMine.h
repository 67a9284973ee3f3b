#pragma once
// A rock: a resource node mined with the pickaxe; its solid collider goes while it is used up.

#include "game/world/InteractableBase.h"

namespace dw {

/// A node whose yield follows the pickaxe's level; its hit effect sits at the pickaxe's head.
class InteractableMine : public InteractableBase {
public:
  static void reflect(TypeBuilder& t) { t.base<InteractableBase>(); }

protected:
  int toolLevel(const Player& player) const override;
  int hitSound() const override { return 1; }
  void placeDecal(const Player& player) override;
  void Shake(GameObject& piece) override;
  void setReachable(bool reachable) override;
};

}  // namespace dw
