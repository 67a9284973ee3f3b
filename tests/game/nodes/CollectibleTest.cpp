// The launcher and its pickups: the physical kick, the wait, the flight and the landing transfer.

#include <set>

#include "game/nodes/NodesTesting.h"
#include "game/world/CollectibleSpawner.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Rigidbody.h"

namespace dw::testing_nodes {
namespace {

// Sends pickups from a source stack to the player and checks what each end holds once they land. A
// test loads a scene, spawns through the static launcher, steps two frames so the pickups exist,
// and then lets them settle, because stock moves on landing and not at launch. Haptics, floating
// texts and the pickups still in the air are read beside the two stacks.
class CollectibleTest : public NodesTest {
protected:
  /// A source of 10 wood, 4 units beside the player.
  void loadSource() {
    load({{{"name", "Source"},
           {"position", vec(4, 0, 6)},
           {"components", Json::array({stock("Items/Wood", 10, 10)})}}});
  }
  void launch(int count, int value) {
    // The assertion returns from this helper only, so a failed spawn is recorded and the calling
    // test goes on. The last argument picks the stack of the source, here its first.
    ASSERT_TRUE(CollectibleSpawner::spawn(
        TemplateRef{TemplateLibrary::find("Collectibles/CollectibleSpawner", nullptr)},
        object("Source").transform(), player, object("Source").getComponent<InventorySystem>(), count, value,
        0));
  }
};

TEST_F(CollectibleTest, EachPickupIsKickedUpAndDeliversItsOwnValueOnLanding) {
  loadSource();
  launch(3, 2);
  world.stepFrames(2);
  const auto pickups = world.engine().findObjectsOfType<CollectibleScript>();
  ASSERT_EQ(pickups.size(), 3u);
  EXPECT_EQ(world.engine().find("CollectibleSpawner"), nullptr) << "the launcher is gone";
  // Heights are taken after the kick, so the later comparison shows movement of each pickup and
  // not the height it was spawned at.
  std::vector<float> startY;
  for (auto* p : pickups) {
    EXPECT_NE(p->getComponent<Rigidbody>(), nullptr);
    startY.push_back(p->transform().position().y);
  }
  world.runFor(0.2);
  for (size_t i = 0; i < pickups.size(); ++i)
    EXPECT_GT(pickups[i]->transform().position().y, startY[i]) << "pickup " << i << " flies up";
  // Counted before landing, so the difference below is one pulse for each of the three pickups.
  const size_t felt = haptics();
  settle();
  // Three pickups of 2 units bring 6, which leaves 10 - 6 = 4 in the source.
  EXPECT_EQ(playerUnits(), 6);
  EXPECT_EQ(stack("Source").amount, 4);
  EXPECT_EQ(haptics(), felt + 3);
  EXPECT_EQ(floatingTexts(), std::vector<std::string>(3, "+2 [Icons/Wood]"));
  EXPECT_TRUE(pickupValues().empty());
}

TEST_F(CollectibleTest, APickupShowsTheIconOfItsSourceStack) {
  load({{{"name", "Source"},
         {"position", vec(4, 0, 6)},
         {"components", Json::array({{{"component", "InventorySystem"},
                                      {"containers", Json::array({{{"item", "Items/Wood"}, {"amount", 5}},
                                                                  {{"item", "Items/Stone"}, {"amount", 5}}})}}})}}});
  auto* source = object("Source").getComponent<InventorySystem>();
  const TemplateRef spawner{TemplateLibrary::find("Collectibles/CollectibleSpawner", nullptr)};
  for (int index : {0, 1})
    ASSERT_TRUE(CollectibleSpawner::spawn(spawner, object("Source").transform(), player, source, 1, 1, index));
  world.stepFrames(2);
  // A multiset leaves the order of the found pickups out of the comparison and still notices an
  // icon shown twice.
  std::multiset<std::string> shown;
  for (auto* p : world.engine().findObjectsOfType<CollectibleScript>())
    if (auto* sprite = p->gameObject().getComponentInChildren<SpriteRenderer>()) shown.insert(sprite->spritePath);
  EXPECT_EQ(shown, (std::multiset<std::string>{"Icons/Stone", "Icons/Wood"}));
}

TEST_F(CollectibleTest, APickupWithoutSourceOrOwnerDeliversNothing) {
  for (const char* gone : {"Source", "Player"}) {
    SCOPED_TRACE(gone);
    loadSource();
    launch(1, 3);
    world.stepFrames(2);
    // The pickup is already on its way here, so the missing end is met at landing and not at
    // launch.
    world.engine().destroy(&object(gone));
    settle();
    EXPECT_TRUE(pickupValues().empty());
    // Only the surviving end can be read: once the player is destroyed, `player` no longer points
    // at a live component.
    if (std::string(gone) == "Source") EXPECT_EQ(playerUnits(), 0);
    else EXPECT_EQ(stack("Source").amount, 10);
  }
}

}  // namespace
}  // namespace dw::testing_nodes
