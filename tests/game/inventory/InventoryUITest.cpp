// The inventory displays: the player's resource bar with its groups, lines, order and pops, and a
// building site's display of the units still missing.

#include "game/inventory/InventoryUI.h"

#include <gtest/gtest.h>

#include "game/feedback/NewResourcePopup.h"
#include "game/inventory/InventoryGroupUI.h"
#include "game/inventory/InventoryItemUI.h"
#include "game/inventory/InventorySystem.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

/// A player stack of a real item, stored under "Player" + its name.
Json playerStack(const std::string& name, int amount, int fullAmount = -1) {
  return {{"uniqueId", "Player" + name}, {"item", "Items/" + name}, {"amount", amount}, {"fullAmount", fullAmount}};
}

class InventoryUITest : public ::testing::Test {
protected:
  void TearDown() override { NewResourcePopup::queueList.clear(); }

  /// The HUD and a saved player inventory with these stacks shown by its resource bar.
  void loadPlayer(const std::vector<Json>& stacks) {
    const Json scene = {{"name", "Bar"},
                        {"objects",
                         {{{"template", "UI/Hud"}, {"name", "Hud"}},
                          {{"name", "Player"},
                           {"components",
                            {{{"component", "InventorySystem"},
                              {"isSaved", true},
                              {"inventoryUI", "Hud/ResourceBar"},
                              {"containers", stacks}}}}}}}};
    ASSERT_TRUE(world().loadScene(scene.dump(), "bar.json")) << world().log().lines().back().message;
    player = world().engine().find("Player")->getComponent<InventorySystem>();
    bar = world().scene().findPath("Hud/ResourceBar")->getComponent<InventoryUI>();
  }
  const InventoryItem& type(const std::string& name) const {
    for (const InventoryItemContainer& s : player->containers)
      if (s.item->name == name) return *s.item.get();
    throw std::runtime_error("no stack of " + name);
  }

  /// Per group: the item and amount of each entry in sibling order, e.g. "Wood 3".
  std::vector<std::vector<std::string>> shown() const {
    std::vector<std::vector<std::string>> out;
    for (const Ref<InventoryGroupUI>& group : bar->groups) {
      std::vector<std::string> entries;
      for (const auto& child : group->gameObject().children())
        if (auto* entry = child->getComponent<InventoryItemUI>(); entry && !child->destroyPending())
          entries.push_back(entry->inventoryItem->name + " " + entry->valueText->text);
      out.push_back(entries);
    }
    return out;
  }
  InventoryItemUI& entry(const std::string& name) const {
    for (const Ref<InventoryItemUI>& e : bar->items)
      if (e->inventoryItem->name == name) return *e;
    throw std::runtime_error("no entry of " + name);
  }
  bool groupShown(int i) const { return bar->groups[size_t(i)]->gameObject().activeSelf(); }
  /// Drawn: its own flag and its group's.
  bool lineShown(int i) const { return bar->groups[size_t(i)]->resourcesLine->activeInHierarchy(); }

  HeadlessWorld& world() { return *world_; }
  /// A new engine on an empty store, as a fresh installation.
  void reinstall() {
    NewResourcePopup::queueList.clear();
    world_.reset();
    world_ = std::make_unique<HeadlessWorld>();
  }

  std::unique_ptr<HeadlessWorld> world_ = std::make_unique<HeadlessWorld>();
  InventorySystem* player = nullptr;
  InventoryUI* bar = nullptr;
};

TEST_F(InventoryUITest, ItemsNeverHeldAreLeftOutUntilTheFirstChangeSavesThem) {
  loadPlayer({playerStack("Wood", 0), playerStack("Stone", 0)});
  EXPECT_TRUE(bar->items.empty());
  EXPECT_FALSE(bar->gameObject().activeSelf());  // nothing to show
  ASSERT_TRUE(player->addInventory(type("Stone"), 2));
  EXPECT_EQ(shown(), (std::vector<std::vector<std::string>>{{"Stone 2"}, {}, {}, {}}));
  EXPECT_TRUE(bar->gameObject().activeSelf());
}

TEST_F(InventoryUITest, AStoredStackShowsWhenTheGameContinues) {
  world().store().setInt("PlayerFish", 4);
  world().store().setInt("InventoryItemFirst_Fish", 1);
  loadPlayer({playerStack("Wood", 0), playerStack("Fish", 0)});
  EXPECT_EQ(shown(), (std::vector<std::vector<std::string>>{{}, {"Fish 4"}, {}, {}}));
  EXPECT_TRUE(NewResourcePopup::queueList.empty());  // announced in an earlier run
}

TEST_F(InventoryUITest, TheFirstAppearanceOfAnItemIsAnnounced) {
  loadPlayer({playerStack("Wood", 0), playerStack("Gold", 0)});
  ASSERT_TRUE(player->addInventory(type("Gold"), 1));
  ASSERT_TRUE(player->addInventory(type("Gold"), 1));
  ASSERT_EQ(NewResourcePopup::queueList.size(), 1u);
  EXPECT_EQ(world().store().getInt("InventoryItemFirst_Gold", 0), 1);
}

