#pragma once
// Shared by the station tests: a player with stacks, a shop object holding a work menu and its
// stations, entry templates as small as the code expects them, and the scene's menu registry.

#include <string>
#include <vector>

#include "game/inventory/InventoryTesting.h"
#include "game/production/Cooker.h"
#include "game/production/Crafter.h"
#include "game/production/ObjectMenuItemUI.h"
#include "game/production/ObjectMenuUI.h"
#include "game/production/Tailor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/system/SystemClock.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/Timestamps.h"

namespace dw::testing_inventory {

class StationTest : public InventoryTest {
protected:
  static constexpr const char* kPlank = "TestItems/Plank";
  static constexpr const char* kScroll = "TestItems/Scroll";
  static constexpr const char* kUsable = "StationTestSprites/Usable";
  static constexpr const char* kUnusable = "StationTestSprites/Unusable";

  void SetUp() override {
    InventoryTest::SetUp();
    writeAsset(kPlank, R"({"title": "Plank", "categoryId": 0})");
    writeAsset(kScroll, R"({"title": "Scroll", "categoryId": 2})");
    writeAsset(kUsable, R"({"shape": "box", "width": 8, "height": 8, "fill": "#ffffff"})");
    writeAsset(kUnusable, R"({"shape": "box", "width": 8, "height": 8, "fill": "#777777"})");
    world.engine().service<SystemClock>().set(at("2026-12-31T12:00:00Z"));
  }

  static Json req(const std::string& item, int amount) { return {{"inventoryItem", item}, {"amount", amount}}; }
  static Json l(const std::string& target, const std::string& component, const std::string& op) {
    return {{"target", target}, {"component", component}, {"operation", op}};
  }

  /// An entry template: the kind's component with its button, icon frame, rows and texts.
  static Json entryTemplate(const std::string& name, const std::string& kind, const Json& fields) {
    Json component = {{"component", kind},
                      {"selfButton", "."},
                      {"iconImage", "./Frame/Icon"},
                      {"bgrImage", "."},
                      {"bgrSprites", Json::array({kUsable, kUnusable})},
                      {"objectMenuResourceItemUIPrefab", "Row"},
                      {"resourceContents", "./Rows"}};
    component.update(fields);
    auto text = [](const std::string& name) {
      return Json{{"name", name},
                  {"components", Json::array({{{"component", "Text"}}})},
                  {"children", Json::array({{{"name", "Shadow"}, {"components", Json::array({{{"component", "Text"}}})}}})}};
    };
    return {{"name", name},
            {"components", Json::array({{{"component", "Image"}}, {{"component", "Button"}}, component})},
            {"children", Json::array({{{"name", "Frame"},
                                       {"children", Json::array({{{"name", "Icon"},
                                                                  {"components", Json::array({{{"component", "Image"}}})}}})}},
                                      {{"name", "Rows"}},
                                      text("Title"), text("Bulk"), text("Timer"), text("Effect")})}};
  }

  static Json templates() {
    return {{"Row", {{"name", "Row"},
                     {"components", Json::array({{{"component", "ObjectMenuResourceItemUI"}, {"icon", "./Icon"}, {"amountText", "./Amount"}}})},
                     {"children", Json::array({{{"name", "Icon"}, {"components", Json::array({{{"component", "Image"}}})}},
                                               {{"name", "Amount"}, {"components", Json::array({{{"component", "Text"}}})}}})}}},
            {"Upgrade", entryTemplate("Upgrade", "ObjectMenuUpgradeItemUI", Json::object())},
            {"Craft", entryTemplate("Craft", "ObjectMenuCraftItemUI", {{"titleText", "./Title"}, {"bulkAmountText", "./Bulk"}})},
            {"Cook", entryTemplate("Cook", "ObjectMenuCookItemUI", {{"titleText", "./Title"}, {"timerText", "./Timer"}})},
            {"Tailor", entryTemplate("Tailor", "ObjectMenuTailorItemUI", {{"titleText", "./Title"}, {"effectText", "./Effect"}})},
            {"WatchAd", entryTemplate("WatchAd", "ObjectMenuItemWatchAd", {{"rewardAmountText", "./Title"}})}};
  }

  /// The player with `stacks` (item path and amount), the shop with `stations` (children of "Shop") served
  /// by the menu "Shop/Menu" in their order, and the menu registry.
  void load(const std::vector<std::pair<std::string, int>>& stacks, const std::vector<Json>& stations) {
    std::vector<Json> playerStacks;
    for (auto& [item, amount] : stacks) playerStacks.push_back(stack(item, amount, -1, "Player" + item.substr(item.find('/') + 1)));
    Json player = inventoryObject("Player", playerStacks, {{"isSaved", true}});
    Json related = Json::array();
    Json children = Json::array();
    for (const Json& s : stations) {
      related.push_back("Shop/" + s["name"].get<std::string>());
      children.push_back(s);
    }
    // Inactive at load, as a building's menu is until the building has finished its start.
    children.push_back(
        {{"name", "Menu"},
         {"active", false},
         {"components", Json::array({{{"component", "ObjectMenuUI"},
                                      {"menuItemsRoot", "Shop/Menu/Items"},
                                      {"relatedObjects", related},
                                      {"objectMenuUpgradeItemUIPrefab", "Upgrade"},
                                      {"objectMenuCraftItemUIPrefab", "Craft"},
                                      {"objectMenuCookItemUIPrefab", "Cook"},
                                      {"objectMenuTailorItemUIPrefab", "Tailor"},
                                      {"objectMenuItemWatchAdPrefab", "WatchAd"},
                                      {"workingPanel", "Shop/Menu/Working"},
                                      {"workingProgress", "Shop/Menu/Working/Fill"},
                                      {"workingAmountText", "Shop/Menu/Working/Amount"}}})},
         {"children", Json::array({{{"name", "Items"}},
                                   {{"name", "Working"},
                                    {"active", false},
                                    {"children", Json::array({{{"name", "Fill"}, {"components", Json::array({{{"component", "Image"}, {"type", "Filled"}}})}},
                                                              {{"name", "Amount"}, {"components", Json::array({{{"component", "Text"}}})}}})}}})}});
    Json scene = {{"name", "Test"},
                  {"templates", templates()},
                  {"objects", Json::array({player, {{"name", "Shop"}, {"children", children}},
                                           {{"name", "WorkMenus"}, {"components", Json::array({{{"component", "ObjectMenuRegistry"}}})}}})}};
    scene_ = scene.dump();
    reload();
  }

  /// Loads the scene again on the same store: the game started anew.
  void reload() {
    Engine& engine = world.engine();
    while (!engine.scenes().empty()) engine.unloadScene(*engine.scenes().back());
    ASSERT_TRUE(world.loadScene(scene_)) << (world.log().lines().empty() ? "" : world.log().lines().back().message);
    InventoryUtil::playerInventory = &inventory("Player");
    world.scene().findPath("Shop/Menu")->setActive(true);
    world.stepFrames(2);
  }

  static Json crafterObject(const std::string& name, const Json& fields) {
    Json c = {{"component", "Crafter"}, {"uniqueId", name}};
    c.update(fields);
    return {{"name", name}, {"components", Json::array({c})}};
  }

  ObjectMenuUI& menu() { return *world.scene().findPath("Shop/Menu")->getComponent<ObjectMenuUI>(); }
  template <class T>
  T* station(const std::string& name) {
    GameObject* o = world.scene().findPath("Shop/" + name);
    return o ? o->getComponent<T>() : nullptr;
  }
  /// The entry named `name` under the menu, or null.
  template <class Entry = ObjectMenuItemUI>
  Entry* entry(const std::string& name) {
    GameObject* o = world.scene().findPath("Shop/Menu/Items/" + name);
    return o && !o->destroyPending() ? o->getComponent<Entry>() : nullptr;
  }
  /// The names of the live entries in the menu's list.
  std::vector<std::string> entryNames() {
    std::vector<std::string> out;
    for (auto& e : menu().menuItems)
      if (e && !e->gameObject().destroyPending()) out.push_back(e->gameObject().name());
    return out;
  }
  /// The amounts the rows of an entry show, and whether each is white.
  std::vector<std::pair<std::string, bool>> rows(ObjectMenuItemUI& e) {
    std::vector<std::pair<std::string, bool>> out;
    for (auto& child : e.resourceContents->children()) {
      if (child->destroyPending()) continue;
      auto* row = child->getComponent<ObjectMenuResourceItemUI>();
      out.push_back({row->amountText->text, row->amountText->color == Color{1, 1, 1, 1}});
    }
    return out;
  }
  std::string background(ObjectMenuItemUI& e) { return e.bgrImage->sprite.path; }
  std::string workingAmount() { return menu().workingAmountText->text; }
  int held(const std::string& item) { return InventoryUtil::getTotalAmountByItem(type(item)); }
  void shiftClock(int seconds) { world.engine().service<SystemClock>().shift(std::chrono::seconds(seconds)); }

  std::string scene_;
};

}  // namespace dw::testing_inventory
