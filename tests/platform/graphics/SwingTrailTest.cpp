// The swing's ribbon: it sweeps its arc in the object's plane, bright at the head, and fades away.

#include "platform/graphics/SwingTrail.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

// The arc is centred on straight ahead, so the head travels from -60 to 60 degrees in 0.2 seconds,
// or 600 degrees per second. The object sits away from the origin, so edges that ignored its
// position would fail the distance checks.
class SwingTrailTest : public ::testing::Test {
protected:
  void SetUp() override {
    GameObject& o = world.scene().createObject("Trail");
    o.transform().setPosition({2, 1, 0});
    trail = o.addComponent<SwingTrail>();
    trail->arc = 120;
    trail->sweepSeconds = 0.2f;
    trail->tailDegrees = 60;
    trail->innerRadius = 0.5f;
    trail->outerRadius = 1.0f;
    trail->color = Color{1, 1, 1, 0.8f};
  }
  /// Degrees about the object's up axis of an edge's outer point, 0 straight ahead.
  float angleOf(const SwingTrail::Edge& e) const {
    const glm::vec3 d = e.outer - glm::vec3(2, 1, 0);
    return glm::degrees(std::atan2(d.x, d.z));
  }
  // Edges come ordered from tail to head: front() is the faded end and back() the leading one.
  std::vector<SwingTrail::Edge> now() {
    std::vector<SwingTrail::Edge> edges;
    trail->edges(edges);
    return edges;
  }

  HeadlessWorld world;
  SwingTrail* trail = nullptr;
};

TEST_F(SwingTrailTest, TheHeadSweepsTheArcAndTheRibbonFadesTowardsItsTail) {
  world.runFor(0.1);  // half the sweep: the head at 0 degrees
  const auto edges = now();
  ASSERT_GE(edges.size(), 3u);
  // The angle is worked out from the trail's own elapsed time, since at this speed a single frame
  // of difference is worth about 11 degrees, far more than the tolerance.
  EXPECT_NEAR(angleOf(edges.back()), -60 + 120 * trail->elapsed() / 0.2f, 0.5f);
  EXPECT_NEAR(angleOf(edges.front()), angleOf(edges.back()) - 60, 0.5f) << "the tail is 60 degrees behind";
  EXPECT_NEAR(edges.back().alpha, 0.8f, 1e-4f);
  EXPECT_NEAR(edges.front().alpha, 0.0f, 1e-4f);
  for (size_t i = 1; i < edges.size(); ++i) EXPECT_GE(edges[i].alpha, edges[i - 1].alpha) << "edge " << i;
  for (const auto& e : edges) {
    EXPECT_NEAR(glm::distance(e.inner, glm::vec3(2, 1, 0)), 0.5f, 1e-4f);
    EXPECT_NEAR(glm::distance(e.outer, glm::vec3(2, 1, 0)), 1.0f, 1e-4f);
    EXPECT_NEAR(e.outer.y, 1.0f, 1e-4f) << "the ribbon lies in the object's plane";
  }
}

TEST_F(SwingTrailTest, TheRibbonStopsAtTheArcsEndAndFadesAwayThenASwitchOnStartsAgain) {
  world.runFor(0.22);
  auto edges = now();
  ASSERT_FALSE(edges.empty());
  EXPECT_NEAR(angleOf(edges.back()), 60, 0.5f) << "the head stops at the end of the arc";
  EXPECT_LT(edges.back().alpha, 0.8f) << "the stopped head fades";
  // By now 0.42 seconds have passed, and the ribbon must have no edges left at all, not just
  // transparent ones.
  world.runFor(0.2);
  EXPECT_TRUE(now().empty());

  // Switching the object off and on is what restarts the swing. After one frame the head has moved
  // at most about 11 degrees from -60, which keeps it below -45.
  trail->gameObject().setActive(false);
  trail->gameObject().setActive(true);
  world.stepFrames(1);
  edges = now();
  ASSERT_FALSE(edges.empty());
  EXPECT_LT(angleOf(edges.back()), -45) << "a new swing starts at the beginning of the arc";
}

}  // namespace
}  // namespace dw
