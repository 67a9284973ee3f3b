#pragma once
// Children in a grid of equal cells.

#include "platform/ui/LayoutGroup.h"

namespace dw {

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
DW_ENUM_NAMES(GridCorner, "UpperLeft", "UpperRight", "LowerLeft", "LowerRight")
enum class GridAxis { Horizontal, Vertical };
DW_ENUM_NAMES(GridAxis, "Horizontal", "Vertical")
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
DW_ENUM_NAMES(GridConstraint, "Flexible", "FixedColumnCount", "FixedRowCount")

/// Every child gets `cellSize`. Cells fill from `startCorner` along `startAxis`; the column count
/// is as many as fit (Flexible) or fixed by the constraint.
class GridLayoutGroup : public LayoutGroup {
public:
  glm::vec2 cellSize{100.0f, 100.0f};
  glm::vec2 spacing{0.0f, 0.0f};
  GridCorner startCorner = GridCorner::UpperLeft;
  GridAxis startAxis = GridAxis::Horizontal;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  static void reflect(TypeBuilder& t);

  void arrange() override;
  glm::vec2 preferredSize() const override;

  /// Columns and rows for `count` children in the current rectangle.
  glm::ivec2 gridShape(int count) const;
};

}  // namespace dw
