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

TEST(Lighting, AShadowMapSizeOutOfRangeIsLoggedAndTheDefaultsStay) {
  for (const char* size : {"-1", "8192"}) {
    HeadlessWorld world;
    ASSERT_TRUE(world.loadScene(std::string(R"({"render": {"ambientIntensity": 2, "shadowMapSize": )") + size +
                                    R"(}, "objects": []})",
                                "cave.json"));
    const RenderSettings& settings = world.engine().service<Lighting>().settings();
    EXPECT_TRUE(world.log().contains(std::string("cave.json: render: field shadowMapSize: ") + size +
                                     " is not a shadow map size (0 to 4096 texels)"))
        << size;
    EXPECT_EQ(settings.shadowMapSize, RenderSettings{}.shadowMapSize);
    EXPECT_FLOAT_EQ(settings.ambientIntensity, RenderSettings{}.ambientIntensity);
  }
  HeadlessWorld world;  // 0 asks for blob shadows and is kept
  ASSERT_TRUE(world.loadScene(R"({"render": {"shadowMapSize": 0, "groundAmbientColor": "#808080"}, "objects": []})"));
  EXPECT_EQ(world.engine().service<Lighting>().settings().shadowMapSize, 0);
  EXPECT_NEAR(world.engine().service<Lighting>().settings().groundAmbientColor.r, 0x80 / 255.0f, 1e-4f);
}

}  // namespace
}  // namespace dw
