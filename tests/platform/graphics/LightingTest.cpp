/*
 * Scene JSON with a render block is loaded into a headless world, and the lighting service is read
 * back to see what took effect. One test follows values through game code changes and a second
 * scene load; the other feeds in a block with an unknown field.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Light.h"
#include "platform/graphics/Lighting.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

TEST(Lighting, ReadsTheSceneRenderBlockAndGameCodeChangesIt) {
  HeadlessWorld world;
  ASSERT_TRUE(world.loadScene(R"({"render": {"ambientIntensity": 1.8, "fog": true, "fogEnd": 60,
                                             "skyColor": "#102030"},
    "objects": [{"name": "Directional Light", "components": [
      {"component": "Light", "intensity": 1, "shadows": "Soft"}]}]})", "island.json"));
  Lighting& lighting = world.engine().service<Lighting>();
  EXPECT_FLOAT_EQ(lighting.ambientIntensity(), 1.8f);
  EXPECT_TRUE(lighting.settings().fog);
  EXPECT_FLOAT_EQ(lighting.settings().fogEnd, 60);
  // A field absent from the block keeps the default of RenderSettings.
  EXPECT_FLOAT_EQ(lighting.settings().fogStart, RenderSettings{}.fogStart);
  EXPECT_NEAR(lighting.settings().skyColor.g, 0x20 / 255.0f, 1e-4f);

  // An entrance into the mine darkens everything; the setting holds across frames.
  lighting.setAmbientIntensity(0.5f);
  auto* sun = world.engine().find("Directional Light")->getComponent<Light>();
  ASSERT_TRUE(callOperation(*sun, "SetIntensity", 0.0f));
  ASSERT_TRUE(callOperation(*sun, "SetShadowsEnabled", false));
  // Stepping frames would expose anything that writes the scene's values back over the changes.
  world.stepFrames(3);
  EXPECT_FLOAT_EQ(lighting.ambientIntensity(), 0.5f);
  EXPECT_FLOAT_EQ(sun->intensity, 0);
  EXPECT_EQ(sun->shadows, LightShadows::None);

  // A newly loaded scene brings its own block.
  ASSERT_TRUE(world.loadScene(R"({"render": {"ambientIntensity": 0.7}, "objects": []})", "dungeon.json"));
  world.stepFrames(1);
  EXPECT_FLOAT_EQ(lighting.ambientIntensity(), 0.7f);
  // This block never mentions fog, so false shows that loading replaces the earlier settings and
  // does not merge into them.
  EXPECT_FALSE(lighting.settings().fog);
}

TEST(Lighting, BadRenderBlockIsLoggedWithFileAndFieldAndDefaultsStay) {
  HeadlessWorld world;
  // ambientIntensity is valid and comes before the unknown field, yet it is not applied either:
  // one bad field rejects the whole block, while the scene itself still loads.
  ASSERT_TRUE(world.loadScene(R"({"render": {"ambientIntensity": 2, "fogColour": "#ffffff"}, "objects": []})",
                              "cave.json"));
  Lighting& lighting = world.engine().service<Lighting>();
  EXPECT_TRUE(world.log().contains("cave.json: render: field fogColour: unknown field")) << world.log().lines().size();
  EXPECT_FLOAT_EQ(lighting.ambientIntensity(), RenderSettings{}.ambientIntensity);
}

}  // namespace
}  // namespace dw
