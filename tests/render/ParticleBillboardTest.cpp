/*
 * Ages one burst particle to half its lifetime in a headless world, then reads the billboards
 * built from it: colour and size come through unchanged and only alpha fades.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/render/SceneRenderer.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

TEST(ParticleBillboardTest, AParticleAtHalfItsLifeIsDrawnAtHalfItsStartAlpha) {
  HeadlessWorld world;
  world.frameSeconds = 1.0 / 64;  // exact in binary, so the age lands on half the lifetime
  auto* ps = world.scene().createObject("Sparks").addComponent<ParticleSystem>();
  ps->emissionRate = 0;
  ps->bursts = {{0, 1}};
  ps->duration = 100;
  ps->startLifetimeMin = ps->startLifetimeMax = 1;
  ps->startSizeMin = ps->startSizeMax = 0.25f;
  ps->startColor = {0.2f, 0.6f, 1.0f, 0.8f};
  ps->play();
  // One frame more than the 32 that make up the age, since 32 / 64 = 0.5; the expected alpha is
  // then 0.8 * 0.5 = 0.4.
  world.stepFrames(1 + 32);
  ASSERT_EQ(ps->particles().size(), 1u);
  const Particle& p = ps->particles()[0];
  ASSERT_FLOAT_EQ(p.age, 0.5f);

  std::vector<SceneRenderer::Billboard> billboards;
  SceneRenderer::particleBillboards(world.engine(), billboards);
  ASSERT_EQ(billboards.size(), 1u);
  EXPECT_NEAR(billboards[0].color.a, 0.4f, 1e-5f);
  EXPECT_EQ(glm::vec3(billboards[0].color), glm::vec3(0.2f, 0.6f, 1.0f));
  EXPECT_EQ(billboards[0].positionSize, glm::vec4(p.position, 0.25f));

  ps->setEnabled(false);
  // The vector still holds the earlier billboard, so this also proves that the call clears old
  // results.
  SceneRenderer::particleBillboards(world.engine(), billboards);
  EXPECT_TRUE(billboards.empty());
}

}  // namespace
}  // namespace dw
