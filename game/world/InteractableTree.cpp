/*
 * Supplies the tree's part of the shared node behaviour: the tool level is read from the player's
 * axe, and hits shake a piece and leave a decal.
 */
#include "game/world/InteractableTree.h"

#include "game/production/UpgradeSystem.h"
#include "game/world/Player.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"

namespace dw {

void InteractableTree::shakePiece(GameObject& piece) {
  tween::shakeRotation(piece.transform(), 0.5f, glm::vec3(10.0f), 10, 90, true);
}

int InteractableTree::toolLevel(const Player& player) const {
  // Level 0 stands for a player without an axe.
  return player.axe ? player.axe->currentLevel : 0;
}

void InteractableTree::placeDecal(const Player&) {
  instantiate(*decalPrefab.tpl, transform().position(), transform().rotation());
}

DW_REGISTER_COMPONENT(InteractableTree);

}  // namespace dw
