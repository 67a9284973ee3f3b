// Floating texts above the character and on the quest board, and transient messages.

#include "game/feedback/FloatingTextSpawner.h"

#include <gtest/gtest.h>

#include "game/feedback/FloatingText.h"
#include "game/feedback/MessageCanvas.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

const char* kFloatsScene = R"({"name": "Floats", "objects": [
  {"name": "Player", "position": {"x": 4, "y": 0, "z": -2}},
  {"template": "UI/Hud", "name": "Hud"}]})";

AssetRef<Sprite> icon(const std::string& path) { return {path, Resources::loadOrThrow<Sprite>(path)}; }

class FloatingTextTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(world.loadScene(kFloatsScene, "floats.json")) << world.log().lines().back().message; }

  template <class T>
  std::vector<T*> live() {
    std::vector<T*> out;
    for (T* t : world.engine().findObjectsOfType<T>(true))
      if (!t->gameObject().destroyPending()) out.push_back(t);
    return out;
  }

  HeadlessWorld world;
};

TEST_F(FloatingTextTest, AnIconTextRisesFromThePlayerAndFadesInItsLastHalfSecond) {
  FloatingTextSpawner::SpawnFloatingText(icon("Icons/Wood"), "+2", 1);
  world.stepFrames(1);
  ASSERT_EQ(live<FloatingText>().size(), 1u);
  FloatingText& f = *live<FloatingText>()[0];
  EXPECT_EQ(f.text->text, "+2");
  EXPECT_EQ(f.sprRenderer->sprite.path, "Icons/Wood");
  const glm::vec3 start = f.transform().position();
  EXPECT_NEAR(start.x, 4, 1.01f);  // the player + (0, 1, 1), drifting sideways by at most 1
  EXPECT_NEAR(start.y, 1, 0.05f);
  EXPECT_FLOAT_EQ(start.z, -1);
  world.runFor(0.45);
  EXPECT_FLOAT_EQ(f.text->color.a, 1);
  EXPECT_FLOAT_EQ(f.sprRenderer->color.a, 1);
  world.runFor(0.2);
  EXPECT_LT(f.text->color.a, 0.9f);
  EXPECT_LT(f.sprRenderer->color.a, 0.9f);
  world.runFor(0.4);
  EXPECT_TRUE(live<FloatingText>().empty());  // gone once faded
}

TEST_F(FloatingTextTest, APlainTextRisesThreeUnitsInItsColour) {
  FloatingTextSpawner::SpawnJustFloatingText("Scroll added");
  world.stepFrames(1);
  ASSERT_EQ(live<FloatingText>().size(), 1u);
  FloatingText& f = *live<FloatingText>()[0];
  EXPECT_FALSE(f.sprRenderer);
  EXPECT_EQ(f.text->text, "Scroll added");
  const Color expected = world.engine().find("Hud")->getComponent<FloatingTextSpawner>()->justTextColor;
  EXPECT_FLOAT_EQ(f.text->color.r, expected.r);
  EXPECT_FLOAT_EQ(f.text->color.b, expected.b);
  const float startY = f.transform().position().y;
  world.runFor(2.45);
  EXPECT_FLOAT_EQ(f.text->color.a, 1);
  world.runFor(0.5);
  EXPECT_NEAR(f.transform().position().y - startY, 3, 0.1f);
  world.runFor(0.2);
  EXPECT_TRUE(live<FloatingText>().empty());
}

TEST_F(FloatingTextTest, AScreenTextNeedsTheOpenQuestBoardAndPlaysWhileTimeStands) {
  FloatingTextSpawner::SpawnFloatingTextUI(icon("Icons/Gold"), "+5", {10, 20}, 2);
  world.stepFrames(1);
  EXPECT_TRUE(live<FloatingTextUI>().empty());  // no board open

  const char* withBoard = R"js({"name": "Board", "objects": [{"template": "UI/Hud", "name": "Hud"},
    {"name": "QuestsCanvas(Clone)", "components": [{"component": "Canvas"}, {"component": "RectTransform"}]}]})js";
  ASSERT_TRUE(world.loadScene(withBoard, "board.json"));
  world.stepFrames(1);
  world.engine().time().timeScale = 0;
  FloatingTextSpawner::SpawnFloatingTextUI(icon("Icons/Gold"), "+5", {10, 20}, 2);
  world.stepFrames(1);
  ASSERT_EQ(live<FloatingTextUI>().size(), 1u);
  FloatingTextUI& f = *live<FloatingTextUI>()[0];
  EXPECT_EQ(f.gameObject().parent()->name(), "QuestsCanvas(Clone)");
  RectTransform& rect = *f.gameObject().getComponent<RectTransform>();
  world.runFor(1);  // real time runs on
  EXPECT_NEAR(rect.anchoredPosition.y, 20 + 100, 5);
  EXPECT_NEAR(rect.anchoredPosition.x, 10, 1e-3);
  world.runFor(1.1);
  EXPECT_TRUE(live<FloatingTextUI>().empty());
}

TEST_F(FloatingTextTest, MessagesShowTogetherAndGoAfterTheirFade) {
  MessageCanvas::show("The bridge is open", 2);
  MessageCanvas::show("Night falls", 1);
  world.stepFrames(1);
  std::vector<MessageCanvas*> windows = live<MessageCanvas>();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0]->gameObject().name(), "MessageCanvas");
  world.runFor(0.35);
  EXPECT_FLOAT_EQ(windows[0]->textContainer->anchoredPosition.y, -100);
  EXPECT_EQ(windows[0]->messageText->text, "The bridge is open");
  world.runFor(1.1);  // the short one is fading
  EXPECT_LT(windows[1]->canvasGroup->alpha, 1);
  EXPECT_FLOAT_EQ(windows[0]->canvasGroup->alpha, 1);
  world.runFor(0.5);
  EXPECT_EQ(live<MessageCanvas>().size(), 1u);
  world.runFor(0.9);
  EXPECT_TRUE(live<MessageCanvas>().empty());
}

}  // namespace
}  // namespace dw
