#pragma once
// A tree: a resource node cut with the axe.

#include "game/world/InteractableBase.h"

namespace dw {

/// A node whose yield follows the axe's level; its hit effect sits at the tree itself.
class InteractableTree : public InteractableBase {
public:
  /// The rotation shake of a hit branch; the standalone node shakes the same way.
  static void shakePiece(GameObject& piece);

  static void reflect(TypeBuilder& t) { t.base<InteractableBase>(); }

protected:
  int toolLevel(const Player& player) const override;
  int hitSound() const override { return 0; }
  void placeDecal(const Player& player) override;
  void Shake(GameObject& piece) override { shakePiece(piece); }
};

}  // namespace dw
