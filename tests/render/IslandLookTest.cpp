// What a player sees of the shipped island, read from offscreen frames: the bars over the character,
// the missing-tool icon, pickups in flight, and the character hidden whole after drowning.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/combat/HealthSystem.h"
#include "game/inventory/InventorySystem.h"
#include "game/world/CollectibleScript.h"
#include "game/world/CollectibleSpawner.h"
#include "game/world/Player.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/assets/Template.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/store/Store.h"
#include "render/RenderTesting.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

using namespace testing_render;

/// The pixels that differ between two frames, as a bounding box; empty (min > max) when none do.
struct Changed {
  glm::ivec2 min{1 << 20}, max{-1};
  int count = 0;
  glm::ivec2 size() const { return count ? max - min + 1 : glm::ivec2(0); }
};

Changed changedPixels(const Png& a, const Png& b, glm::ivec2 from, glm::ivec2 to, int threshold = 30) {
  Changed c;
  for (int y = std::max(0, from.y); y < std::min(a.height, to.y); ++y)
    for (int x = std::max(0, from.x); x < std::min(a.width, to.x); ++x) {
      const glm::ivec3 d = glm::abs(a.at(x, y) - b.at(x, y));
      if (d.r + d.g + d.b < threshold) continue;
      ++c.count;
      c.min = glm::min(c.min, glm::ivec2(x, y));
      c.max = glm::max(c.max, glm::ivec2(x, y));
    }
  return c;
}

/// The island as a continued game (no opening scene), at a chosen spot, once the fade has cleared.
class IslandLookTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::filesystem::is_regular_file(island())) GTEST_SKIP() << "no island scene";
    player_ = openOffscreen(world.engine());
    ASSERT_TRUE(player_);
  }
  static std::filesystem::path island() { return Resources::assetsRoot() / "scenes" / "island.json"; }

  void load(const std::string& position) {
    world.store().setString("PlayerPosition", position);
    ASSERT_TRUE(SceneLoader::loadFile(world.engine(), island().string()));
    steps(100);  // the fade screen has cleared by 1.5 s; the camera has reached the character
    character = world.engine().find("Player")->getComponent<Player>();
    ASSERT_TRUE(character);
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) player_->step(1.0 / 55.0);
  }
  Png frame(const std::string& name) { return Png(renderToPng(*player_, name, 1)); }
  GameObject& object(const std::string& path) {
    GameObject* o = world.engine().find(path);
    EXPECT_TRUE(o) << path;
    return *o;
  }
  /// Where a world point lands, in PNG pixels (y down).
  glm::ivec2 onScreen(const glm::vec3& p) {
    const glm::vec3 s = Camera::main(world.engine())->worldToScreenPoint(p, {1280, 720});
    return {int(s.x), 720 - int(s.y)};
  }
  /// What drawing `object` adds to the frame around its position.
  Changed drawnSize(GameObject& shown, const std::string& name, int reach) {
    const glm::ivec2 at = onScreen(shown.transform().position());
    const Png with = frame(name + "-shown.png");
    shown.setActive(false);
    const Png without = frame(name + "-hidden.png");
    shown.setActive(true);
    return changedPixels(with, without, at - reach, at + reach);
  }

  HeadlessWorld world;
  std::unique_ptr<DesktopPlayer> player_;
  Player* character = nullptr;
};

TEST_F(IslandLookTest, TheBarsOverTheCharacterFaceTheCameraWhicheverWayItFaces) {
  load(R"({"x": 27, "y": -0.4, "z": 118})");
  world.engine().find("Player")->getComponent<HealthSystem>()->TakeDamage(40, true);
  world.engine().time().timeScale = 0;  // the character stays put while it is turned
  GameObject& bar = object("Player/HealthBar");
  for (float facing : {0.0f, 90.0f, 180.0f, 270.0f}) {
    SCOPED_TRACE("facing " + std::to_string(int(facing)));
    character->transform().setRotation(eulerToQuat({0, facing, 0}));
    steps(1);
    const Changed drawn = drawnSize(bar, "driftwood-bar", 100);
    EXPECT_GE(drawn.size().y, 6) << "seen edge-on";
    EXPECT_GE(drawn.size().x, 50);
  }
}

