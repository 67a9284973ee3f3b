#pragma once
// Shared by the mission tests: a headless world with the chain and its display on one object, a
// player inventory, a UI canvas with a shop button and the mission canvas, and scene builders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/inventory/InventorySystem.h"
#include "game/inventory/InventoryUtil.h"
#include "game/progression/MissionSystem.h"
#include "game/progression/MissionSystemUI.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/Store.h"
#include "sdk/KilnTestWorld.h"
#include "support/GameHooks.h"
#include "support/HeadlessWorld.h"

namespace dw::testing_missions {

/// An objective as scene data; `fields` adds or overrides members.
inline Json objective(const std::string& title, const Json& fields = Json::object()) {
  Json o = {{"title", title}};
  o.update(fields);
  return o;
}

/// A plain object, inactive when `active` is false.
inline Json plain(const std::string& name, bool active = true, const Json& children = Json::array()) {
  return {{"name", name}, {"active", active}, {"children", children}};
}

/// A widget with a rectangle and the given extra components.
inline Json widget(const std::string& name, Json components = Json::array(), const Json& children = Json::array()) {
  components.insert(components.begin(), Json{{"component", "RectTransform"}});
  return {{"name", name}, {"components", components}, {"children", children}};
}

/// A core whose analytics provider logs every event it sends ("Sending <id> to the provider ...").
inline Json analyticsCore() {
  kilntest::writeResource("Test/MissionAnalytics/AnalyticsManager",
                          R"({"name": "AnalyticsManager", "components": [{"component": "AnalyticsManager",
                               "_providerFolder": "Test/MissionProviders"}]})");
  kilntest::writeResource("Test/MissionProviders/GAAnalyticsProvider",
                          R"({"name": "GAAnalyticsProvider", "components": [{"component": "GAAnalyticsProvider"}]})");
  return {{"name", "KilnCore"},
          {"components", Json::array({{{"component", "KilnCore"}, {"_initializerFolder", "Test/MissionAnalytics"}}})}};
}

class MissionsTest : public ::testing::Test {
protected:
  void SetUp() override { kilntest::assetsRoot(); }

  /// The chain with `objectives`, the player's stacks of wood (3 and 3) and stone (4), the UI with
  /// the shop's trade button, and `extra` objects.
  void load(const std::vector<Json>& objectives, const std::vector<Json>& extra = {}) {
    Json missions = {{"name", "Missions"},
                     {"components", Json::array({{{"component", "MissionSystem"}, {"objectives", objectives}},
                                                 {{"component", "MissionSystemUI"},
                                                  {"bgrMask", "UI/TitlePanel"},
                                                  {"text", "UI/TitlePanel/Title"},
                                                  {"player", "Player"},
                                                  {"MissionCanvas", "MissionCanvas"},
                                                  {"BgrPanel", "MissionCanvas/Backdrop"},
                                                  {"arrowRect", "MissionCanvas/Arrow"}}})}};
    Json player = {{"name", "Player"},
                   {"components", Json::array({{{"component", "InventorySystem"},
                                                {"containers", Json::array({
                                                                   {{"item", "Items/Wood"}, {"amount", 3}},
                                                                   {{"item", "Items/Wood"}, {"amount", 3}},
                                                                   {{"item", "Items/Stone"}, {"amount", 4}},
                                                               })}}})}};
    Json ui = {{"name", "UI"},
               {"components", Json::array({{{"component", "Canvas"}}})},
               {"children", Json::array({widget("TitlePanel", Json::array(), Json::array({widget("Title", Json::array({{{"component", "Text"}}}))})),
                                         widget("Shop", Json::array(),
                                                Json::array({widget("Other"),
                                                             widget("TradeButton", Json::array({{{"component", "Image"}}, {{"component", "Button"}}})),
                                                             widget("Last")}))})}};
    Json canvas = {{"name", "MissionCanvas"},
                   {"components", Json::array({{{"component", "Canvas"}, {"sortOrder", 20}}})},
                   {"children", Json::array({widget("Backdrop", Json::array({{{"component", "Image"}}})),
                                             widget("Arrow")})}};
    std::vector<Json> objects = {player, ui, canvas};
    objects.insert(objects.end(), extra.begin(), extra.end());
    objects.push_back(missions);  // last, so every object it reveals exists when it wakes
    hooks = &testing::GameHooks::install(world.engine());
    ASSERT_TRUE(world.loadScene(Json{{"name", "Test"}, {"objects", objects}}.dump()))
        << (world.log().lines().empty() ? "" : world.log().lines().back().message);
    InventoryUtil::playerInventory = object("Player").getComponent<InventorySystem>();
  }

  GameObject& object(const std::string& path) {
    GameObject* o = world.scene().findPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  MissionSystem& chain() { return *object("Missions").getComponent<MissionSystem>(); }
  MissionSystemUI& display() { return *object("Missions").getComponent<MissionSystemUI>(); }
  std::string current() {
    const MissionObjective* o = chain().currentObjective();
    return o ? o->title : "(none)";
  }
  InventoryItemContainer& playerStack(size_t index) { return InventoryUtil::playerInventory->containers.at(index); }

  HeadlessWorld world;
  testing::GameHooks* hooks = nullptr;
};

}  // namespace dw::testing_missions
