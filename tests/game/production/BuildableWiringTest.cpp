// Buildings in scene data: kinds of Buildable found by the base's name, and inventory and upgrade
// events wired to operations a base declares, run on its subclass with the event's record or component.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/inventory/InventoryTesting.h"
#include "game/production/Building.h"
#include "game/production/UpgradeSystem.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace dw::testing_inventory {
namespace {

/// A kind of site whose base declares the operations scene data wires.
class WiredSite : public Buildable {
public:
  // One text per call, in call order, so a single comparison checks the number of calls, their
  // order and their arguments.
  std::vector<std::string> calls;
  // Reads the first moved inventory of the record, and at() throws if there is none. `info` holds
  // what is still missing: after 2 of 5 units it reads 3.
  void onBuild(const InventoryEventResult& r) {
    const InventoryInfo& moved = r.transferedInventories.at(0);
    calls.push_back(kind() + ".onBuild " + std::to_string(moved.amount) + " " + moved.inventoryItem->name +
                    " from " + (r.source ? r.source->name() : "none") + ", " + moved.info + " to go");
  }
  void onUpgrade(UpgradeSystem& u) {
    calls.push_back(kind() + ".onUpgrade " + u.uniqueId + " " + std::to_string(u.currentLevel));
  }
  // Virtual, so an operation bound to the base's member function still reports the class of the
  // object it ran on.
  virtual std::string kind() const { return "Site"; }
  static void reflect(TypeBuilder& t) {
    // Both operations take their event's argument, a record for one and a component for the other.
    // The loader compares these types with the event when it wires a listener.
    t.base<Buildable>().op("onBuild", &WiredSite::onBuild).op("onUpgrade", &WiredSite::onUpgrade);
  }
};

// Declares no operations of its own, so anything wired to it must have been found through its
// base.
class WiredHut : public WiredSite {
public:
  std::string kind() const override { return "Hut"; }
  static void reflect(TypeBuilder& t) { t.base<WiredSite>(); }
};

// Scene data refers to the two classes by these registered names and not by their C++ names.
DW_REGISTER_COMPONENT_AS(WiredSite, "BuildableWiringTestSite");
DW_REGISTER_COMPONENT_AS(WiredHut, "BuildableWiringTestHut");

Json listener(const std::string& operation) {
  // Names the base's registered type although the site carries the hut, so the loader has to
  // accept a subclass for it.
  return Json::array(
      {{{"target", "Site"}, {"component", "BuildableWiringTestSite"}, {"operation", operation}}});
}

// Builds a site needing 5 wood at upgrade level 1. Its single level entry is empty, so an upgrade
// asks for no price, and an empty array for either event leaves that event without listeners.
Json site(const Json& onTransfer, const Json& onUpgrade) {
  return {{"name", "Site"},
          {"components",
           Json::array({{{"component", "BuildableWiringTestHut"}, {"interactionArea", "Site/Zone"}},
                        {{"component", "InventorySystem"},
                         {"containers",
                          Json::array({Json{{"item", "TestItems/Wood"}, {"amount", 0}, {"fullAmount", 5}}})},
                         {"onTransfer", onTransfer}},
                        {{"component", "UpgradeSystem"},
                         {"uniqueId", "SiteLevel"},
                         {"currentLevel", 1},
                         {"levels", Json::array({Json::object()})},
                         {"onUpgrade", onUpgrade}}})},
          {"children", Json::array({{{"name", "Zone"}}})}};
}

using BuildableWiringTest = InventoryTest;

TEST_F(BuildableWiringTest, DeliveriesAndUpgradesReachTheBasesOperationsOnTheSubclass) {
  loadObjects(
      {inventoryObject("Player", {stack(kWood, 10)}),
       site(listener("onBuild"), listener("onUpgrade")),
       {{"name", "Workshop"},
        {"components", Json::array({{{"component", "Building"}, {"interactionArea", "Workshop"}}})}}});
  // The player's inventory is a static reference, set by hand because this scene has only a plain
  // inventory object named Player.
  InventoryUtil::playerInventory = &inventory("Player");
  world.stepFrames(1);
  GameObject& siteObject = *world.engine().find("Site");
  auto* hut = siteObject.getComponent<WiredHut>();
  ASSERT_NE(hut, nullptr);
  EXPECT_EQ(hut->interactionArea.get(), siteObject.findChild("Zone"))
      << "the base's field, set on the subclass";
  // Looking up the base's name must return the subclass instance itself; the workshop below
  // repeats this with Building.
  EXPECT_EQ(siteObject.getComponent("Buildable"), hut);
  GameObject& workshop = *world.engine().find("Workshop");
  EXPECT_EQ(workshop.getComponent("Buildable"), workshop.getComponent<Building>());
  EXPECT_EQ(workshop.getComponent<Building>()->interactionArea.get(), &workshop);

  // The transfer raises onTransfer with 2 units moved, and 5 - 2 = 3 is what the recorded text
  // says is left.
  ASSERT_TRUE(InventoryUtil::transfer(world.engine().find("Player"), &siteObject, 2));
  UpgradeSystem& upgrade = *siteObject.getComponent<UpgradeSystem>();
  // The listener runs after the level has gone from 1 to 2, so the text carries the new level.
  ASSERT_TRUE(upgrade.buyWithInventory());
  EXPECT_EQ(hut->calls, (std::vector<std::string>{"Hut.onBuild 2 Wood from Player, 3 to go",
                                                  "Hut.onUpgrade SiteLevel 2"}));
}

TEST_F(BuildableWiringTest, WiringAnUpgradeOperationToTheInventoryEventIsALoadError) {
  try {
    // The upgrade operation is put on the inventory event here, so a component parameter meets an
    // event that passes a record.
    SceneLoader::loadTextOrThrow(world.engine(),
                                 Json{{"objects", {site(listener("onUpgrade"), Json::array())}}}.dump(),
                                 "village.json");
    // Reached only when loading did not throw; without it a load that succeeds would pass
    // unnoticed.
    ADD_FAILURE() << "the mismatched listener loaded";
  } catch (const LoadError& e) {
    // The whole text is compared because it leads from the file through object, component and
    // field to the listener at fault.
    EXPECT_EQ(
        std::string(e.what()),
        "village.json: objects[0]: object Site: component InventorySystem: field onTransfer: listener 0: "
        "operation 'BuildableWiringTestSite.onUpgrade' takes an argument of kind component UpgradeSystem, "
        "but "
        "the event passes record InventoryEventResult");
  }
  // A failed load must not leave a half-built site in the engine.
  EXPECT_EQ(world.engine().find("Site"), nullptr);
}

}  // namespace
}  // namespace dw::testing_inventory
