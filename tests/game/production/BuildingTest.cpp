// Building sites: the share of pieces each unit places, delivery and its flights, the finish, the
// rebuild at start from the stored amounts and level, upgrades that swap the model, the work menu and
// the floating sign.

#include "game/production/Building.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/inventory/InventoryTesting.h"
#include "game/production/ResearchIndicator.h"
#include "game/production/UpgradeSystem.h"
#include "game/production/WorkMenu.h"
#include "game/progression/MissionSystem.h"
#include "game/progression/Missions.h"
#include "game/world/FollowCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/haptics/Haptics.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/haptics/RecordingHapticsBackend.h"
#include "platform/store/Store.h"

namespace dw::testing_inventory {
namespace {

/// A work menu whose answers the test sets.
class ScriptedMenu : public Component, public WorkMenu {
public:
  // The flags start as false and are read on every call, so a test can change an answer between
  // two requests to the same site.
  bool busy = false, research = false, upgrade = false;
  bool working() const override { return busy; }
  bool hasResearcher() override { return research; }
  bool hasUpgrade() override { return upgrade; }
  static void reflect(TypeBuilder&) {}
};
// The scene built by load() attaches the menu under this name, and the site reaches it through
// `optionsUI`.
DW_REGISTER_COMPONENT_AS(ScriptedMenu, "BuildingTestMenu");

TEST(BuildingShareTest, EachUnitPlacesTheIndicesBetweenTheFloorsOfItsShare) {
  struct Row {
    int pieces, units;
    std::vector<std::vector<int>> shares;
  };
  // Unit u gets the indices from floor(pieces * u / units) up to, but not including, the same
  // floor for u + 1. For 10 pieces and 4 units the bounds are 0, 2, 5, 7 and 10, so the second
  // unit places 2, 3 and 4. Each row covers every piece once, with no gap or overlap.
  const std::vector<Row> rows = {
      {10, 4, {{0, 1}, {2, 3, 4}, {5, 6}, {7, 8, 9}}},
      {3, 5, {{}, {0}, {}, {1}, {2}}},  // fewer pieces than units: some units place nothing
      {4, 4, {{0}, {1}, {2}, {3}}},
      {11, 5, {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9, 10}}},
  };
  for (const Row& row : rows)
    for (int used = 0; used < row.units; ++used)
      EXPECT_EQ(Building::pieceShare(row.pieces, row.units, used), row.shares[size_t(used)])
          << row.pieces << " pieces, " << row.units << " units, unit " << used;
  // A site that needs no units must get an empty share and not a division by zero.
  EXPECT_TRUE(Building::pieceShare(10, 0, 0).empty()) << "nothing required, nothing to share";
}

/// A site of ten pieces needing 4 logs, with two upgrade models; the log has a build model that flies.
class BuildingTest : public InventoryTest {
protected:
  static constexpr const char* kLog = "BuildingTestItems/Log";
  static constexpr int kPieces = 10;
  static constexpr float kHeight = 30;

