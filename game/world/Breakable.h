#pragma once
// Barricades and piles the player's attack swings break apart.

#include "game/world/BreakableBase.h"

namespace dw {

/// A barricade or pile: each hit breaks off one piece (or splits it in two halves when `is2To1`);
/// the last one removes the solid collider and lets a stack of loose pieces collapse.
class Breakable : public BreakableBase {
public:
  /// Solid collider removed when the last piece breaks.
  Ref<GameObject> mainCollider;
  /// Parent of loose pieces that collapse at the final break of `Break1`; may be none.
  Ref<GameObject> stackedPieces;
  bool is2To1 = false;

  Breakable() { sfxIndex = 14; }

  /// One hit that pushes the whole piece away.
  void Break1();
  /// One hit that splits the piece into its first two children.
  void Break2To1();

  static void reflect(TypeBuilder& t);

protected:
  void showBrokenExtras() override;
};

}  // namespace dw
