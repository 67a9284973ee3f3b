/*
 * Walks the active objects of a widget subtree twice, since a group can place children only once
 * the fitters have settled their sizes.
 */
#include "platform/ui/LayoutRebuilder.h"

#include "platform/core/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutGroup.h"

namespace dw {

void LayoutRebuilder::forceRebuild(RectTransform& root) { rebuild(root.gameObject()); }

void LayoutRebuilder::rebuild(GameObject& root) {
  if (!root.activeInHierarchy()) return;
  fitSizes(root);
  arrange(root);
}

void LayoutRebuilder::fitSizes(GameObject& object) {
  for (auto& child : object.children())
    if (child->activeInHierarchy()) fitSizes(*child);
  for (ContentSizeFitter* f : object.getComponents<ContentSizeFitter>())
    if (f->enabled()) f->fit();
}

void LayoutRebuilder::arrange(GameObject& object) {
  if (auto* rt = object.getComponent<RectTransform>()) rt->syncTransform();
  for (LayoutGroup* g : object.getComponents<LayoutGroup>())
    if (g->enabled()) g->arrange();
  // Descending after the groups have run lets each child lay out its own children in the size its
  // parent just gave it.
  for (auto& child : object.children())
    if (child->activeInHierarchy()) arrange(*child);
}

}  // namespace dw
