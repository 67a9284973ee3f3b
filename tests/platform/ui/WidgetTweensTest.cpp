/*
 * Builds small canvases in a UiWorld, starts tweens on their widgets and runs the world's clock to
 * see what the widgets hold midway, at the end, after a kill and while game time stands still.
 * Starting a tween only sets it going; the values move when the world is run, so each test reads
 * the widget's own fields after doing so.
 */
#include <gtest/gtest.h>

#include "UiTesting.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/WidgetTweens.h"

namespace dw {
namespace {

using testing::UiWorld;

TEST(WidgetTweensTest, EachTweenReachesItsEndValue) {
  UiWorld u;
  GameObject& canvas = u.canvas();
  RectTransform& panel = u.widget("Panel", canvas, {10, 20}, {100, 50});
  Image& bar = u.image("Bar", panel.gameObject(), {0, 0}, {10, 10});
  auto* group = panel.gameObject().addComponent<CanvasGroup>();
  tween::anchoredPositionY(panel, -400, 0.3f).setEase(Ease::OutBack);
  tween::sizeDelta(panel, {0, 0}, 0.3f);
  tween::fillAmount(bar, 0.5f, 0.3f);
  tween::color(bar, {0, 1, 0, 1}, 0.3f);
  tween::fade(bar, 0.25f, 0.3f);
  tween::fade(*group, 0, 0.3f);
  // Half of the 0.3 s duration: the fill must lie strictly between 0.5 and 1, which a tween that
  // jumped to its end would fail.
  u.world.runFor(0.15);
  EXPECT_GT(bar.fillAmount, 0.5f);
  EXPECT_LT(bar.fillAmount, 1.0f);
  u.world.runFor(0.3);
  EXPECT_EQ(panel.anchoredPosition, glm::vec2(10, -400));
  EXPECT_EQ(panel.sizeDelta, glm::vec2(0, 0));
  EXPECT_EQ(bar.fillAmount, 0.5f);
  // The two targets disagree on alpha, 1 from color and 0.25 from fade; the fade, started later,
  // decides it.
  EXPECT_EQ(bar.color, (Color{0, 1, 0, 0.25f}));
  EXPECT_EQ(group->alpha, 0.0f);
  // The transform follows at once, so the widget can be pointed at mid-animation.
  EXPECT_EQ(panel.position().y, 360 - 400);
}

TEST(WidgetTweensTest, KillingTheObjectsTweensStopsThem) {
  UiWorld u;
  GameObject& canvas = u.canvas();
  RectTransform& panel = u.widget("Panel", canvas, {0, 0}, {100, 50});
  tween::anchoredPositionX(panel, 100, 1.0f);
  u.world.runFor(0.2);
  auto& runner = u.world.engine().service<TweenRunner>();
  EXPECT_TRUE(runner.isTweening(&panel.gameObject()));
  // Tweens are looked up by their object's address, and kill returns how many it stopped.
  EXPECT_EQ(runner.kill(&panel.gameObject()), 1);
  const float stoppedAt = panel.anchoredPosition.x;
  u.world.runFor(1.0);
  EXPECT_EQ(panel.anchoredPosition.x, stoppedAt);
}

TEST(WidgetTweensTest, RealTimeTweensRunWhileTheGameIsFrozen) {
  UiWorld u;
  GameObject& canvas = u.canvas();
  auto* group = u.widget("Window", canvas, {0, 0}, {100, 50}).gameObject().addComponent<CanvasGroup>();
  group->alpha = 0;
  tween::fade(*group, 1, 0.2f).setRealTime();
  u.world.engine().time().timeScale = 0;
  u.world.stepFrames(20);
  EXPECT_EQ(group->alpha, 1.0f);
}

}  // namespace
}  // namespace dw