  // The base fixture is set up first, then the assets are written, since a later load looks up the
  // log and its model by these paths.
  void SetUp() override {
    InventoryTest::SetUp();
    // The model has its own body so that the push at delivery can move it through physics.
    writeAsset("BuildingTestModels/Log",
               R"({"name": "LogModel", "layer": 18, "components": [{"component": "BoxCollider"},
                   {"component": "Rigidbody"}]})");
    writeAsset(kLog, R"({"title": "Log", "buildPrefab": "BuildingTestModels/Log"})");
  }

  static Json listener(const std::string& operation) {
    return Json::array({{{"target", "Site"}, {"component", "Building"}, {"operation", operation}}});
  }

  /// Loads the scene; `building` adds or replaces fields of the site's Building.
  void load(int level, const Json& building = Json::object(), const Json& pieceExtra = Json::object()) {
    // Builds the whole scene as data and steps no frame, so a test can still set stored values,
    // menu answers or listeners before the site's start runs.
    Json pieces = Json::array(), paths = Json::array();
    for (int i = 0; i < kPieces; ++i) {
      // Pieces begin inactive, and each has its index as x. Their height of 0 is where a dropped
      // piece has to end up.
      Json p = {{"name", "P" + std::to_string(i)}, {"active", false}, {"position", {{"x", i}, {"y", 0}, {"z", 0}}},
                {"components", Json::array({{{"component", "MeshRenderer"}}})}};
      // update() replaces whole top-level keys, so an extra "components" entry would take the
      // place of the renderer and not join it.
      p.update(pieceExtra);
      pieces.push_back(p);
      // The order of these paths is the order of `buildingPieces`, which decides the pieces a unit
      // places.
      paths.push_back("Site/Model/P" + std::to_string(i));
    }
    Json site = {{"component", "Building"},
                 {"buildingPieces", paths},
                 {"interactionArea", "Site/Area"},
                 {"unlockBuildables", Json::array({"Next"})},
                 {"destroyObjects", Json::array({"Rubble"})},
                 {"enableObjects", Json::array({"Fence"})},
                 {"upgradeBuildings", Json::array({"ModelL2", "ModelL3"})},
                 {"buildingCompleteEffect", "Dust"},
                 {"optionsUI", "Site/Canvas/Menu"},
                 {"canvas", "Site/Canvas"}};
    // Applied last so that a test's fields win over the defaults above.
    site.update(building);
    // One price serves both upgrade levels: 2 logs for going from 1 to 2 and again from 2 to 3.
    const Json price = Json::array({{{"inventoryItem", kLog}, {"amount", 2}}});
    // Upgrade pieces stand at z 5 and have letters for names, so they cannot be confused with the
    // base pieces P0 to P9.
    auto model = [](const std::string& name, std::vector<std::string> names) {
      Json children = Json::array();
      for (size_t i = 0; i < names.size(); ++i)
        children.push_back({{"name", names[i]},
                            {"position", {{"x", i}, {"y", 0}, {"z", 5}}},
                            {"components", Json::array({{{"component", "MeshRenderer"}}})}});
      return Json{{"name", name}, {"children", children}};
    };
    Json scene = {
        {"name", "Test"},
        {"templates",
         {{"ModelL2", model("ModelL2", {"A", "B", "C"})},
          {"ModelL3", model("ModelL3", {"X", "Y"})},
          {"Dust", {{"name", "Dust"}}},
          {"Sign", {{"name", "Sign"},
                    {"components", Json::array({{{"component", "ResearchIndicator"}, {"iconSprite", "./Icon"}}})},
                    {"children", Json::array({{{"name", "Icon"}, {"components", Json::array({{{"component", "SpriteRenderer"}}})}}})}}}}},
        {"objects",
         Json::array(
             {player(),
              {{"name", "Main Camera"},
               {"components", Json::array({{{"component", "FollowCamera"}, {"followTransform", "Player"}}})}},
              {{"name", "Site"},
               {"position", {{"x", 0}, {"y", 0}, {"z", 20}}},
               {"components",
                Json::array({{{"component", "InventorySystem"},
                              {"isSaved", true},
                              {"containers", Json::array({stack(kLog, 0, 4, "SiteLog")})},
                              {"onTransfer", listener("onBuild")}},
                             {{"component", "UpgradeSystem"},
                              {"uniqueId", "SiteLevel"},
                              {"currentLevel", level},
                              {"levels", Json::array({{{"inventories", price}}, {{"inventories", price}}})},
                              {"onUpgrade", listener("onUpgrade")}},
                             site})},
               {"children",
                Json::array({{{"name", "Model"}, {"children", pieces}},
                             {{"name", "Area"},
                              {"components",
                               Json::array({{{"component", "BoxCollider"},
                                             {"isTrigger", true},
                                             {"size", {{"x", 2}, {"y", 2}, {"z", 2}}}},
                                            {{"component", "BuildingInteractionArea"}}})}},
                             {{"name", "Canvas"},
                              {"active", false},
                              {"children", Json::array({{{"name", "Menu"},
                                                         {"active", false},
                                                         {"components", Json::array({{{"component", "BuildingTestMenu"}}})},
                                                         {"children", Json::array({{{"name", "Panel"}}})}}})}}})}},
              {{"name", "Next"}, {"active", false}},
              {{"name", "Rubble"}},
              {{"name", "Fence"}, {"active", false}}})}};
    // When loading fails, the last log line is added to the message, as the assertion alone would
    // not tell the reason.
    ASSERT_TRUE(world.loadScene(scene.dump()))
        << (world.log().lines().empty() ? "" : world.log().lines().back().message);
    // Set by hand after each load, because the static reference has to point at the inventory of
    // the new scene.
    InventoryUtil::playerInventory = &inventory("Player");
    // These raw pointers belong to the loaded scene and are valid only as long as it is.
    site_ = world.engine().find("Site")->getComponent<Building>();
    cam_ = FollowCamera::instance.get();
  }

  /// The player, out of the site's reach, with 10 logs and a kinematic body carrying its volume.
  static Json player() {
    Json p = inventoryObject("Player", {stack(kLog, 10)});
    p["tag"] = "Player";
    // The site stands at (0, 0, 20), so at x = 50 the player triggers nothing until a test moves
    // it.
    p["position"] = {{"x", 50}, {"y", 0}, {"z", 0}};
    // Kinematic and without gravity, the body stays where a test puts it and still lets its
    // trigger take part in physics.
    p["components"].push_back({{"component", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}});
    p["components"].push_back({{"component", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.5}});
    return p;
  }

  /// Stores the site's stack as if `units` had been delivered in an earlier session.
  void delivered(int units) { world.store().setInt("SiteLog", units); }
  /// A site finished in an earlier session and stored at `level`, loaded; its start has run when
  /// `frames` have passed.
  void loadBuilt(int level, int frames, const Json& building = Json::object()) {
    // All 4 required units are stored before the load, because the site rebuilds itself from these
    // amounts at start. The scene passes level 1, and the stored level takes its place.
    delivered(4);
    world.store().setInt("SiteLevel", level);
    load(1, building);
    world.stepFrames(frames);
  }
  GameObject* find(const std::string& path) { return world.scene().findPath(path); }
  // Dereferences the result, so it may be used only while the piece exists; after an upgrade,
  // tests go through find() and compare with null.
  GameObject& piece(int i) { return *find("Site/Model/P" + std::to_string(i)); }
  // Moves one log directly, without the zone or its cooldown, and returns false once the site has
  // all it needs.
  bool deliver() { return InventoryUtil::transfer(find("Player"), find("Site"), 1); }
  std::vector<int> activePieces() {
    std::vector<int> out;
    for (int i = 0; i < kPieces; ++i)
      if (piece(i).activeSelf()) out.push_back(i);
    return out;
  }
  int count(const std::string& rootName) {
    int n = 0;
    // Objects waiting to be destroyed are left out, as the engine can still visit them before they
    // are removed. Each match adds 1 through the conversion from bool.
    world.engine().forEachObject([&](GameObject& o) { n += o.name() == rootName && !o.destroyPending(); });
    return n;
  }
  std::vector<std::string> pieceNames() {
    std::vector<std::string> out;
    // The list holds references that can outlive their objects, so a destroyed piece shows up as
    // "gone" and is not dereferenced.
    for (const Ref<GameObject>& p : site_->buildingPieces) out.push_back(p ? p->name() : "gone");
    return out;
  }
  std::vector<HapticRecord> haptics() { return world.engine().service<Haptics>().recording()->records(); }
  std::string follows() { return cam_->followTransform ? cam_->followTransform->name() : "none"; }

  Building* site_ = nullptr;
  FollowCamera* cam_ = nullptr;
};

