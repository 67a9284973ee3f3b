#include "game/progression/GuidanceTargets.h"

#include <limits>

#include "game/inventory/InventorySystem.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/WidgetTweens.h"

namespace dw {

GameObject* nearestStockedSibling(const GameObject& target, const glm::vec3& from) {
  if (!target.parent()) return nullptr;
  GameObject* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (const auto& sibling : target.parent()->children()) {
    if (sibling.get() == &target) continue;
    const InventorySystem* stock = sibling->getComponent<InventorySystem>();
    if (!stock || stock->isEmpty()) continue;
    const float distance = glm::distance(from, sibling->transform().position());
    if (distance < best) {  // strictly nearer: on a tie the first in child order stays
      best = distance;
      nearest = sibling.get();
    }
  }
  return nearest;
}

void pointArrowAt(RectTransform& arrow, RectTransform* rect, bool realTime) {
  GameObject& shown = arrow.gameObject();
  GameObject* tip = shown.children().empty() ? nullptr : shown.children().front().get();
  if (tip) tween::kill(tip);
  if (!rect) {
    shown.setActive(false);
    return;
  }
  // Shown first: a widget placed while inactive would take its data's place when it first wakes.
  shown.setActive(true);
  arrow.setPosition(rect->position());
  if (RectTransform* bobbing = tip ? tip->getComponent<RectTransform>() : nullptr) {
    bobbing->setAnchoredPosition({bobbing->anchoredPosition.x, -100});
    tween::anchoredPositionY(*bobbing, -200, 0.4f).setLoops(-1, LoopType::Yoyo).setRealTime(realTime);
  }
  if (GameObject* parent = shown.parent()) shown.setSiblingIndex(int(parent->children().size()) - 1);
}

}  // namespace dw
