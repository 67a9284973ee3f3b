// Item assets: what a malformed file reports, what missing art costs, and the shipped item types.

#include "game/inventory/InventoryItem.h"

#include "InventoryTesting.h"

namespace dw {
namespace {

using testing_inventory::inventoryObject;
using testing_inventory::InventoryTest;
using testing_inventory::stack;

using InventoryItemTest = InventoryTest;

// Each text is wrong in one way only, so the `error` fragment can be tied to that mistake.
struct MalformedCase {
  const char* name;  // also the file name under Broken/
  const char* text;
  const char* error;
};

// A bad item must not cost the player anything: the load yields null, the scene that needs the
// item is refused as a whole, and the stored amount survives.
TEST_F(InventoryItemTest, AMalformedItemIsReportedWithFileAndFieldAndLosesNothing) {
  const std::vector<MalformedCase> cases = {
      {"NotJson", R"({"title": "Wood",)", "malformed JSON"},
      {"NotAnObject", R"(["Wood"])", "expected an object"},
      {"TitleNotText", R"({"title": 5})", "field title: wrong type: expected a string"},
      {"CategoryNotANumber", R"({"title": "Wood", "categoryId": "materials"})",
       "field categoryId: wrong type: expected an integer"},
      {"MisspelledField", R"({"titel": "Wood"})", "field titel: unknown field"},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string("Broken/") + c.name;
    writeAsset(path, c.text);
    // Cleared after the file is written and before the load, so that a message from the row before
    // cannot satisfy the checks.
    world.log().clear();
    EXPECT_EQ(Resources::load<InventoryItem>(path), nullptr);
    EXPECT_TRUE(world.log().contains(path + ".json")) << world.log().lines().at(0).message;
    EXPECT_TRUE(world.log().contains(c.error)) << world.log().lines().at(0).message;

    // A scene that uses it does not load, and the stored amount stays as it was.
    world.store().setInt("PlayerWood", 12);
    // The scene gives the stack 0 units and marks the inventory as saved. If the scene loaded in
    // part and the stack were saved with its scene amount, the 12 would turn into 0.
    Json player = inventoryObject("Player", {stack(path, 0, -1, "PlayerWood")}, {{"isSaved", true}});
    // The scene is loaded directly because loadObjects asserts success, and here the load has to
    // fail.
    EXPECT_FALSE(world.loadScene(Json{{"name", "Test"}, {"objects", Json::array({player})}}.dump()));
    EXPECT_TRUE(world.log().contains(c.error));
    EXPECT_EQ(world.store().getInt("PlayerWood", -1), 12);
  }
}

// Naming art that does not exist fails the whole item. Leaving the field out is allowed: the
// fixture's own items have no itemSprite and load.
TEST_F(InventoryItemTest, MissingArtIsAnError) {
  writeAsset("ArtLess/Wood", R"({"itemSprite": "Icons/NoSuchIcon", "title": "Wood", "categoryId": 0})");
  EXPECT_EQ(Resources::load<InventoryItem>("ArtLess/Wood"), nullptr);
  EXPECT_TRUE(world.log().contains("field itemSprite: missing asset 'Icons/NoSuchIcon'"));
}

TEST_F(InventoryItemTest, AnItemWithArtHasItsPicturesAndModel) {
  // The sprite and the model have to be written before the item, since its references are resolved
  // while it loads.
  writeAsset("Icons/ArtWood",
             R"({"shape": "roundedBox", "width": 16, "height": 16, "fill": "#8b5a2b", "glyph": "W"})");
  writeAsset("BuildModels/ArtWood", R"({"name": "Log", "scale": {"x": 1, "y": 0.3, "z": 0.3}})");
  writeAsset("Art/Wood", R"({"itemSprite": "Icons/ArtWood", "itemSpriteHD": "Icons/ArtWood",
                             "buildPrefab": "BuildModels/ArtWood", "title": "Wood", "priority": 2, "categoryId": 0})");
  const auto wood = Resources::load<InventoryItem>("Art/Wood");
  ASSERT_NE(wood, nullptr);
  ASSERT_TRUE(wood->itemSprite);
  EXPECT_EQ(wood->itemSprite->width, 16);
  // Both fields name the same path, and both must lead to the one loaded sprite, so the pointers
  // are compared and not the contents.
  EXPECT_EQ(wood->itemSpriteHD.get(), wood->itemSprite.get());
  EXPECT_TRUE(wood->buildPrefab);
  EXPECT_EQ(wood->priority, 2);
  EXPECT_TRUE(world.log().lines().empty());
}

// `name` is both the file name under Items/ and the name the loaded item carries. The title is
// separate text, as with IronOre and "Iron ore".
struct ShippedItem {
  const char* name;
  const char* title;
  int categoryId;
};

TEST_F(InventoryItemTest, TheShippedItemTypes) {
  // The fixture's items live in a scratch folder, so the root has to change before Items/ can be
  // listed with the game's own types.
  Resources::setAssetsRoot("");
  const std::vector<ShippedItem> items = {
      {"Wood", "Wood", 0},        {"Stone", "Stone", 0},      {"Plank", "Plank", 0},
      {"IronOre", "Iron ore", 0}, {"IronBar", "Iron bar", 0}, {"Crystal", "Crystal", 0},
      {"Fiber", "Fiber", 0},      {"Cloth", "Cloth", 0},      {"Berry", "Berry", 1},
      {"Fish", "Fish", 1},        {"Meal", "Meal", 1},        {"Gold", "Gold", 2},
      {"Scroll", "Scroll", 2},    {"Bone", "Bone", 3},        {"Tooth", "Goblin tooth", 3},
  };
  // The size catches an item added to the folder but not to this table. The loop below catches one
  // that was removed or renamed.
  EXPECT_EQ(Resources::list("Items").size(), items.size());
  for (const ShippedItem& expected : items) {
    SCOPED_TRACE(expected.name);
    const auto item = Resources::load<InventoryItem>(std::string("Items/") + expected.name);
    // A missing item ends the whole test here, because the lines below dereference it.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name, expected.name);
    EXPECT_EQ(item->title, expected.title);
    EXPECT_EQ(item->categoryId, expected.categoryId);
    EXPECT_TRUE(item->itemSprite);
    EXPECT_TRUE(item->itemSpriteHD);
  }
  // The message is built only when the check fails, so front() is not reached with an empty log.
  EXPECT_TRUE(world.log().lines().empty()) << world.log().lines().front().message;
}

}  // namespace
}  // namespace dw