TEST_F(BuildingTest, EachDeliveredUnitFliesInAndDropsTheLastPiecesOfTheListFirst) {
  load(0);
  world.stepFrames(2);
  // The total comes from the stack's full amount of 4, and the shares of the ten pieces are worked
  // out against it.
  ASSERT_EQ(site_->totalInventory, 4);
  const glm::vec3 player = find("Player")->transform().position();

  ASSERT_TRUE(deliver());
  ASSERT_EQ(count("LogModel(Clone)"), 1) << "the unit's model flies";
  GameObject* model = nullptr;
  world.engine().forEachObject([&](GameObject& o) { if (o.name() == "LogModel(Clone)") model = &o; });
  // The flight begins one unit above the player's own position, which was read before the
  // delivery.
  EXPECT_FLOAT_EQ(model->transform().position().y, player.y + 1);
  world.runFor(0.3);
  EXPECT_GT(model->transform().position().y, player.y + 1.5f) << "the push sends it up on its own body";
  // A delivery fills the inventory at once, but a unit counts as used, and its pieces appear, only
  // when its model lands.
  EXPECT_EQ(site_->usedInventory, 0);
  EXPECT_TRUE(activePieces().empty());

  world.runFor(0.35);  // 0.4 s freely, 0.2 s home
  EXPECT_EQ(count("LogModel(Clone)"), 0);
  EXPECT_EQ(site_->usedInventory, 1);
  // Share index k stands for list position 9 - k, so {0, 1} becomes pieces 9 and 8.
  EXPECT_EQ(activePieces(), (std::vector<int>{8, 9})) << "the first unit's share {0, 1} taken from the end";
  EXPECT_GT(piece(9).transform().position().y, 0.0f) << "still dropping";
  world.runFor(0.35);
  EXPECT_FLOAT_EQ(piece(9).transform().position().y, 0.0f);
  EXPECT_FLOAT_EQ(piece(8).transform().position().y, 0.0f);
  EXPECT_EQ(count("Dust(Clone)"), 2) << "an effect where each piece landed";
  // Only the light pulses are counted, one for each of the two pieces that landed.
  int light = 0;
  for (const HapticRecord& r : haptics()) light += r.pattern == HapticPattern::Light;
  EXPECT_EQ(light, 2);

  ASSERT_TRUE(deliver());
  world.runFor(1.0);
  // Indices 2, 3 and 4 map to pieces 7, 6 and 5 and join the two placed before.
  EXPECT_EQ(activePieces(), (std::vector<int>{5, 6, 7, 8, 9})) << "the second unit's share {2, 3, 4}";
  EXPECT_FALSE(site_->isBuilt);
}

