/*
 * Checks where row, column and grid layout groups put their children, and how they work with size
 * fitters, inactive children and repeated passes. The two parameterised suites build a fresh
 * canvas for each case, copy the case's settings to one group, force a rebuild and hand the
 * children to a shared helper that compares their boxes within the parent. The remaining tests
 * build small trees by hand. Some of them let a frame or a full layout pass do the work instead of
 * a forced rebuild, because when the layout happens is part of what they check.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTesting.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/LinearLayoutGroup.h"

namespace dw {
namespace {

using testing::boxInParent;
using testing::UiWorld;

// Each box is left, top, width and height within the parent, with top growing downwards. The
// ASSERT on the counts leaves this helper before any indexing, but the calling test carries on.
void expectBoxes(const std::vector<RectTransform*>& children, const std::vector<glm::vec4>& expected,
                 const std::string& name) {
  ASSERT_EQ(children.size(), expected.size()) << name;
  for (size_t i = 0; i < expected.size(); ++i) {
    const glm::vec4 box = boxInParent(*children[i]);
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(box[k], expected[i][k], 0.01f) << name << ": child " << i << " component " << k;
  }
}

struct LinearCase {
  const char* name;
  bool horizontal;
  Padding padding;
  float spacing;
  Alignment alignment;
  bool controlWidth, controlHeight, expandWidth, expandHeight;
  std::vector<glm::vec4> expected;  // left, top, width, height of each child
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LinearCase. Failures then show the case's name instead of its raw bytes.
void PrintTo(const LinearCase& c, std::ostream* os) { *os << c.name; }

class LinearLayoutTest : public ::testing::TestWithParam<LinearCase> {};

// Children of 50x20, 60x30 and 40x40 in a 300x100 row or a 100x300 column.
TEST_P(LinearLayoutTest, PlacesChildren) {
  const LinearCase& c = GetParam();
  UiWorld u;
  GameObject& canvas = u.canvas();
  RectTransform& box = u.widget("Group", canvas, {0, 0}, c.horizontal ? glm::vec2(300, 100) : glm::vec2(100, 300));
  // The two branches have different pointer types, so one is cast to the shared base and the other
  // converts to it.
  LinearLayoutGroup* group = c.horizontal ? static_cast<LinearLayoutGroup*>(box.gameObject().addComponent<HorizontalLayoutGroup>())
                                          : box.gameObject().addComponent<VerticalLayoutGroup>();
  group->padding = c.padding;
  group->spacing = c.spacing;
  group->childAlignment = c.alignment;
  group->childControlWidth = c.controlWidth;
  group->childControlHeight = c.controlHeight;
  group->childForceExpandWidth = c.expandWidth;
  group->childForceExpandHeight = c.expandHeight;
  // A starts off at (7, 7), so its expected place can only come from the layout and not from where
  // it was created.
  std::vector<RectTransform*> children = {&u.widget("A", box.gameObject(), {7, 7}, {50, 20}),
                                          &u.widget("B", box.gameObject(), {0, 0}, {60, 30}),
                                          &u.widget("C", box.gameObject(), {0, 0}, {40, 40})};
  LayoutRebuilder::forceRebuild(box);
  expectBoxes(children, c.expected, c.name);
}

// The share of each child when three split the free width of a row: 300 - (50 + 60 + 40) - 2 * 10
// = 130.
const float third = 130.0f / 3;

// Padding is left, right, top, bottom. The centred row is 150 + 2 * 10 = 170 wide, so it starts at
// (300 - 170) / 2 = 65, and A, 20 high, sits at (100 - 20) / 2 = 40. At the lower right, padding
// of 10 moves the start to 300 - 10 - 150 = 140 and A's top to 100 - 10 - 20 = 70. When cells
// expand without control, the free space widens the gaps but not the children.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinearLayoutTest,
    ::testing::Values(
        LinearCase{"row, padding and spacing", true, {10, 0, 5, 0}, 5, Alignment::UpperLeft, false, false, false, false,
                   {{10, 5, 50, 20}, {65, 5, 60, 30}, {130, 5, 40, 40}}},
        LinearCase{"row, centred", true, {}, 10, Alignment::MiddleCenter, false, false, false, false,
                   {{65, 40, 50, 20}, {125, 35, 60, 30}, {195, 30, 40, 40}}},
        LinearCase{"row, lower right with padding", true, {0, 10, 0, 10}, 0, Alignment::LowerRight, false, false, false,
                   false, {{140, 70, 50, 20}, {190, 60, 60, 30}, {250, 50, 40, 40}}},
        LinearCase{"row, controlled widths share the free space", true, {}, 10, Alignment::UpperLeft, true, false,
                   true, false,
                   {{0, 0, 50 + third, 20}, {60 + third, 0, 60 + third, 30}, {130 + 2 * third, 0, 40 + third, 40}}},
        LinearCase{"row, expanded cells without control", true, {}, 10, Alignment::UpperLeft, false, false, true,
                   false, {{0, 0, 50, 20}, {60 + third, 0, 60, 30}, {130 + 2 * third, 0, 40, 40}}},
        LinearCase{"row, heights stretched to the padding", true, {0, 0, 10, 10}, 0, Alignment::UpperLeft, false, true,
                   false, true, {{0, 10, 50, 80}, {50, 10, 60, 80}, {110, 10, 40, 80}}},
        LinearCase{"column, padding and spacing", false, {5, 0, 10, 0}, 5, Alignment::UpperLeft, false, false, false,
                   false, {{5, 10, 50, 20}, {5, 35, 60, 30}, {5, 70, 40, 40}}},
        LinearCase{"column, centred", false, {}, 10, Alignment::MiddleCenter, false, false, false, false,
                   {{25, 95, 50, 20}, {20, 125, 60, 30}, {30, 165, 40, 40}}},
        LinearCase{"column, controlled heights share the free space", false, {}, 10, Alignment::UpperLeft, false, true,
                   false, true,
                   {{0, 0, 50, 20 + 190.0f / 3}, {0, 30 + 190.0f / 3, 60, 30 + 190.0f / 3},
                    {0, 70 + 380.0f / 3, 40, 40 + 190.0f / 3}}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in test names, so spaces and
      // commas are replaced. The cast matters because isalnum is undefined for negative char
      // values.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

struct GridCase {
  const char* name;
  GridConstraint constraint;
  int count;
  GridCorner corner;
  GridAxis axis;
  Alignment alignment;
  Padding padding;
  std::vector<glm::vec2> expected;  // left, top of each of five 50x40 cells
};

// Same purpose as the printer for LinearCase.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class GridLayoutTest : public ::testing::TestWithParam<GridCase> {};

// Five children in a 200x200 grid with 50x40 cells spaced (10, 5).
TEST_P(GridLayoutTest, PlacesCells) {
  const GridCase& c = GetParam();
  UiWorld u;
  GameObject& canvas = u.canvas();
  RectTransform& box = u.widget("Grid", canvas, {0, 0}, {200, 200});
  auto* grid = box.gameObject().addComponent<GridLayoutGroup>();
  grid->cellSize = {50, 40};
  grid->spacing = {10, 5};
  grid->constraint = c.constraint;
  grid->constraintCount = c.count;
  grid->startCorner = c.corner;
  grid->startAxis = c.axis;
  grid->childAlignment = c.alignment;
  grid->padding = c.padding;
  std::vector<RectTransform*> children;
  // The cells are created at 1x1, so the 50x40 expected below must be the grid's doing.
  for (int i = 0; i < 5; ++i) children.push_back(&u.widget("Cell" + std::to_string(i), box.gameObject(), {0, 0}, {1, 1}));
  LayoutRebuilder::forceRebuild(box);
  std::vector<glm::vec4> expected;
  // The cases list only corners; the size is the same for every cell.
  for (glm::vec2 p : c.expected) expected.push_back({p, 50, 40});
  expectBoxes(children, expected, c.name);
}

// Three columns take 3 * 50 + 2 * 10 = 170 of the 200 available, while a fourth would need 230.
// Starting from the right fills the same 110 wide block in mirrored order, so the first cell is at
// 60 and the block itself stays at the upper left. The centred block is 110 by 3 * 40 + 2 * 5 =
// 130, so it starts at (45, 35), and the odd fifth cell stays in the first column.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridLayoutTest,
    ::testing::Values(
        GridCase{"flexible_fits_three_columns", GridConstraint::Flexible, 0, GridCorner::UpperLeft, GridAxis::Horizontal,
                 Alignment::UpperLeft, {}, {{0, 0}, {60, 0}, {120, 0}, {0, 45}, {60, 45}}},
        GridCase{"two_columns_with_padding", GridConstraint::FixedColumnCount, 2, GridCorner::UpperLeft,
                 GridAxis::Horizontal, Alignment::UpperLeft, {10, 0, 10, 0},
                 {{10, 10}, {70, 10}, {10, 55}, {70, 55}, {10, 100}}},
        GridCase{"two_columns_from_the_right", GridConstraint::FixedColumnCount, 2, GridCorner::UpperRight,
                 GridAxis::Horizontal, Alignment::UpperLeft, {}, {{60, 0}, {0, 0}, {60, 45}, {0, 45}, {60, 90}}},
        GridCase{"two_rows_filled_by_column", GridConstraint::FixedRowCount, 2, GridCorner::UpperLeft,
                 GridAxis::Vertical, Alignment::UpperLeft, {}, {{0, 0}, {0, 45}, {60, 0}, {60, 45}, {120, 0}}},
        GridCase{"centred_block", GridConstraint::FixedColumnCount, 2, GridCorner::UpperLeft, GridAxis::Horizontal,
                 Alignment::MiddleCenter, {}, {{45, 35}, {105, 35}, {45, 80}, {105, 80}, {45, 125}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutGroupTest, InactiveChildrenLeaveNoGap) {
  UiWorld u;
  GameObject& canvas = u.canvas();
  RectTransform& row = u.widget("Row", canvas, {0, 0}, {300, 50});
  row.gameObject().addComponent<HorizontalLayoutGroup>()->spacing = 10;
  RectTransform& a = u.widget("A", row.gameObject(), {0, 0}, {50, 50});
  RectTransform& b = u.widget("B", row.gameObject(), {0, 0}, {50, 50});
  RectTransform& c = u.widget("C", row.gameObject(), {0, 0}, {50, 50});
  // Takes B out between its two siblings, where a leftover slot or a doubled spacing would show.
  b.gameObject().setActive(false);
  LayoutRebuilder::forceRebuild(row);
  EXPECT_EQ(boxInParent(a).x, 0);
  // A's width plus a single spacing, 50 + 10. Had B kept its place, C would be at 120.
  EXPECT_EQ(boxInParent(c).x, 60);
}

TEST(LayoutGroupTest, ContentSizeFitterWrapsNestedGroups) {
  // A column of rows, each row as wide as its entries: the pattern of resource bars.
  UiWorld u;
  GameObject& canvas = u.canvas();
  RectTransform& column = u.widget("Column", canvas, {0, 0}, {0, 0});
  auto* vertical = column.gameObject().addComponent<VerticalLayoutGroup>();
  vertical->spacing = 4;
  auto* columnFit = column.gameObject().addComponent<ContentSizeFitter>();
  // The column and its rows are created with no size, so each must get its size from its content:
  // the entries size the rows, and the rows size the column.
  columnFit->horizontalFit = columnFit->verticalFit = FitMode::PreferredSize;
  std::vector<RectTransform*> rows;
  for (int r = 0; r < 2; ++r) {
    RectTransform& row = u.widget("Row" + std::to_string(r), column.gameObject(), {0, 0}, {0, 0});
    auto* horizontal = row.gameObject().addComponent<HorizontalLayoutGroup>();
    horizontal->padding = {5, 5, 2, 2};
    horizontal->spacing = 3;
    auto* fit = row.gameObject().addComponent<ContentSizeFitter>();
    fit->horizontalFit = fit->verticalFit = FitMode::PreferredSize;
    // Row 0 gets one entry and row 1 gets two, so the column has to pick the wider row.
    for (int i = 0; i <= r; ++i) u.widget("Entry", row.gameObject(), {0, 0}, {20, 10});
    rows.push_back(&row);
  }
  u.world.stepFrames(1);  // the layout pass runs on its own before drawing
  // One entry plus padding: 20 + 5 + 5 wide and 10 + 2 + 2 high.
  EXPECT_EQ(rows[0]->size(), glm::vec2(30, 14));
  // Two entries, one spacing and the padding: 40 + 3 + 10 = 53.
  EXPECT_EQ(rows[1]->size(), glm::vec2(53, 14));
  // As wide as the widest row, and as high as both rows with one spacing: 14 + 4 + 14 = 32.
  EXPECT_EQ(column.size(), glm::vec2(53, 32));
  EXPECT_EQ(boxInParent(*rows[1]).y, 18);
}

TEST(LayoutGroupTest, ForceRebuildPlacesANewChildAtOnce) {
  UiWorld u;
  GameObject& canvas = u.canvas();
  RectTransform& row = u.widget("Row", canvas, {0, 0}, {300, 50});
  row.gameObject().addComponent<HorizontalLayoutGroup>();
  u.widget("A", row.gameObject(), {0, 0}, {50, 50});
  // Lets the row settle with only A in it, so that B arrives after a finished layout.
  u.world.stepFrames(1);
  RectTransform& added = u.widget("B", row.gameObject(), {0, 0}, {50, 50});
  // Makes sure the check after the rebuild means something: B is not in its slot merely by being
  // added.
  EXPECT_NE(boxInParent(added).x, 50);
  LayoutRebuilder::forceRebuild(row);
  EXPECT_EQ(boxInParent(added).x, 50);
  // The world position is written too, so a widget can be pointed at straight away.
  EXPECT_EQ(added.position().x, 640 - 150 + 50 + 25);
}

TEST(LayoutGroupTest, ALayoutPassThatMovesNothingLeavesEveryTransformUnchanged) {
  UiWorld u;
  GameObject& canvas = u.canvas();
  // A scale other than 1 brings fractional factors into the pass, where rounding could make a
  // recomputed value differ from the stored one.
  canvas.addComponent<CanvasScaler>()->constantScale = 1.5f;
  RectTransform& column = u.widget("Column", canvas, {10, -20}, {0, 0});
  auto* vertical = column.gameObject().addComponent<VerticalLayoutGroup>();
  vertical->spacing = 4;
  auto* fit = column.gameObject().addComponent<ContentSizeFitter>();
  fit->horizontalFit = fit->verticalFit = FitMode::PreferredSize;
  // The grid is itself a child of the fitted column, so nested groups are covered by the same
  // check.
  RectTransform& grid = u.widget("Grid", column.gameObject(), {0, 0}, {90, 90});
  grid.gameObject().addComponent<GridLayoutGroup>();
  for (int i = 0; i < 3; ++i) {
    u.widget("Row" + std::to_string(i), column.gameObject(), {0, 0}, {40, 10});
    u.widget("Cell" + std::to_string(i), grid.gameObject(), {0, 0}, {10, 10});
  }
  u.layout();
  // The stamp is static and not tied to one object, so a single comparison covers all the
  // transforms in the tree. It is read only after a first pass has put everything in place.
  const uint64_t settled = Transform::latestChangeStamp();
  u.layout();
  // Equality is the point here: a pass that wrote back even the same values with a new stamp would
  // fail.
  EXPECT_EQ(Transform::latestChangeStamp(), settled);

  vertical->spacing = 6;  // a real change still reaches the transforms
  u.layout();
  EXPECT_NE(Transform::latestChangeStamp(), settled);
}

}  // namespace
}  // namespace dw
