#include "game/world/Torch.h"

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace dw {

void Torch::onEnable() {
  if (GameObject* body = engine().find("Player")) player = body;
  hold(true);
}

void Torch::onDisable() { hold(false); }

void Torch::hold(bool holding) const {
  if (!player) return;
  if (auto* animator = player->getComponent<Animator>()) animator->setBool("IsHoldingTorch", holding);
}

void Torch::reflect(TypeBuilder&) {}

DW_REGISTER_COMPONENT(Torch);

}  // namespace dw