TEST_F(BuildingTest, ASiteSwitchedOffMidFlightLeavesNoModelBehind) {
  load(0);
  world.stepFrames(2);
  ASSERT_TRUE(deliver());
  world.runFor(0.1);
  // Switched off 0.1 s into a flight of about 0.6 s, so the landing step never gets to place the
  // unit.
  find("Site")->setActive(false);
  world.runFor(2);
  EXPECT_EQ(count("LogModel(Clone)"), 0);
  EXPECT_EQ(site_->usedInventory, 0);
  // The amount was stored at the transfer, before the flight, so the interrupted unit is not lost.
  // A missing entry would read as -1.
  EXPECT_EQ(world.store().getInt("SiteLog", -1), 1) << "the unit counts as delivered";
}

TEST_F(BuildingTest, TheZoneSendsTheFirstUnitAfterItsCooldownThenOnePerBeatUntilTheSiteIsFull) {
  load(0);
  world.stepFrames(2);
  std::vector<double> arrivals;
  // The event fires when a unit enters the inventory, which is when its model sets off and not
  // when it lands. Times are in fixed steps because the zone counts in them.
  Subscription s = inventory("Site").onTransfer.addListener(
      [&](const InventoryEventResult&) { arrivals.push_back(world.engine().time().fixedTime()); });
  world.runFor(1);
  EXPECT_TRUE(arrivals.empty()) << "nothing while the player is away";

  // Puts the player on the site's origin, inside the 2-unit trigger box of the area.
  find("Player")->transform().setPosition({0, 0, 20});
  const double entered = world.engine().time().fixedTime();
  // The first unit leaves after at most 0.24 s, three more follow at 0.06 s each, and the last
  // flies for 0.6 s. That is about 1.02 s, so 1.5 s covers the finish too.
  world.runFor(1.5);  // the last unit's model lands 0.6 s after it left
  ASSERT_EQ(arrivals.size(), 4u) << "the site takes what it needs and no more";
  // The step that finds the player inside hears the entry; each later one counts down 0.02 s: 0.2 s
  // until the first unit, then 0.05 s without carrying the overshoot, every third step.
  EXPECT_GE(arrivals[0] - entered, 0.2 - 1e-9);
  // The upper bound allows two fixed steps of 0.02 s beyond the cooldown.
  EXPECT_LE(arrivals[0] - entered, 0.2 + 0.04 + 1e-9);
  for (size_t i = 1; i < arrivals.size(); ++i) EXPECT_NEAR(arrivals[i] - arrivals[i - 1], 0.06, 1e-6) << i;
  // The player keeps 10 - 4 = 6 logs although it is still standing in the zone.
  EXPECT_EQ(amounts(inventory("Player")), (std::vector<int>{6}));
  EXPECT_TRUE(site_->isBuilt);
  EXPECT_FALSE(find("Site/Area")->activeSelf());
}

