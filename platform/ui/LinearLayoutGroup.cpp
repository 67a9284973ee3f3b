/*
 * Places children one after another along a main axis and aligns or stretches them across it. Axes
 * are vector indices, 0 for x and 1 for y, so the same code serves rows and columns. arrange()
 * starts from the children's current sizes, so those must be settled before it runs.
 */
#include "platform/ui/LinearLayoutGroup.h"

#include <algorithm>

namespace dw {

void LinearLayoutGroup::reflect(TypeBuilder& t) {
  t.base<LayoutGroup>()
      .field("spacing", &LinearLayoutGroup::spacing)
      .field("childControlWidth", &LinearLayoutGroup::childControlWidth)
      .field("childControlHeight", &LinearLayoutGroup::childControlHeight)
      .field("childForceExpandWidth", &LinearLayoutGroup::childForceExpandWidth)
      .field("childForceExpandHeight", &LinearLayoutGroup::childForceExpandHeight);
}

glm::vec2 LinearLayoutGroup::preferredSize() const {
  const auto children = layoutChildren();
  glm::vec2 size(0.0f);
  for (RectTransform* c : children) {
    const glm::vec2 s = c->size();
    size[axis_] += s[axis_];
    size[1 - axis_] = std::max(size[1 - axis_], s[1 - axis_]);
  }
  if (!children.empty()) size[axis_] += spacing * float(children.size() - 1);
  return size + padding.total();
}

void LinearLayoutGroup::arrange() {
  const auto children = layoutChildren();
  // Leaving here keeps the unsigned `size() - 1` and the division by the child count away from
  // zero.
  if (children.empty()) return;
  const glm::vec2 inner = ownRect().size() - padding.total();
  const glm::vec2 start(padding.left, padding.top);
  const glm::vec2 align(horizontalFraction(childAlignment), verticalFraction(childAlignment));
  const int main = axis_, cross = 1 - axis_;

  float used = spacing * float(children.size() - 1);
  for (RectTransform* c : children) used += c->size()[main];
  // Children that overflow leave no free space: they keep their sizes and run past the far edge.
  const float free = std::max(0.0f, inner[main] - used);
  // With an inner width of 300, three children of 60 and spacing 10, `used` is 200 and `free` 100:
  // force expand widens each cell by 33.3, otherwise alignment shifts the whole block.
  const float share = expands(main) ? free / float(children.size()) : 0.0f;
  const bool grow = controls(main) && expands(main);

  float offset = start[main] + (expands(main) ? 0.0f : free * align[main]);
  for (RectTransform* c : children) {
    const glm::vec2 own = c->size();
    // Main axis: a controlled child takes its whole cell, an uncontrolled one sits in it.
    const float cell = own[main] + share;
    const float mainSize = grow ? cell : own[main];
    placeChild(*c, main, offset + (cell - mainSize) * align[main], mainSize);
    // Cross axis: stretched to the inner size, or aligned in it.
    const float crossSize = controls(cross) && expands(cross) ? inner[cross] : own[cross];
    placeChild(*c, cross, start[cross] + (inner[cross] - crossSize) * align[cross], crossSize);
    offset += cell + spacing;
  }
}

DW_REGISTER_COMPONENT(LinearLayoutGroup);
DW_REGISTER_COMPONENT(HorizontalLayoutGroup);
DW_REGISTER_COMPONENT(VerticalLayoutGroup);

}  // namespace dw
