// The harbour caravan: it waits for its escort, follows the character along the way it walked, keeps
// its distance (closing up behind a character who waits at the stop), breaks off when the character
// leaves it behind, and finishes the escort objective only when it reaches the harbour itself.

#include "game/world/Caravan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "game/progression/MissionsTesting.h"
#include "support/Expect.h"

namespace dw::testing_missions {
namespace {

const glm::vec3 kCart{0, 0, 0};
const glm::vec3 kStop{20, 0, 20};

Json at(const std::string& name, glm::vec3 p, Json components = Json::array(), bool active = true,
        const Json& more = Json::object()) {
  Json o = {{"name", name}, {"active", active}, {"position", vec(p)}, {"components", components}};
  o.update(more);
  return o;
}

class CaravanTest : public MissionsTest {
protected:
  /// The escort objective after one that the store may already hold as done, the cart at the origin
  /// with its stop at (20, 0, 20), the character (tagged "Player") `from` away.
  void build(glm::vec3 from) {
    load({objective("Upgrade your hut", {{"uniqueId", "M35"}, {"relatedObject", "Done"}}),
          objective("Lead the caravan", {{"uniqueId", "M36"}, {"relatedObject", "Escort"}, {"cameraTarget", "Cart"}})},
         {at("Walker", from, Json::array(), true, {{"tag", "Player"}}),
          at("Done", {0, 0, 0}, Json::array(), false),
          at("Stop", kStop),
          at("Cargo", kStop, Json::array(), false),
          at("Escort", {0, 0, 0}, Json::array({{{"component", "MissionSystemHelper"}, {"caravan", "Cargo"}}})),
          at("Cart", kCart,
             Json::array({{{"component", "Caravan"},
                           {"uniqueId", "CartArrived"},
                           {"dependentObjectiveId", "M35"},
                           {"destination", "Stop"},
                           {"wheels", Json::array({"Cart/Wheel"})},
                           {"onEscortFinished", Json::array({{{"target", "Escort"},
                                                              {"component", "MissionSystemHelper"},
                                                              {"operation", "onEscortFinished"}}})}}}),
             true, {{"children", Json::array({at("Wheel", {0.8f, 0.45f, -1})})}})});
    world.stepFrames(2);
  }
  /// The hut objective completes, as the chain does in play: its flag is stored and the escort is current.
  void finishHut() {
    object("Done").setActive(true);
    chain().checkObjective();
    ASSERT_EQ(current(), "Lead the caravan");
  }
  Caravan& cart() { return *object("Cart").getComponent<Caravan>(); }
  glm::vec3 cartAt() { return object("Cart").transform().position(); }
  glm::vec3 walkerAt() { return object("Walker").transform().position(); }
  std::string target() {
    const MissionObjective* o = chain().currentObjective();
    return o && o->cameraTarget ? o->cameraTarget->name() : "(none)";
  }
  /// The character walks through `points` at 5 units a second; the cart's positions on the way.
  std::vector<glm::vec3> walk(const std::vector<glm::vec3>& points) {
    std::vector<glm::vec3> seen;
    Transform& walker = object("Walker").transform();
    for (const glm::vec3& p : points) {
      while (glm::distance(walker.position(), p) > 1e-3f) {
        const glm::vec3 d = p - walker.position();
        const float step = 5 * float(world.frameSeconds);
        walker.setPosition(glm::length(d) <= step ? p : walker.position() + glm::normalize(d) * step);
        world.stepFrames(1);
        seen.push_back(cartAt());
      }
    }
    return seen;
  }
  void wait(double seconds) { world.runFor(seconds); }
};

/// Distance in x/z from `p` to the polyline through `points`.
float offPath(glm::vec3 p, const std::vector<glm::vec3>& points) {
  float best = 1e9f;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const glm::vec2 a{points[i].x, points[i].z}, b{points[i + 1].x, points[i + 1].z}, q{p.x, p.z};
    const float t = std::clamp(glm::dot(q - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
    best = std::min(best, glm::length(q - (a + t * (b - a))));
  }
  return best;
}

TEST_F(CaravanTest, WaitsForItsObjectiveAndForTheCharacterToFetchIt) {
  build({1, 0, 2});
  walk({{1, 0, 8}, {1, 0, 14}});
  EXPECT_EQ(cartAt(), kCart) << "the objective before the escort is not done";

  finishHut();
  world.stepFrames(2);
  EXPECT_EQ(cartAt(), kCart) << "the character is too far to be followed";
  EXPECT_EQ(target(), "Cart") << "the guidance sends the character to the cart first";

  walk({{1, 0, 3}, {1, 0, 1}});  // fetches the cart
  walk({{-6, 0, 1}});
  EXPECT_TRUE(cart().isFollowing());
  EXPECT_LT(cartAt().x, -1.5f) << "the cart set off after the character";
  EXPECT_EQ(target(), "Stop") << "the guidance now points at the harbour";
}

TEST_F(CaravanTest, KeepsToTheWayTheCharacterWalkedAndItsDistanceBehind) {
  build({0, 0, 2});
  finishHut();
  // Round a corner: a cart heading straight for the character would cut across it.
  const std::vector<glm::vec3> way = {{0, 0, 2}, {0, 0, 12}, {-12, 0, 12}, {-12, 0, 4}};
  const std::vector<glm::vec3> seen = walk({way.begin() + 1, way.end()});
  const std::vector<glm::vec3> path = {kCart, way[0], way[1], way[2], way[3]};
  float worst = 0;
  for (const glm::vec3& p : seen) worst = std::max(worst, offPath(p, path));
  EXPECT_LT(worst, 0.3f) << "the cart left the way the character walked (by more than its trail's spacing)";
  EXPECT_GT(offPath(glm::vec3(-6, 0, 6), path), 3.0f) << "(the corner is worth cutting)";

  wait(3);
  const float behind = glm::length(glm::vec2(walkerAt().x - cartAt().x, walkerAt().z - cartAt().z));
  EXPECT_NEAR(behind, cart().followDistance, 0.3f) << "stops at its distance behind a character who waits";
  EXPECT_NE(object("Cart/Wheel").transform().localRotation(), glm::quat(1, 0, 0, 0)) << "the wheels turned";
}

TEST_F(CaravanTest, ReachingTheHarbourFinishesTheEscortOnceAndIsStored) {
  build({0, 0, 2});
  finishHut();
  walk({{0, 0, 20}, {24, 0, 20}});
  wait(3);
  EXPECT_EQ(world.store().getInt("M36"), 1) << "the escort objective is done";
  EXPECT_EQ(current(), "(none)");
  EXPECT_TRUE(object("Cargo").activeSelf()) << "the caravan's cargo is at the harbour";
  EXPECT_EQ(world.store().getInt("CartArrived"), 1);
  EXPECT_FALSE(cart().isFollowing());
  const glm::vec3 parked = cartAt();
  EXPECT_LE(glm::length(glm::vec2(parked.x - kStop.x, parked.z - kStop.z)), cart().arriveRadius + 1e-3f);
  walk({{0, 0, 24}});
  EXPECT_EQ(cartAt(), parked) << "an arrived cart stays at the harbour";
}

TEST_F(CaravanTest, ACharacterWhoStopsOnTheHarbourWithTheCartBehindFinishesTheEscort) {
  build({0, 0, 2});
  finishHut();
  walk({{0, 0, 20}, kStop});  // stands on the stop; the cart keeps its distance behind
  wait(3);
  EXPECT_EQ(world.store().getInt("M36"), 1) << "the cart was led to the harbour";
  EXPECT_EQ(world.store().getInt("CartArrived"), 1);
  const glm::vec3 parked = cartAt();
  EXPECT_LE(glm::length(glm::vec2(parked.x - kStop.x, parked.z - kStop.z)), cart().arriveRadius + 1e-3f)
      << "it rolled up to the stop";
}

TEST_F(CaravanTest, ACharacterWhoLeavesTheCartBehindFinishesNothingUntilItComesBack) {
  build({0, 0, 2});
  finishHut();
  walk({{0, 0, 8}});
  object("Walker").transform().setPosition(kStop);  // carried off: a respawn, say
  wait(4);
  const glm::vec3 left = cartAt();
  EXPECT_FALSE(cart().isFollowing());
  EXPECT_LT(left.z, 8.0f) << "the cart never crosses ground the character did not walk";
  EXPECT_EQ(world.store().getInt("M36"), 0) << "the character alone at the harbour is no escort";
  EXPECT_EQ(target(), "Cart") << "the guidance sends the character back for the cart";

  object("Walker").transform().setPosition(left + glm::vec3(0, 0, 3));
  world.stepFrames(1);
  walk({{0, 0, 20}, {24, 0, 20}});
  wait(3);
  EXPECT_EQ(world.store().getInt("M36"), 1) << "fetched again, the cart made it";
}

TEST_F(CaravanTest, AnArrivedCartStartsParkedAtTheHarbour) {
  world.store().setInt("M35", 1);
  world.store().setInt("CartArrived", 1);
  build({0, 0, 2});
  EXPECT_EQ(cartAt(), kStop);
  walk({{0, 0, -8}});
  EXPECT_EQ(cartAt(), kStop) << "it follows nobody any more";
}

}  // namespace
}  // namespace dw::testing_missions
