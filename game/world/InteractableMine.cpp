#include "game/world/InteractableMine.h"

#include "game/production/UpgradeSystem.h"
#include "game/world/Player.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"

namespace dw {

int InteractableMine::toolLevel(const Player& player) const {
  return player.pickaxe ? player.pickaxe->currentLevel : 0;
}

void InteractableMine::placeDecal(const Player& player) {
  GameObject* decal = instantiate(*decalPrefab.tpl);  // keeps the template's rotation
  // The visible pickaxe stands for the spark point on its head, which the player does not carry.
  if (decal && player.pickaxe) decal->transform().setPosition(player.pickaxe->transform().position());
}

void InteractableMine::Shake(GameObject& piece) {
  tween::shakeRotation(piece.transform(), 0.3f, glm::vec3(2.0f), 20, 90, true);
}

void InteractableMine::setReachable(bool reachable) {
  InteractableBase::setReachable(reachable);
  if (colliderInteractable) colliderInteractable->setActive(reachable);
}

DW_REGISTER_COMPONENT(InteractableMine);

}  // namespace dw