TEST_F(BuildingTest, TheLastUnitFinishesInOrderAndToursTheSiteThenWhatItUnlocked) {
  load(0);
  world.stepFrames(2);
  int finished = 0;
  Subscription s = site_->onBuildFinished.addListener([&] { ++finished; });
  // All four are sent before any has landed. The refusal of a fifth therefore depends on the units
  // delivered and not on those already built in.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(deliver());
  EXPECT_FALSE(deliver()) << "the site takes no more than it needs";
  // Drops the reports made up to this point, so the quest report found below comes from the
  // finish.
  clearHooks();
  world.runFor(0.7);
  EXPECT_TRUE(site_->isBuilt);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(activePieces().size(), size_t(kPieces));
  // The default of -100 is no level the site uses, so a level that was never stored cannot match.
  EXPECT_EQ(world.store().getInt("SiteLevel", -100), 1);
  EXPECT_NE(std::find(quests.begin(), quests.end(), QuestReport{"SiteBuild", 1, false}), quests.end());
  EXPECT_FALSE(find("Site/Area")->activeSelf());
  EXPECT_TRUE(find("Next")->activeSelf());
  EXPECT_EQ(find("Rubble"), nullptr);
  EXPECT_TRUE(find("Fence")->activeSelf());
  // The menu object is switched on by the finish, but its parent canvas stays off, so nothing of
  // it is visible yet.
  EXPECT_TRUE(find("Site/Canvas/Menu")->activeSelf());
  EXPECT_FALSE(find("Site/Canvas")->activeSelf()) << "the player is not in range: the menu stays hidden";
  bool heavy = false;
  for (const HapticRecord& r : haptics()) heavy |= r.pattern == HapticPattern::Heavy;
  EXPECT_TRUE(heavy);
  // The camera is sampled 2.2 s and 3.7 s after the deliveries, once on each stop of the tour.
  world.runFor(1.5);
  EXPECT_EQ(follows(), "Site") << "the tour starts at the building";
  world.runFor(1.5);
  EXPECT_EQ(follows(), "Next");
}

