// The new-resource banner: queued one after another, each item type announced once per
// installation, also across restarts.

#include "game/feedback/NewResourcePopup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "platform/assets/SceneLoader.h"
#include "platform/core/GameObject.h"
#include "platform/store/Store.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

const char* kPopupsScene = R"({"name": "Popups", "objects": [{"name": "Ground"}]})";

AssetRef<InventoryItem> item(const std::string& path) { return {path, Resources::loadOrThrow<InventoryItem>(path)}; }

/// The message of every popup whose banner is out, in scene order.
std::vector<std::string> bannersOut(Engine& engine) {
  std::vector<std::string> out;
  for (NewResourcePopup* popup : engine.findObjectsOfType<NewResourcePopup>(true)) {
    if (popup->gameObject().destroyPending() || !popup->bgrRect || !popup->bgrRect->gameObject().activeSelf()) continue;
    if (popup->canvasGroup && popup->canvasGroup->alpha <= 0) continue;
    out.push_back(popup->messageText ? popup->messageText->text : "?");
  }
  return out;
}

class NewResourcePopupTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(world.loadScene(kPopupsScene, "popups.json")); }
  void TearDown() override { NewResourcePopup::queueList.clear(); }

  /// Steps `seconds` of game time, noting each banner's first and last moment out; fails when two
  /// are out together.
  void watch(double seconds) {
    const double end = world.engine().time().time() + seconds;
    while (world.engine().time().time() < end) {
      world.stepFrames(1);
      const std::vector<std::string> out = bannersOut(world.engine());
      ASSERT_LE(out.size(), 1u) << "two banners at " << world.engine().time().time() << " s";
      if (out.empty()) continue;
      const double now = world.engine().time().time();
      if (order.empty() || order.back() != out[0]) {
        order.push_back(out[0]);
        firstOut.push_back(now);
        lastOut.push_back(now);
      }
      lastOut.back() = now;
    }
  }

  HeadlessWorld world;
  std::vector<std::string> order;
  std::vector<double> firstOut, lastOut;
};

TEST_F(NewResourcePopupTest, ThreeNewItemsAtOnceShowOneAfterAnother) {
  NewResourcePopup::show(item("Items/Wood"), 2);
  NewResourcePopup::show(item("Items/Stone"), 2);
  NewResourcePopup::show(item("Items/Gold"), 1);
  EXPECT_EQ(NewResourcePopup::queueList.size(), 3u);
  watch(8);
  EXPECT_EQ(order, (std::vector<std::string>{"Wood discovered", "Stone discovered", "Gold discovered"}));
  ASSERT_EQ(firstOut.size(), 3u);
  // Each banner stays for its duration plus the slide in (0.3 s) and the fade (0.3 s); the next
  // follows at once.
  const double frame = world.frameSeconds * 1.5;
  EXPECT_NEAR(lastOut[0] - firstOut[0], 2.6, frame);
  EXPECT_NEAR(firstOut[1] - lastOut[0], 0, frame);
  EXPECT_NEAR(lastOut[1] - firstOut[1], 2.6, frame);
  EXPECT_NEAR(lastOut[2] - firstOut[2], 1.6, frame);
  EXPECT_TRUE(NewResourcePopup::queueList.empty());
  world.stepFrames(2);
  EXPECT_TRUE(world.engine().findObjectsOfType<NewResourcePopup>(true).empty());
}

TEST_F(NewResourcePopupTest, TheBannerSlidesInBelowTheTopAndOutFurther) {
  NewResourcePopup::show(item("Items/Fish"), 2);
  NewResourcePopup* popup = NewResourcePopup::queueList.at(0).get();
  const Ref<RectTransform> banner = popup->bgrRect;
  ASSERT_TRUE(banner);
  EXPECT_GT(banner->anchoredPosition.y, 0);  // starts above the screen
  world.runFor(0.35);
  EXPECT_FLOAT_EQ(banner->anchoredPosition.y, -400);
  world.runFor(2.15);  // into the last 0.3 s, while it slides out (the popup is gone at 2.6 s)
  ASSERT_TRUE(banner);
  EXPECT_LT(banner->anchoredPosition.y, -400);
}

TEST_F(NewResourcePopupTest, AnAnnouncedItemShowsNoPopup) {
  world.store().setInt("InventoryItemFirst_Wood", 1);
  NewResourcePopup::show(item("Items/Wood"), 2);
  EXPECT_TRUE(NewResourcePopup::queueList.empty());
  world.stepFrames(2);
  EXPECT_TRUE(world.engine().findObjectsOfType<NewResourcePopup>(true).empty());
}

// Two engines on one SQLite file, as two runs of the game.
TEST(NewResourcePopupRestartTest, EachItemIsAnnouncedOncePerInstallation) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("dw-popup-restart-" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(file);
  auto run = [&](const std::vector<std::string>& items) {
    auto store = openSqliteStore(file.string());
    EXPECT_TRUE(store);
    Engine engine;
    engine.setStore(store.get());
    SceneLoader::loadTextOrThrow(engine, kPopupsScene, "popups.json");
    for (const std::string& path : items) NewResourcePopup::show(item(path), 2);
    std::vector<std::string> queued;
    for (const Ref<NewResourcePopup>& p : NewResourcePopup::queueList) queued.push_back(p->messageText->text);
    engine.runFor(0.5);
    NewResourcePopup::queueList.clear();
    return queued;
  };
  EXPECT_EQ(run({"Items/Wood"}), std::vector<std::string>{"Wood discovered"});
  EXPECT_EQ(run({"Items/Wood", "Items/Berry"}), std::vector<std::string>{"Berry discovered"});
  EXPECT_EQ(run({"Items/Wood", "Items/Berry"}), std::vector<std::string>{});
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace dw
