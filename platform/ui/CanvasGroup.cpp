/*
 * Combines the settings of the groups on an object and its ancestors into one alpha or one yes/no
 * answer. The three queries share a single upward walk and differ only in how they fold each group
 * in; with no group in reach they give 1 or true.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace dw {

namespace {
// Visits the enabled groups from `object` up to the first that ignores its parents.
template <class Fn>
void forEachGroup(const GameObject& object, Fn&& fn) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    bool stop = false;
    for (CanvasGroup* g : o->getComponents<CanvasGroup>()) {
      // A disabled group neither contributes nor ends the walk.
      if (!g->enabled()) continue;
      fn(*g);
      // The walk ends only after this object's remaining groups are visited, so the ignoring group
      // still applies itself.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

void CanvasGroup::reflect(TypeBuilder& t) {
  t.field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

float CanvasGroup::alphaFor(const GameObject& object) {
  float a = 1.0f;
  // Clamping each group stops an alpha of 2 from undoing a parent's fade; 0.5 under 0.5 gives
  // 0.25.
  forEachGroup(object, [&](const CanvasGroup& g) { a *= std::clamp(g.alpha, 0.0f, 1.0f); });
  return a;
}

bool CanvasGroup::interactableFor(const GameObject& object) {
  bool on = true;
  forEachGroup(object, [&](const CanvasGroup& g) { on = on && g.interactable; });
  return on;
}

bool CanvasGroup::blocksRaycastsFor(const GameObject& object) {
  bool on = true;
  forEachGroup(object, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
  return on;
}

DW_REGISTER_COMPONENT(CanvasGroup);

}  // namespace dw