TEST_F(IslandLookTest, TheMissingPickaxeIconIsLargeEnoughToRead) {
  load(R"({"x": 50, "y": 0.906, "z": 26.3})");  // against a rock, with no pickaxe
  steps(30);
  GameObject& icon = object("Player/InsufficientInventory");
  ASSERT_TRUE(icon.activeSelf()) << "the rock does not ask for a pickaxe";
  world.engine().time().timeScale = 0;
  const Changed drawn = drawnSize(icon, "driftwood-icon", 120);
  EXPECT_GE(drawn.size().x, 40);
  EXPECT_GE(drawn.size().y, 40);
  EXPECT_LE(drawn.size().y, 110) << "larger than an icon";
}

TEST_F(IslandLookTest, PickupsOfDifferentItemsLookDifferentInFlight) {
  load(R"({"x": 27, "y": -0.4, "z": 118})");
  auto* inventory = world.engine().find("Player")->getComponent<InventorySystem>();
  ASSERT_EQ(inventory->containers[0].uniqueId, "PlayerWood");
  ASSERT_EQ(inventory->containers[1].uniqueId, "PlayerStone");
  const TemplateRef spawner{TemplateLibrary::find("Collectibles/CollectibleSpawner", nullptr)};
  const Transform& at = character->transform();
  for (int index : {0, 1}) ASSERT_TRUE(CollectibleSpawner::spawn(spawner, at, character, inventory, 1, 1, index));
  steps(8);
  world.engine().time().timeScale = 0;
  const Png png = frame("driftwood-pickups.png");
  std::vector<glm::ivec3> colours;
  for (auto* pickup : world.engine().findObjectsOfType<CollectibleScript>()) {
    const glm::ivec2 p = onScreen(pickup->transform().position());
    glm::ivec3 sum(0);
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) sum += png.at(p.x + dx, p.y + dy);
    colours.push_back(sum / 25);
  }
  ASSERT_EQ(colours.size(), 2u);
  const glm::ivec3 d = glm::abs(colours[0] - colours[1]);
  EXPECT_GT(d.r + d.g + d.b, 60) << "wood and stone look alike";
}

TEST_F(IslandLookTest, ADrownedCharacterHidesWithEverythingItCarries) {
  load(R"({"x": 27, "y": -0.4, "z": 118})");
  character->Die(true);
  steps(70);  // hidden 1 s after death, shown again at the respawn 4 s after it
  for (MeshRenderer* mesh : world.engine().findObjectsOfType<MeshRenderer>()) {
    if (mesh->gameObject().getComponentInParent<Player>() != character) continue;
    EXPECT_FALSE(mesh->gameObject().activeInHierarchy()) << mesh->gameObject().name() << " floats alone";
  }
  steps(200);
  EXPECT_TRUE(object("Player/Tools/Axe").activeInHierarchy()) << "the axe is back after the respawn";
}

TEST_F(IslandLookTest, TheSeaMovesWhileTheBeachStaysStill) {
  load(R"({"x": 27, "y": -0.4, "z": 125})");  // at the water's edge: the sea fills the bottom of the frame
  // The beach below the mission title, which slides into place meanwhile.
  const glm::ivec2 sea = onScreen({22, -0.7f, 129.5f}), beach = onScreen({33, -0.4f, 124});
  ASSERT_GT(sea.y, beach.y + 60);
  const Png before = frame("driftwood-sea-before.png");
  steps(30);
  const Png after = frame("driftwood-sea-after.png");
  // Waves change the light on the water a little everywhere.
  EXPECT_GT(changedPixels(before, after, sea - 40, sea + 40, 6).count, 400) << "the waves stand still";
  // The camera has settled, so the sand in the same frames keeps (nearly all of) its light.
  EXPECT_LT(changedPixels(before, after, beach - 30, beach + 30, 6).count, 180) << "the view itself moved";
}

}  // namespace
}  // namespace dw
