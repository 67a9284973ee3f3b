/*
 * Lays children out in equal cells. gridShape turns a child count into columns and rows;
 * preferredSize and arrange both build on it, so measuring and placing agree for the same
 * rectangle. arrange then aligns the whole block inside the padding and gives each child a cell by
 * its sibling index.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace dw {

void GridLayoutGroup::reflect(TypeBuilder& t) {
  t.base<LayoutGroup>()
      .field("cellSize", &GridLayoutGroup::cellSize)
      .field("spacing", &GridLayoutGroup::spacing)
      .field("startCorner", &GridLayoutGroup::startCorner)
      .field("startAxis", &GridLayoutGroup::startAxis)
      .field("constraint", &GridLayoutGroup::constraint)
      .field("constraintCount", &GridLayoutGroup::constraintCount);
}

glm::ivec2 GridLayoutGroup::gridShape(int count) const {
  if (count <= 0) return {0, 0};
  // At least 1, since it is used as a divisor below.
  const int fixed = std::max(1, constraintCount);
  int columns = 1, rows = 1;
  switch (constraint) {
    case GridConstraint::FixedColumnCount:
      // Fewer children than the fixed count leave no empty columns. The rows round up: 7 children
      // in 3 columns need (7 + 2) / 3 = 3.
      columns = std::min(fixed, count);
      rows = (count + fixed - 1) / fixed;
      break;
    case GridConstraint::FixedRowCount:
      rows = std::min(fixed, count);
      columns = (count + fixed - 1) / fixed;
      break;
    case GridConstraint::Flexible: {
      const glm::vec2 inner = ownRect().size() - padding.total();
      // n cells take n * step less one spacing, so one spacing is added before dividing: 320 wide
      // with cells of 100 and spacing 10 gives 330 / 110 = 3. The small constant keeps an exact
      // fit from rounding down, and the minimum of 1 protects the divisions that follow.
      const auto fit = [&](int axis) {
        const float step = cellSize[axis] + spacing[axis];
        return step > 0 ? std::max(1, int(std::floor((inner[axis] + spacing[axis] + 0.001f) / step))) : 1;
      };
      if (startAxis == GridAxis::Horizontal) {
        columns = std::min(fit(0), count);
        rows = (count + columns - 1) / columns;
      } else {
        rows = std::min(fit(1), count);
        columns = (count + rows - 1) / rows;
      }
      break;
    }
  }
  return {columns, rows};
}

// In Flexible mode the result depends on the current rectangle, through gridShape. An empty grid
// needs only its padding.
glm::vec2 GridLayoutGroup::preferredSize() const {
  const glm::ivec2 shape = gridShape(int(layoutChildren().size()));
  glm::vec2 size(0.0f);
  for (int axis = 0; axis < 2; ++axis)
    if (shape[axis] > 0) size[axis] = shape[axis] * cellSize[axis] + (shape[axis] - 1) * spacing[axis];
  return size + padding.total();
}

void GridLayoutGroup::arrange() {
  const auto children = layoutChildren();
  const int count = int(children.size());
  if (count == 0) return;
  const glm::ivec2 shape = gridShape(count);
  const glm::vec2 inner = ownRect().size() - padding.total();
  const glm::vec2 used = glm::vec2(shape) * cellSize + glm::vec2(shape - 1) * spacing;
  const glm::vec2 align(horizontalFraction(childAlignment), verticalFraction(childAlignment));
  // Shares out the leftover space: 320 inside with 210 used and centred starts 55 past the
  // padding. If the grid is too large the leftover is negative, and a centred grid overflows both
  // sides equally.
  const glm::vec2 start = glm::vec2(padding.left, padding.top) + (inner - used) * align;
  const bool fromRight = startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
  const bool fromBottom = startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight;
  for (int i = 0; i < count; ++i) {
    // In a grid of 3 columns and 2 rows, child 4 lands in column 1, row 1 when filling
    // horizontally, and in column 2, row 0 when filling vertically.
    int column = startAxis == GridAxis::Horizontal ? i % shape.x : i / shape.y;
    int row = startAxis == GridAxis::Horizontal ? i / shape.x : i % shape.y;
    // Mirroring the index keeps the fill order but starts from the opposite side, so the gap of an
    // incomplete row moves to the left.
    if (fromRight) column = shape.x - 1 - column;
    if (fromBottom) row = shape.y - 1 - row;
    placeChild(*children[size_t(i)], 0, start.x + column * (cellSize.x + spacing.x), cellSize.x);
    placeChild(*children[size_t(i)], 1, start.y + row * (cellSize.y + spacing.y), cellSize.y);
  }
}

DW_REGISTER_COMPONENT(GridLayoutGroup);

}  // namespace dw
