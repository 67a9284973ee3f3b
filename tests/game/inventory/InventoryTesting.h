#pragma once
// Shared by the inventory tests: a headless world with a scratch assets folder of items, the hooks
// of the mission chain, quest counters and work menus recorded, and scene builders.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/inventory/InventorySystem.h"
#include "game/inventory/InventoryUtil.h"
#include "support/GameHooks.h"
#include "support/HeadlessWorld.h"
#include "support/ScratchResources.h"

namespace dw::testing_inventory {

using testing::QuestReport;

/// A stack as scene data.
inline Json stack(const std::string& item, int amount, int fullAmount = -1,
                  const std::string& uniqueId = "") {
  Json s = {{"item", item}, {"amount", amount}, {"fullAmount", fullAmount}};
  if (!uniqueId.empty()) s["uniqueId"] = uniqueId;
  return s;
}

/// An object holding an inventory with these stacks; `extra` adds fields of the InventorySystem.
inline Json inventoryObject(const std::string& name, const std::vector<Json>& stacks,
                            const Json& extra = Json::object()) {
  Json inventory = {{"component", "InventorySystem"}, {"containers", stacks}};
  inventory.update(extra);
  return {{"name", name}, {"components", Json::array({inventory})}};
}

class InventoryTest : public ::testing::Test {
protected:
  static constexpr const char* kWood = "TestItems/Wood";
  static constexpr const char* kStone = "TestItems/Stone";
  static constexpr const char* kFish = "TestItems/Fish";
  /// A second asset named "Wood": the same item wherever items match by name.
  static constexpr const char* kOtherWood = "TestItemsAlt/Wood";

  void SetUp() override {
    writeAsset(kWood, R"({"title": "Wood", "categoryId": 0})");
    writeAsset(kStone, R"({"title": "Stone", "categoryId": 0, "priority": 1})");
    writeAsset(kFish, R"({"title": "Fish", "categoryId": 1})");
    writeAsset(kOtherWood, R"({"title": "Driftwood", "categoryId": 0})");
  }

  /// Writes `Resources/<resourcePath>.json` under the scratch assets folder.
  void writeAsset(const std::string& resourcePath, const std::string& text) const {
    resources_.write(resourcePath + ".json", text);
  }

  static AssetRef<InventoryItem> item(const std::string& path) {
    return {path, Resources::loadOrThrow<InventoryItem>(path)};
  }
  static const InventoryItem& type(const std::string& path) {
    return *Resources::loadOrThrow<InventoryItem>(path);
  }

  void loadObjects(const std::vector<Json>& objects) {
    ASSERT_TRUE(world.loadScene(Json{{"name", "Test"}, {"objects", objects}}.dump()))
        << (world.log().lines().empty() ? "" : world.log().lines().back().message);
  }

  InventorySystem& inventory(const std::string& object) {
    GameObject* o = world.engine().find(object);
    EXPECT_NE(o, nullptr) << object;
    return *o->getComponent<InventorySystem>();
  }

  static std::vector<int> amounts(const InventorySystem& inventory) {
    std::vector<int> out;
    for (auto& s : inventory.containers) out.push_back(s.amount);
    return out;
  }

  /// Forgets what the hooks saw so far.
  void clearHooks() { hooks.clear(); }

  ScratchResources resources_{"dw-inventory"};
  HeadlessWorld world;
  testing::GameHooks& hooks = testing::GameHooks::install(world.engine());
  std::vector<QuestReport>& quests = hooks.quests;
  int& missionChecks = hooks.missionChecks;
  int& menuSyncs = hooks.menuSyncs;
};

}  // namespace dw::testing_inventory