TEST_F(BuildingTest, AStartWithEverythingDeliveredRebuildsAtOnceWithoutATourOrANewLevel) {
  loadBuilt(1, 2);
  EXPECT_TRUE(site_->isBuilt);
  EXPECT_EQ(site_->usedInventory, 4);
  EXPECT_EQ(activePieces().size(), size_t(kPieces));
  // Pieces rebuilt at start must already rest at height 0, since no drop is played that could
  // bring them there later.
  for (int i = 0; i < kPieces; ++i) EXPECT_FLOAT_EQ(piece(i).transform().localPosition().y, 0.0f) << i;
  EXPECT_TRUE(find("Next")->activeSelf());
  EXPECT_FALSE(find("Site/Area")->activeSelf());
  // The rubble and the fence are given one more frame than the unlocked object before they are
  // read.
  world.stepFrames(1);
  EXPECT_EQ(find("Rubble"), nullptr);
  EXPECT_TRUE(find("Fence")->activeSelf());
  EXPECT_EQ(count("Dust(Clone)"), 0) << "an immediate rebuild drops nothing";
  for (const QuestReport& q : quests) EXPECT_NE(q.key, "SiteBuild") << "the level is not saved again";
  // In a fresh build the tour had reached Next after 3.7 s, so 4 s gives a tour started by mistake
  // time to show.
  world.runFor(4);
  EXPECT_EQ(follows(), "Player");
  EXPECT_EQ(world.store().getInt("SiteLevel", -100), 1);
}

TEST_F(BuildingTest, APartialDeliveryIsRebuiltUpToItsShare) {
  // Stored before the load so that the start finds 2 of 4 units and rebuilds that part without any
  // flight.
  delivered(2);
  load(0);
  world.stepFrames(2);
  EXPECT_FALSE(site_->isBuilt);
  EXPECT_EQ(site_->usedInventory, 2);
  // The first two shares, {0, 1} and {2, 3, 4}, make five pieces, again taken from the end of the
  // list.
  EXPECT_EQ(activePieces(), (std::vector<int>{5, 6, 7, 8, 9}));
  EXPECT_TRUE(find("Site/Area")->activeSelf());
  EXPECT_FALSE(find("Next")->activeSelf());
}

