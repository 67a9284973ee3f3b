// Trees and rocks: the stock rule, piece removal, shakes, being used up and the regrowth timer.

#include "game/nodes/NodesTesting.h"
#include "game/world/InteractableMine.h"
#include "game/world/InteractableObject.h"
#include "game/world/InteractableTree.h"
#include "platform/tween/Tweens.h"

namespace dw::testing_nodes {
namespace {

// Strikes trees, rocks and a standalone node and follows them through a cycle of stock, pieces,
// trigger and regrowth. A hit changes the node at once, the pickup appears within two frames, and
// stock leaves the node only when that pickup lands, so the place of each settle between hits and
// checks matters. Regrowth is tested by running time to just before and just after the respawn
// time.
class ResourceNodeTest : public NodesTest {
protected:
  // Looked up on every call because a load replaces the scene; a reference kept from before it
  // would dangle.
  InteractableBase& tree() { return *object("Tree").getComponent<InteractableBase>(); }
  void hit() { tree().interact(&player->gameObject()); }
  glm::vec3 triggerCenter() { return object("Tree").getComponent<CapsuleCollider>()->center(); }
};

// The need is pieces * resourcesEveryHit * level and a pickup carries resourcesEveryHit * level.
// With 4 pieces, 2 per hit and level 3 that gives 24 and 6.
struct StockCase {
  int pieces, resourcesEveryHit, level;
  int need, pickup;
};

TEST_F(ResourceNodeTest, FirstHitSetsTheStockAndEveryHitLaunchesOnePickupOfItsShare) {
  // The last case has tool level 0: each hit still launches a pickup, but it carries 0 units and
  // the stock stays 0.
  for (const StockCase& c :
       {StockCase{4, 2, 3, 24, 6}, StockCase{3, 5, 1, 15, 5}, StockCase{4, 2, 0, 0, 0}}) {
    SCOPED_TRACE(::testing::Message()
                 << c.pieces << " pieces, " << c.resourcesEveryHit << " per hit, level " << c.level);
    load({node("Tree", "InteractableTree", c.pieces, c.resourcesEveryHit, 300)}, c.level);
    for (int i = 0; i < c.pieces; ++i) {
      hit();
      EXPECT_EQ(stack("Tree").fullAmount, c.need);
      world.stepFrames(2);  // the launcher fires 0.01 s after the hit
      EXPECT_EQ(pickupValues(), std::vector<int>{c.pickup});
      // Landing before the next hit keeps a single pickup in the air, so the list above can be
      // compared with one value.
      settle();
      EXPECT_EQ(playerUnits(), c.pickup * (i + 1)) << "after hit " << i + 1;
    }
    EXPECT_EQ(stack("Tree").amount, 0) << "a full cycle carries exactly the stock";
  }
}

TEST_F(ResourceNodeTest, AHigherToolLevelMidCycleResetsTheStockToTheNewNeed) {
  // At level 3 the need is 4 * 2 * 3 = 24, and the first landed pickup takes 6 of it, leaving 18.
  load({node("Tree", "InteractableTree", 4, 2, 300)}, 3);
  hit();
  settle();
  EXPECT_EQ(stack("Tree").amount, 18);
  // The next hit finds a need of 4 * 2 * 4 = 32 and refills the stock to it. The amount is read
  // before landing, so it is still full; the pickup then takes 8 and leaves 24.
  object("Player/Axe").getComponent<UpgradeSystem>()->currentLevel = 4;
  hit();
  EXPECT_EQ(stack("Tree").amount, 32);
  EXPECT_EQ(stack("Tree").fullAmount, 32);
  settle();
  EXPECT_EQ(stack("Tree").amount, 24);
  EXPECT_EQ(playerUnits(), 6 + 8);
}

TEST_F(ResourceNodeTest, PiecesGoFromTheEndAndTheLastHitParksTheTriggerWithoutShaking) {
  load({node("Tree", "InteractableTree", 4, 2, 300)});
  for (int i = 1; i <= 4; ++i) {
    hit();
    if (i == 1) {
      EXPECT_EQ(world.engine().find("Decal(Clone)")->transform().position(), glm::vec3(0)) << "at the tree";
    }
    // The count drops with the hit itself, while the piece goes inactive only after its shrink,
    // which is why activity is checked 0.6 s later. Hit 1 removes P3 and hit 4 removes P0.
    EXPECT_EQ(tree().piecesRemaining, 4 - i);
    if (i < 4) {  // P0 stands until the last hit, so only a shake moves it
      EXPECT_TRUE(tween::isTweening(object("Tree/P0").transform())) << "shake after hit " << i;
    } else {  // P3 went first; only a shake could move it now
      EXPECT_FALSE(tween::isTweening(object("Tree/P3").transform()));
    }
    EXPECT_EQ(triggerCenter(), i < 4 ? glm::vec3(0, 1, 0) : Collider::kParkedCenter);
    world.runFor(0.6);  // shrink and shake are over
    EXPECT_FALSE(object("Tree/P" + std::to_string(4 - i)).activeSelf());
  }
  const size_t felt = haptics();
  hit();  // nothing left: no effect at all
  EXPECT_EQ(haptics(), felt);
  world.stepFrames(2);
  EXPECT_TRUE(pickupValues().empty());
}

TEST_F(ResourceNodeTest, RegrowsRespawnTimeAfterTheFirstHitOfTheCycle) {
  // The timer runs from the first hit even though three pieces still stand. The checks at 29.5 s
  // and 30.5 s enclose the 30 s mark.
  load({node("Tree", "InteractableTree", 4, 2, 30)});
  hit();
  world.runFor(29.5);
  EXPECT_EQ(tree().piecesRemaining, 3);
  EXPECT_FALSE(object("Tree/P3").activeSelf());
  world.runFor(1.0);
  EXPECT_EQ(tree().piecesRemaining, 4);
  EXPECT_TRUE(object("Tree/P3").activeSelf());
  EXPECT_EQ(stack("Tree").amount, stack("Tree").fullAmount);
  EXPECT_TRUE(object("RespawnHandlers").children().empty()) << "the timer removes itself";
}

TEST_F(ResourceNodeTest, AUsedUpTreeRegrowsAndComesBackWithinReach) {
  load({node("Tree", "InteractableTree", 2, 1, 5)});
  // Both hits fall in the same frame, so the 5 s timer started by the first also covers the
  // second.
  hit();
  hit();
  EXPECT_EQ(triggerCenter(), Collider::kParkedCenter);
  world.runFor(5.5);
  EXPECT_EQ(triggerCenter(), glm::vec3(0, 1, 0));
  EXPECT_TRUE(object("Tree/P0").activeSelf());
  EXPECT_TRUE(object("Tree/P1").activeSelf());
  hit();  // a new cycle starts a new timer
  EXPECT_EQ(object("RespawnHandlers").children().size(), 1u);
}

TEST_F(ResourceNodeTest, AOnePieceNodeKeepsItsTriggerAndIgnoresHitsUntilItRegrows) {
  // One piece at 3 per hit and level 1 gives a stock of 3. The hit on the empty node must add
  // nothing, so the player holds 3 until regrowth and 6 after the next real hit.
  load({node("Tree", "InteractableTree", 1, 3, 10)});
  hit();
  EXPECT_EQ(tree().piecesRemaining, 0);
  EXPECT_EQ(triggerCenter(), glm::vec3(0, 1, 0)) << "the first hit never tests for used up";
  settle();
  hit();
  settle();
  EXPECT_EQ(playerUnits(), 3);
  world.runFor(10);
  EXPECT_EQ(tree().piecesRemaining, 1);
  hit();
  settle();
  EXPECT_EQ(playerUnits(), 6);
}

TEST_F(ResourceNodeTest, ARockCountsThePickaxeAndDropsItsSolidColliderWhileUsedUp) {
  Json rock = node("Rock", "InteractableMine", 2, 2, 5, "Items/Stone");
  // Index 2 is the interactable itself, because node() lists the collider, the stock and then the
  // component. Another order there would put the field on the wrong component.
  rock["components"][2]["colliderInteractable"] = "Rock/Solid";
  rock["children"].push_back({{"name", "Solid"}});
  load({rock}, 1, 2);
  auto& mine = *object("Rock").getComponent<InteractableBase>();
  // Moved away from the rock's origin so that a decal placed at the rock would be told apart from
  // one at the tool.
  object("Player/Pickaxe").transform().setLocalPosition({0.5f, 1, 0});
  mine.interact(&player->gameObject());
  // 2 pieces * 2 per hit * pickaxe level 2 = 8; counting the level 1 axe would give 4.
  EXPECT_EQ(stack("Rock").fullAmount, 8);
  ASSERT_NE(world.engine().find("Decal(Clone)"), nullptr);
  EXPECT_EQ(world.engine().find("Decal(Clone)")->transform().position(),
            object("Player/Pickaxe").transform().position())
      << "sparks fly at the pickaxe";
  mine.interact(&player->gameObject());
  EXPECT_FALSE(object("Rock/Solid").activeSelf());
  settle();
  // Stack 1 of the player is Stone, after the order Wood, Stone, Berry in load().
  EXPECT_EQ(playerUnits(1), 8);
  world.runFor(5);
  EXPECT_TRUE(object("Rock/Solid").activeSelf());
}

TEST_F(ResourceNodeTest, TheStandaloneNodeRegrowsTwentySecondsAfterItsLastPiece) {
  Json standalone = {{"name", "Stump"}};
  Json component = {{"component", "InteractableObject"}, {"decalPrefab", "Decal"}};
  addPieces(standalone, 2, component["pieces"]);
  standalone["components"] = Json::array(
      {{{"component", "CapsuleCollider"}, {"isTrigger", true}, {"center", vec(0, 1, 0)}}, component});
  load({standalone});
  auto& stump = *object("Stump").getComponent<InteractableObject>();
  auto center = [&] { return object("Stump").getComponent<CapsuleCollider>()->center(); };
  // Either call takes one piece, so one of each uses up the two-piece node.
  stump.CutTree();
  stump.HitMine();
  EXPECT_EQ(center(), Collider::kParkedCenter);
  stump.CutTree();  // nothing standing
  EXPECT_EQ(stump.piecesRemaining, 0);
  // 19.5 s and then 20.5 s after the last piece enclose the twenty-second wait.
  world.runFor(19.5);
  EXPECT_EQ(stump.piecesRemaining, 0);
  world.runFor(1.0);
  EXPECT_EQ(stump.piecesRemaining, 2);
  EXPECT_EQ(center(), glm::vec3(0, 1, 0));
  EXPECT_TRUE(object("Stump/P1").activeSelf());
}

}  // namespace
}  // namespace dw::testing_nodes
