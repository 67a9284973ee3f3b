#include "game/trade/RewardVideoButton.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "sdk/core/KilnCore.h"

namespace dw {

void RewardVideoButton::restartAll(Engine& engine) {
  // Every canvas: the island's windows each have their own.
  for (RewardVideoButton* button : engine.findObjectsOfType<RewardVideoButton>())
    if (button->isActiveAndEnabled()) button->restart();
}

void RewardVideoButton::onEnable() {
  selfButton_ = getComponent<Button>();
  if (_graphicColors.empty())
    for (Graphic* graphic : gameObject().getComponentsInChildren<Graphic>(true)) _graphicColors[graphic] = graphic->color;
  restart();
}

void RewardVideoButton::restart() {
  stopRoutine(availability_);
  availability_ = startRoutine(availability());
}

Routine RewardVideoButton::availability() {
  setInteractableColorState(false);
  co_await waitEndOfFrame();
  while (!kiln::KilnCore::AdManager().IsRewardedAvailable()) co_await waitRealSeconds(kPollSeconds);
  setInteractableColorState(true);
}

void RewardVideoButton::setInteractableColorState(bool state) {
  Button* button = selfButton_.get();
  if (!button || button->interactable == state) return;
  button->setInteractable(state);
  for (Graphic* graphic : gameObject().getComponentsInChildren<Graphic>(true)) {
    if (state) {
      if (const auto it = _graphicColors.find(graphic); it != _graphicColors.end()) graphic->color = it->second;
    } else {
      const Color c = graphic->color;
      graphic->color = {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 1.0f};
    }
  }
}

DW_REGISTER_COMPONENT(RewardVideoButton);

}  // namespace dw
