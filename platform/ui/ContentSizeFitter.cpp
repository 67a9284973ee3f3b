/*
 * Copies the neighbouring layout group's preferred size onto the rectangle, for the axes set to
 * PreferredSize.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/core/GameObject.h"
#include "platform/ui/LayoutGroup.h"

namespace dw {

void ContentSizeFitter::reflect(TypeBuilder& t) {
  t.field("horizontalFit", &ContentSizeFitter::horizontalFit).field("verticalFit", &ContentSizeFitter::verticalFit);
}

void ContentSizeFitter::fit() {
  auto* group = getComponent<LayoutGroup>();
  auto* rt = getComponent<RectTransform>();
  if (!group || !rt || !group->enabled()) return;
  // Measured once, before either axis changes, so a group whose preferred size depends on its
  // current rectangle answers for the old one.
  const glm::vec2 preferred = group->preferredSize();
  if (horizontalFit == FitMode::PreferredSize) rt->setSizeAlongAxis(0, preferred.x);
  if (verticalFit == FitMode::PreferredSize) rt->setSizeAlongAxis(1, preferred.y);
}

DW_REGISTER_COMPONENT(ContentSizeFitter);

}  // namespace dw
