// The scroll view: bounds, wheel and drag scrolling, and rows outside the viewport that can be
// neither seen nor clicked.

#include <gtest/gtest.h>

#include "UiTesting.h"
#include "platform/input/InputState.h"

namespace dw {
namespace {

using testing::ScrollList;
using testing::UiWorld;

class ScrollRectTest : public ::testing::Test {
protected:
  UiWorld u;
  GameObject& canvas = u.canvas();
  ScrollList list{u, canvas, 10};  // 600 units of rows in a 200 unit viewport

  /// How far the content has moved up from the top.
  float scrolled() { return list.content->anchoredPosition.y; }
  int totalClicks() {
    int n = 0;
    for (int c : list.clicks) n += c;
    return n;
  }
};

TEST_F(ScrollRectTest, ARowOutsideTheViewportCannotBeClickedUntilScrolledIn) {
  // Row 5 lies below the viewport, where no other widget is: without the mask it would take the tap.
  EXPECT_FALSE(u.tap(ScrollList::rowCentre(5)));
  EXPECT_EQ(totalClicks(), 0);
  EXPECT_TRUE(u.tap(ScrollList::rowCentre(1)));
  EXPECT_EQ(list.clicks[1], 1);

  list.view->scrollBy(300);
  EXPECT_FLOAT_EQ(scrolled(), 300);
  EXPECT_TRUE(u.tap(ScrollList::rowCentre(5, 300)));
  EXPECT_EQ(list.clicks[5], 1);
  EXPECT_FALSE(u.tap(ScrollList::rowCentre(1, 300)));  // now above the viewport
  EXPECT_EQ(list.clicks[1], 1);

  // A row half inside takes the pointer only on its inside part: row 2's top half is above.
  list.view->scrollBy(-300 + 145);  // row 2 spans 460+15 .. 460-35
  EXPECT_TRUE(u.tap({640, 450}));
  EXPECT_FALSE(u.tap({640, 470}));
  EXPECT_EQ(list.clicks[2], 1);
}

TEST_F(ScrollRectTest, TheDrawListClipsRowsToTheViewportOnScreen) {
  for (const UiDrawItem& item : u.ui().drawList()) {
    const std::string name = item.graphic->gameObject().name();
    EXPECT_TRUE(item.clipped) << name;  // the viewport's own graphic included
    EXPECT_EQ(item.clipRect.min, glm::vec2(490, 260)) << name;
    EXPECT_EQ(item.clipRect.max, glm::vec2(790, 460)) << name;
  }
  // Another widget beside the list is not clipped.
  u.image("Beside", canvas, {400, 0}, {50, 50});
  const auto items = u.ui().drawList();
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.back().graphic->gameObject().name(), "Beside");
  EXPECT_FALSE(items.back().clipped);

  // Masks inside masks clip to what both allow.
  RectTransform& inner = *list.buttons[0]->getComponent<RectTransform>();
  inner.gameObject().addComponent<RectMask>();
  GameObject& badge = u.image("Badge", inner.gameObject(), {200, 0}, {100, 20}).gameObject();
  for (const UiDrawItem& item : u.ui().drawList())
    if (&item.graphic->gameObject() == &badge) {
      EXPECT_EQ(item.clipRect.min, glm::vec2(500, 410));  // row 0: 500-780 across, 410-460 up
      EXPECT_EQ(item.clipRect.max, glm::vec2(780, 460));
    }
}

TEST_F(ScrollRectTest, TheContentStaysWithinTheViewport) {
  struct Step {
    const char* what;
    void (*act)(ScrollRect&);
    float expectScrolled;
    float expectNormalized;
  };
  const Step steps[] = {
      {"wheel up at the top", [](ScrollRect& v) { v.scrollWheel(3); }, 0, 1},
      {"two notches down", [](ScrollRect& v) { v.scrollWheel(-2); }, 80, 0.8f},
      {"far past the bottom", [](ScrollRect& v) { v.scrollBy(5000); }, 400, 0},
      {"half way", [](ScrollRect& v) { v.setVerticalNormalizedPosition(0.5f); }, 200, 0.5f},
      {"far past the top", [](ScrollRect& v) { v.dragBy(-9000); }, 0, 1},
  };
  for (const Step& s : steps) {
    s.act(*list.view);
    EXPECT_NEAR(scrolled(), s.expectScrolled, 1e-3f) << s.what;
    EXPECT_NEAR(list.view->verticalNormalizedPosition(), s.expectNormalized, 1e-4f) << s.what;
  }

  // Rows removed so that the content is shorter than the viewport: it goes back to the top.
  list.view->scrollBy(400);
  list.content->setSizeDelta({0, 120});
  u.world.stepFrames(1);
  EXPECT_NEAR(scrolled(), 0, 1e-3f);
  EXPECT_FLOAT_EQ(list.view->verticalNormalizedPosition(), 1);
}

TEST_F(ScrollRectTest, ADragScrollsAndDoesNotClickButAShortWobbleStillClicks) {
  UiSystem& ui = u.ui();
  const glm::vec2 start = ScrollList::rowCentre(2);
  ui.pointerDown(start);
  ui.pointerMove(start + glm::vec2(0, 6));  // within the threshold: still a tap
  EXPECT_EQ(ui.draggedScrollRect(), nullptr);
  EXPECT_TRUE(ui.pointerUp(start + glm::vec2(0, 6)));
  EXPECT_EQ(list.clicks[2], 1);

  ui.pointerDown(start);
  ui.pointerMove(start + glm::vec2(0, 40));
  EXPECT_EQ(ui.draggedScrollRect(), list.view);
  ui.pointerMove(start + glm::vec2(0, 120));
  EXPECT_NEAR(scrolled(), 120, 1e-3f);  // the content follows the pointer
  EXPECT_FALSE(ui.pointerUp(start + glm::vec2(0, 120)));
  EXPECT_EQ(totalClicks(), 1);
  EXPECT_EQ(ui.draggedScrollRect(), nullptr);

  // A press outside any scroll view never drags one.
  ui.pointerDown({100, 100});
  ui.pointerMove({100, 300});
  EXPECT_NEAR(scrolled(), 120, 1e-3f);
  ui.pointerUp({100, 300});
}

// The wheel and drags arrive through the input queue at the next frame, like every pointer event.
TEST_F(ScrollRectTest, TheWheelScrollsTheViewUnderThePointer) {
  InputState& input = u.world.engine().service<InputState>();
  input.scroll({100, 100}, -1);  // beside the list
  u.world.stepFrames(1);
  EXPECT_NEAR(scrolled(), 0, 1e-3f);
  input.scroll(ScrollList::rowCentre(1), -2);
  EXPECT_NEAR(scrolled(), 0, 1e-3f);
  u.world.stepFrames(1);
  EXPECT_NEAR(scrolled(), 80, 1e-3f);

  input.pointerDown(ScrollList::rowCentre(1, 80));
  input.pointerMove(ScrollList::rowCentre(1, 80) + glm::vec2(0, 50));
  input.pointerUp(ScrollList::rowCentre(1, 80) + glm::vec2(0, 50));
  u.world.stepFrames(1);
  EXPECT_NEAR(scrolled(), 130, 1e-3f);
  EXPECT_EQ(totalClicks(), 0);
}

}  // namespace
}  // namespace dw
