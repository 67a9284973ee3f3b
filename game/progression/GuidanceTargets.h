#pragma once
// Small helpers the guidance shares between the mission chain and the quest board.

#include <glm/glm.hpp>

namespace dw {

class GameObject;
class RectTransform;

/// Among the other children of `target`'s parent, the one nearest to `from` whose inventory still
/// holds something (on equal distance the first in child order); null when none does.
GameObject* nearestStockedSibling(const GameObject& target, const glm::vec3& from);

/// Points a screen-space arrow at `rect`, its first child bobbing from −100 to −200 and back every
/// 0.4 s, drawn above its siblings; null hides it. `realTime` keeps it bobbing while the game is held.
void pointArrowAt(RectTransform& arrow, RectTransform* rect, bool realTime);

}  // namespace dw