TEST_F(InventoryUITest, AGrowingAmountPopsTheEntryAndASpentOneDoesNot) {
  loadPlayer({playerStack("Wood", 0)});
  ASSERT_TRUE(player->addInventory(type("Wood"), 5));
  world().runFor(0.2);
  Transform& wood = entry("Wood").transform();
  ASSERT_FLOAT_EQ(wood.localScale().x, 1);

  ASSERT_TRUE(player->addInventory(type("Wood"), 1));
  world().runFor(0.05);
  EXPECT_GT(wood.localScale().x, 1.05f);  // on its way to 1.2
  world().runFor(0.1);
  EXPECT_FLOAT_EQ(wood.localScale().x, 1);  // and back
  EXPECT_EQ(entry("Wood").valueText->text, "6");

  ASSERT_TRUE(player->addInventory(type("Wood"), -4));
  world().runFor(0.05);
  EXPECT_FLOAT_EQ(wood.localScale().x, 1);
  EXPECT_EQ(entry("Wood").valueText->text, "2");
}

TEST_F(InventoryUITest, EntriesGoToTheirGroupInPriorityOrder) {
  loadPlayer({playerStack("Stone", 0), playerStack("Wood", 0), playerStack("Plank", 0), playerStack("Meal", 0), playerStack("Berry", 0)});
  for (const char* name : {"Plank", "Stone", "Meal", "Wood", "Berry"}) ASSERT_TRUE(player->addInventory(type(name), 1));
  EXPECT_EQ(shown(), (std::vector<std::vector<std::string>>{{"Wood 1", "Stone 1", "Plank 1"}, {"Berry 1", "Meal 1"}, {}, {}}));
  // The separator line ends each group.
  for (int i = 0; i < 2; ++i) {
    GameObject& group = bar->groups[size_t(i)]->gameObject();
    EXPECT_EQ(group.children().back().get(), bar->groups[size_t(i)]->resourcesLine.get()) << i;
  }
}

struct GroupCase {
  const char* name;
  std::vector<std::string> items;  // one unit each
  std::vector<bool> groups, lines;
};

TEST_F(InventoryUITest, GroupsAndLinesShowByWhichGroupsHaveEntries) {
  const std::vector<GroupCase> cases = {
      {"groups 0 and 2", {"Wood", "Gold"}, {true, false, true, false}, {true, false, false, false}},
      {"group 0 alone", {"Wood"}, {true, false, false, false}, {false, false, false, false}},
      {"groups 1 and 3", {"Fish", "Bone"}, {false, true, false, true}, {false, true, false, false}},
      {"every group", {"Wood", "Fish", "Gold", "Bone"}, {true, true, true, true}, {true, true, true, false}},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    reinstall();
    std::vector<Json> stacks;
    for (const std::string& name : c.items) stacks.push_back(playerStack(name, 0));
    loadPlayer(stacks);
    for (const std::string& name : c.items) ASSERT_TRUE(player->addInventory(type(name), 1));
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(groupShown(i), c.groups[size_t(i)]) << "group " << i;
      EXPECT_EQ(lineShown(i), c.lines[size_t(i)]) << "line " << i;
    }
  }
}

class SiteDisplayTest : public ::testing::Test {
protected:
  void SetUp() override {
    const Json scene = {
        {"name", "Site"},
        {"objects",
         {{{"name", "Site"},
           {"components",
            {{{"component", "InventorySystem"},
              {"inventoryUI", "Site/SiteDisplay"},
              {"containers",
               {{{"item", "Items/Wood"}, {"amount", 1}, {"fullAmount", 4}},
                {{"item", "Items/Stone"}, {"amount", 0}, {"fullAmount", 2}},
                {{"item", "Items/Gold"}, {"amount", 0}}}}}}},
           {"children", {{{"template", "UI/SiteDisplay"}, {"name", "SiteDisplay"}}}}}}}};
    ASSERT_TRUE(world.loadScene(scene.dump(), "site.json")) << world.log().lines().back().message;
    site = world.engine().find("Site")->getComponent<InventorySystem>();
    display = world.engine().find("Site/SiteDisplay")->getComponent<InventoryBuildingUI>();
    ASSERT_TRUE(display);
  }
  /// "Wood 3 (3)": item, text and remaining of each live entry.
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (const Ref<InventoryItemUI>& e : display->items) {
      if (!e || e->gameObject().destroyPending()) continue;
      auto* building = dynamic_cast<InventoryBuildingItemUI*>(e.get());
      out.push_back(e->inventoryItem->name + " " + e->valueText->text + " (" +
                    (building ? std::to_string(building->remaining) : "?") + ")");
    }
    return out;
  }
  /// A unit placed by the building: the site's stack grows and the display hears of it.
  void place(int stackIndex) {
    InventoryItemContainer& s = site->containers[size_t(stackIndex)];
    ASSERT_TRUE(s.add(1, false));
    InventoryEventResult result;
    result.addTotransferedInventories(s, 1);
    display->syncResult(result);
  }

  HeadlessWorld world;
  InventorySystem* site = nullptr;
  InventoryBuildingUI* display = nullptr;
};

TEST_F(SiteDisplayTest, ShowsWhatIsMissingAndDropsAMetNeed) {
  // Unlimited stacks are not needs.
  EXPECT_EQ(shown(), (std::vector<std::string>{"Wood 3 (3)", "Stone 2 (2)"}));
  place(0);
  place(0);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Wood 1 (1)", "Stone 2 (2)"}));
  place(0);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Stone 2 (2)"}));
  world.stepFrames(1);
  EXPECT_EQ(world.engine().find("Site/SiteDisplay")->children().size(), 1u);
}

TEST_F(SiteDisplayTest, ASyncRemovesFilledStacks) {
  site->containers[1].amount = 2;
  site->syncUI();
  EXPECT_EQ(shown(), (std::vector<std::string>{"Wood 3 (3)"}));
}

}  // namespace
}  // namespace dw