TEST_F(BuildingTest, AStoredLevelOfThreeShowsTheSecondUpgradeModel) {
  // Level 1 is the base building, so level L uses entry L - 2 of `upgradeBuildings`: level 3 takes
  // entry 1, ModelL3. The start goes straight to it without creating ModelL2.
  loadBuilt(3, 3);
  EXPECT_EQ(pieceNames(), (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(site_->buildingPieces[0]->parent()->name(), "ModelL3(Clone)");
  // The clone hangs under the site itself, so it moves and is switched off together with it.
  EXPECT_EQ(site_->buildingPieces[0]->parent()->parent(), &site_->gameObject());
  for (int i = 0; i < kPieces; ++i) EXPECT_EQ(find("Site/Model/P" + std::to_string(i)), nullptr) << i;
  EXPECT_EQ(count("ModelL2(Clone)"), 0);
}

TEST_F(BuildingTest, AStoredLevelWithoutAModelKeepsTheBasePiecesAndSaysWhatIsMissing) {
  // Level 4 would need entry 2, but the list has only entries 0 and 1. The base pieces must
  // survive this, as removing them first would leave an empty site.
  loadBuilt(4, 3);
  EXPECT_EQ(activePieces().size(), size_t(kPieces));
  EXPECT_EQ(site_->buildingPieces.size(), size_t(kPieces));
  bool reported = false;
  for (const auto& line : world.log().lines())
    reported |= line.message == "Site: Building: upgradeBuildings has no model for level 4; the current pieces stay";
  EXPECT_TRUE(reported);
}

TEST_F(BuildingTest, ALevelNeverInitialisedIsStoredAsZero) {
  // A level of -1 stands for one never set. The start turns it into 0 in the component, in the
  // store and in the quest report, and each of the three is checked.
  load(-1);
  clearHooks();
  world.stepFrames(2);
  EXPECT_EQ(site_->upgradeSystem->currentLevel, 0);
  EXPECT_EQ(world.store().getInt("SiteLevel", -100), 0);
  EXPECT_EQ(quests, (std::vector<QuestReport>{{"SiteBuild", 0, false}}));
}

TEST_F(BuildingTest, AnUpgradeLiftsTheOldPiecesAndDropsTheNewModelWhileItsPriceFliesIn) {
  loadBuilt(1, 3);
  ASSERT_TRUE(site_->isBuilt);
  // The old pieces leave one after another, so the last is up after one drop time plus a delay for
  // each of the ten.
  const float lifted = site_->pieceDropTime + site_->pieceDelay * kPieces;

  ASSERT_TRUE(site_->upgradeSystem->buyWithInventory());
  // The menu is taken away as soon as the upgrade is bought and returns only after the new model
  // is in place.
  EXPECT_FALSE(site_->isShowing);
  world.runFor(0.2);
  EXPECT_GT(piece(0).transform().position().y, 1.0f) << "the old pieces rise";
  // Stops 0.05 s after the lift: the old pieces are gone, the new model exists and part of the
  // price is still in flight.
  world.runFor(lifted - 0.2 + 0.05);
  for (int i = 0; i < kPieces; ++i) EXPECT_EQ(find("Site/Model/P" + std::to_string(i)), nullptr) << i;
  ASSERT_EQ(count("ModelL2(Clone)"), 1);
  EXPECT_GE(count("LogModel(Clone)"), 1) << "the price flies in from the player";
  world.runFor(1.5);
  // The list is rebuilt as the pieces drop. The model's children are A, B and C, and taking them
  // from the end gives C, B, A.
  EXPECT_EQ(pieceNames(), (std::vector<std::string>{"C", "B", "A"})) << "appended as they drop, last first";
  for (const Ref<GameObject>& p : site_->buildingPieces) EXPECT_FLOAT_EQ(p->transform().localPosition().y, 0.0f);
  EXPECT_EQ(count("LogModel(Clone)"), 0);
  EXPECT_EQ(count("Dust(Clone)"), 3) << "an effect where each new piece landed";
  for (const HapticRecord& r : haptics()) EXPECT_NE(r.pattern, HapticPattern::Light) << "new pieces land without a pulse";
  EXPECT_TRUE(site_->isShowing) << "the menu comes back";
  EXPECT_EQ(world.store().getInt("SiteLevel", -100), 2);
}

TEST_F(BuildingTest, TheMenuScalesInAndOutAndAWorkingMenuKeepsItsCanvas) {
  loadBuilt(1, 3);
  GameObject& canvas = *find("Site/Canvas");
  // The scale is applied to the menu's child, so the checks read the panel and not the canvas.
  Transform& panel = find("Site/Canvas/Menu/Panel")->transform();
  site_->ShowBuildingUI();
  EXPECT_TRUE(canvas.activeSelf());
  world.runFor(0.3);
  EXPECT_NEAR(panel.localScale().x, 1.0f, 1e-4f);
  site_->HideBuildingUI();
  world.runFor(0.3);
  EXPECT_NEAR(panel.localScale().x, 0.0f, 1e-4f);
  // The canvas goes off after the panel has shrunk; switching it off at once would cut the
  // animation short.
  EXPECT_FALSE(canvas.activeSelf());

  // With a job running, hiding must leave the canvas active even though it was asked for right
  // after showing.
  find("Site/Canvas/Menu")->getComponent<ScriptedMenu>()->busy = true;
  site_->ShowBuildingUI();
  site_->HideBuildingUI();
  world.runFor(0.3);
  EXPECT_TRUE(canvas.activeSelf()) << "a running job stays visible";
}

TEST_F(BuildingTest, TheChainMovingOnRefreshesTheSignOfEverySite) {
  loadBuilt(1, 0, {{"researchIndicatorPrefab", "Sign"}});
  world.stepFrames(3);
  ResearchIndicator* sign = site_->researchIndicator.get();
  ASSERT_NE(sign, nullptr);
  world.runFor(0.5);
  ASSERT_FALSE(sign->gameObject().activeSelf()) << "nothing on offer yet";
  find("Site/Canvas/Menu")->getComponent<ScriptedMenu>()->research = true;
  site_->gameObject().setActive(false);  // inactive sites are refreshed too

  GameObject& chainObject = world.scene().createObject("Missions");
  MissionSystem& chain = *chainObject.addComponent<MissionSystem>();
  GameObject& done = world.scene().createObject("Done");
  MissionObjective first, second;
  first.title = "Done already";
  first.relatedObject = &done;
  second.title = "Next";
  chain.objectives = {first, second};
  Missions::checkObjective();
  ASSERT_EQ(chain.currentObjective()->title, "Next");
  site_->gameObject().setActive(true);
  world.runFor(0.5);
  EXPECT_TRUE(sign->gameObject().activeSelf()) << "the research on offer shows once the chain moved on";
}

TEST_F(BuildingTest, TheSignPrefersResearchAndHidesWhileTheMenuShowsOrBelowLevelOne) {
  // No frame is run here, because the menu's answers have to be set before the site's start; the
  // sign is looked up only after the three frames that follow.
  loadBuilt(1, 0, {{"researchIndicatorPrefab", "Sign"}});
  ScriptedMenu* menu = find("Site/Canvas/Menu")->getComponent<ScriptedMenu>();
  menu->research = menu->upgrade = true;
  world.stepFrames(3);
  ResearchIndicator* sign = site_->researchIndicator.get();
  ASSERT_NE(sign, nullptr);
  // The order matters: the first sprite is used for research and the second for an upgrade.
  sign->sprites = {{"Icons/Research", nullptr}, {"Icons/Upgrade", nullptr}};
  // Being active is not enough, as the sign grows into view; it counts as shown only near full
  // scale.
  auto shown = [&] { return sign->gameObject().activeSelf() && sign->transform().localScale().x > 0.99f; };

  site_->showIndicator();
  world.runFor(0.5);
  EXPECT_TRUE(shown());
  EXPECT_EQ(sign->iconSprite->spritePath, "Icons/Research");
  // The pieces rest at height 0 and their unit boxes reach up to 0.5, so one more unit gives 1.5.
  EXPECT_NEAR(sign->transform().position().y, 1.5f, 1e-4f) << "one above the top of the unit boxes";

  // With research gone, the upgrade alone keeps the sign up and changes its icon.
  menu->research = false;
  site_->showIndicator();
  world.runFor(0.5);
  EXPECT_EQ(sign->iconSprite->spritePath, "Icons/Upgrade");
  EXPECT_NEAR(sign->iconSprite->transform().localScale().x, 0.3f, 1e-5f);

  site_->ShowBuildingUI();
  world.runFor(0.5);
  EXPECT_FALSE(sign->gameObject().activeSelf()) << "never while the menu shows";
  // A direct request while the menu is open must change nothing, so the sign does not depend on
  // its callers to check first.
  site_->showIndicator();
  world.runFor(0.5);
  EXPECT_FALSE(sign->gameObject().activeSelf());

  // The flag is cleared directly, so the open menu no longer explains a hidden sign and only the
  // missing offers can.
  site_->isShowing = false;
  menu->upgrade = false;
  site_->showIndicator();
  world.runFor(0.5);
  EXPECT_FALSE(sign->gameObject().activeSelf()) << "nothing to offer";

  // Research is available again, which leaves level 0 as the only reason to keep the sign hidden.
  menu->research = true;
  site_->upgradeSystem->currentLevel = 0;
  site_->showIndicator();
  world.runFor(0.5);
  EXPECT_FALSE(sign->gameObject().activeSelf()) << "never below level 1";
}

}  // namespace
}  // namespace dw::testing_inventory
