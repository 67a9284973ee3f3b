#pragma once
// Rows and columns: children side by side along one axis.

#include "platform/ui/LayoutGroup.h"

namespace dw {

/// Lays children out along `axis()` with `spacing` between them. With child control and force
/// expand together, children share out the free space; force expand alone spreads their cells.
class LinearLayoutGroup : public LayoutGroup {
public:
  float spacing = 0;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  void arrange() override;
  glm::vec2 preferredSize() const override;

  static void reflect(TypeBuilder& t);

protected:
  explicit LinearLayoutGroup(int axis) : axis_(axis) {}

private:
  bool controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
  bool expands(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
  int axis_;
};

/// Children in a row, left to right.
class HorizontalLayoutGroup : public LinearLayoutGroup {
public:
  HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
  static void reflect(TypeBuilder& t) { t.base<LinearLayoutGroup>(); }
};

/// Children in a column, top to bottom.
class VerticalLayoutGroup : public LinearLayoutGroup {
public:
  VerticalLayoutGroup() : LinearLayoutGroup(1) {}
  static void reflect(TypeBuilder& t) { t.base<LinearLayoutGroup>(); }
};

}  // namespace dw
