// The full-screen fade: clears after the start, goes to black and comes back around a respawn.

#include "game/feedback/FadeScreen.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

const char* kFadeScene = R"({"name": "Fade", "objects": [
  {"name": "Canvas", "components": [{"component": "Canvas", "sortOrder": 100}], "children": [
    {"name": "Fade", "components": [
      {"component": "RectTransform", "anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1}},
      {"component": "Image", "color": "#000000ff", "raycastTarget": false},
      {"component": "FadeScreen"}]}]}]})";

class FadeScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(world.loadScene(kFadeScene, "fade.json"));
    image = world.engine().find("Canvas/Fade")->getComponent<Image>();
    ASSERT_TRUE(image);
  }
  float alpha() const { return image->color.a; }
  bool shown() const { return image->gameObject().activeSelf(); }

  HeadlessWorld world;
  Image* image = nullptr;
};

// The clearing runs from 0.5 to 1.5 s; the samples fall at 0.45, 1.0 and 1.6 s.
TEST_F(FadeScreenTest, TheScreenClearsHalfASecondAfterTheStartAndHides) {
  world.runFor(0.45);
  EXPECT_TRUE(shown());
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  world.runFor(0.55);  // 1 s: half way through the clearing
  // The wide range only asks that the fade is under way, whatever its easing or frame rounding.
  EXPECT_GT(alpha(), 0.05f);
  EXPECT_LT(alpha(), 0.95f);
  world.runFor(0.6);
  EXPECT_FALSE(shown());
  EXPECT_FLOAT_EQ(alpha(), 0.0f);
}

TEST_F(FadeScreenTest, FadingOutShowsBlackAfterASecondAndFadingInClearsAfterItsDelay) {
  world.runFor(2);
  FadeScreen::Fadeout();
  // The image is switched on within the call, before the next frame.
  EXPECT_TRUE(shown());
  world.runFor(0.5);
  EXPECT_GT(alpha(), 0.05f);
  EXPECT_LT(alpha(), 0.95f);
  world.runFor(0.6);
  EXPECT_FLOAT_EQ(alpha(), 1.0f);

  FadeScreen::Fadein(2);
  // The delay of 2 s puts the clearing between 2 and 3 s after the call; the samples fall at 1.9,
  // 2.5 and 3.1 s.
  world.runFor(1.9);
  EXPECT_FLOAT_EQ(alpha(), 1.0f) << "the picture came back before the delay";
  world.runFor(0.6);
  EXPECT_GT(alpha(), 0.05f);
  EXPECT_LT(alpha(), 0.95f);
  world.runFor(0.6);
  EXPECT_FALSE(shown());
}

TEST_F(FadeScreenTest, AFadeOutDuringAFadeInWins) {
  world.runFor(0.8);  // the opening clearing is under way
  FadeScreen::Fadeout();
  // Long enough for both fades to end, so a clearing that kept running would have hidden the image
  // by now.
  world.runFor(2);
  EXPECT_TRUE(shown());
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
}

}  // namespace
}  // namespace dw
