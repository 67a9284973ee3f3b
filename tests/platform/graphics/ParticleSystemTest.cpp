/*
 * Particle systems run in a headless world whose clock the tests advance, and the live particles
 * are then counted or compared with simple motion formulas. A shared helper starts an emitter
 * whose particles outlive the run; each test then adjusts its fields before the first frame.
 * Covered are emission over time, repeatability by seed, stopping, launch direction and gravity,
 * and setup from scene data.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/graphics/ParticleSystem.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

// Long-lived particles so that the live count is the emitted count.
ParticleSystem& makeEmitter(HeadlessWorld& world, float rate) {
  auto* ps = world.scene().createObject("Fog").addComponent<ParticleSystem>();
  ps->emissionRate = rate;
  // Equal minimum and maximum take the random spread out of the lifetime.
  ps->startLifetimeMin = ps->startLifetimeMax = 100;
  ps->duration = 100;
  ps->play();
  return *ps;
}

// Expected counts are rate times emitting time plus bursts. At 0.5 per second a single frame
// yields far less than one particle, so the remainder must accumulate to reach 2 after 4 seconds.
// Three cycles of one second with a burst of 3 give 9; a single cycle gives 5 * 1 + 4 = 9, and the
// two seconds after it add nothing.
TEST(ParticleEmission, RateAndBurstsOverTime) {
  struct Case {
    const char* name;
    float rate;
    std::vector<ParticleBurst> bursts;
    float duration;
    bool looping;
    double seconds;
    size_t expected;
  } cases[] = {
      {"rate only", 10, {}, 100, true, 2.0, 20},
      {"fractional rate carries across frames", 0.5f, {}, 100, true, 4.0, 2},
      {"burst at the start of the cycle", 0, {{0, 7}}, 100, true, 0.1, 7},
      {"looping repeats its bursts each cycle", 0, {{0.5f, 3}}, 1, true, 3.0, 9},
      {"a cycle that does not loop ends emission", 5, {{0, 4}}, 1, false, 3.0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessWorld world;
    world.frameSeconds = 1.0 / 64;  // exact in binary, so cycle ends fall on frames
    ParticleSystem& ps = makeEmitter(world, c.rate);
    ps.bursts = c.bursts;
    ps.duration = c.duration;
    ps.looping = c.looping;
    world.runFor(c.seconds);
    EXPECT_EQ(ps.particles().size(), c.expected);
    EXPECT_EQ(ps.isPlaying(), c.looping);
  }
}

// The cone and the speed range let random draws show in the positions. Equal seeds must match
// exactly, with no tolerance.
TEST(ParticleEmission, SameSeedSameParticlesOtherSeedOthers) {
  auto run = [](uint64_t seed) {
    HeadlessWorld world(seed);
    ParticleSystem& ps = makeEmitter(world, 30);
    ps.coneAngle = 40;
    ps.startSpeedMin = 1;
    ps.startSpeedMax = 4;
    world.runFor(1.0);
    std::vector<glm::vec3> positions;
    for (const Particle& p : ps.particles()) positions.push_back(p.position);
    return positions;
  };
  const auto first = run(5);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, run(5));
  EXPECT_NE(first, run(6));
}

TEST(ParticleEmission, StopEndsEmissionAndParticlesLiveOutTheirLifetime) {
  HeadlessWorld world;
  ParticleSystem& ps = makeEmitter(world, 20);
  ps.startLifetimeMin = ps.startLifetimeMax = 0.5f;
  ps.startColor = {1, 1, 1, 0.8f};
  world.runFor(1.0);
  const size_t live = ps.particles().size();
  // 20 per second living half a second is about 10 alive at once; the bound of 8 leaves room for
  // frame edges.
  EXPECT_GT(live, 8u);
  for (const Particle& p : ps.particles()) {
    EXPECT_LT(p.age, 0.5f);
    EXPECT_NEAR(p.color.a, 0.8f * (1 - p.age / 0.5f), 1e-4f);  // fades out over its life
  }
  ps.stop();
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_TRUE(ps.isAlive());
  world.stepFrames(1);
  EXPECT_FALSE(ps.particles().empty());
  EXPECT_LE(ps.particles().size(), live);
  // Slightly longer than the lifetime, so even a particle born just before the stop has expired.
  world.runFor(0.6);
  EXPECT_TRUE(ps.particles().empty());
  EXPECT_FALSE(ps.isAlive());
}

TEST(ParticleEmission, ParticlesLeaveAlongTheConeAroundUpAndFall) {
  HeadlessWorld world;
  ParticleSystem& ps = makeEmitter(world, 0);
  ps.gameObject().transform().setPosition({0, 2, 0});
  ps.gameObject().transform().setEulerAngles({0, 0, 90});  // up now points along -x
  ps.coneAngle = 10;
  ps.startSpeedMin = ps.startSpeedMax = 5;
  ps.gravity = {0, -10, 0};
  ps.emit(50);
  // A copy, because the launch values are needed after the frames below have changed the live
  // particles.
  const std::vector<Particle> emitted = ps.particles();
  for (const Particle& p : emitted) {
    EXPECT_NEAR(glm::length(p.velocity), 5, 1e-4f);
    // The velocity's share along -x is the cosine of its angle to the cone's axis; half a degree
    // of slack covers rounding.
    EXPECT_GT(-p.velocity.x / 5, std::cos(glm::radians(10.5f)));
    EXPECT_EQ(p.position, glm::vec3(0, 2, 0));
  }
  world.stepFrames(10);
  // Ten frames of the world's default step, about 0.18 seconds, in which gravity takes about 1.8
  // off the vertical speed. Position is checked in x, where gravity has no effect and the start is
  // 0.
  const float t = 10 / 55.0f;
  ASSERT_EQ(ps.particles().size(), emitted.size());
  for (size_t i = 0; i < emitted.size(); ++i) {
    EXPECT_NEAR(ps.particles()[i].velocity.y, emitted[i].velocity.y - 10 * t, 1e-3f);
    EXPECT_NEAR(ps.particles()[i].position.x, emitted[i].velocity.x * t, 1e-3f);
  }
}

// One second gives 10 * 1 + 2 = 12 particles; two more would pass 30 without the limit of 15.
TEST(ParticleEmission, PlayOnAwakeFromSceneDataAndEmissionRateFromAnOperation) {
  HeadlessWorld world;
  world.frameSeconds = 1.0 / 64;
  ASSERT_TRUE(world.loadScene(R"({"objects": [{"name": "Smoke", "components": [
    {"component": "ParticleSystem", "emissionRate": 10, "startLifetimeMin": 50, "startLifetimeMax": 50,
     "maxParticles": 15, "bursts": [{"time": 0, "count": 2}]}]}]})"));
  auto* ps = world.engine().find("Smoke")->getComponent<ParticleSystem>();
  EXPECT_TRUE(ps->isPlaying());
  world.runFor(1.0);
  EXPECT_EQ(ps->particles().size(), 12u);
  world.runFor(2.0);
  EXPECT_EQ(ps->particles().size(), 15u);  // capped
  ASSERT_TRUE(callOperation(*ps, "SetEmissionRate", 0.0f));
  // Clearing makes room under the limit again, so the empty second that follows is due to the zero
  // rate and not to the cap.
  ps->clear();
  world.runFor(1.0);
  EXPECT_TRUE(ps->particles().empty());
}

}  // namespace
}  // namespace dw
