#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <stb_image_write.h>

#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "support/HeadlessWorld.h"
#include "support/ScratchResources.h"

namespace dw {
namespace {

// A private resources folder per test; resource paths are unique per test because loads are cached.
class SpriteTest : public ::testing::Test {
protected:
  void write(const std::string& relative, const std::string& text) { resources_.write(relative, text); }
  // `rgba` must hold w * h * 4 bytes, rows packed without padding. A failed ASSERT_TRUE returns
  // from this helper only, so the calling test carries on.
  void writePng(const std::string& relative, int w, int h, const std::vector<std::uint8_t>& rgba) {
    ASSERT_TRUE(stbi_write_png(resources_.file(relative).c_str(), w, h, 4, rgba.data(), w * 4));
  }
  // Declared before world_, so it is constructed first and destroyed after the world.
  ScratchResources resources_{"dw-sprites", "Icons"};
  HeadlessWorld world_;  // captures the log
};

TEST_F(SpriteTest, GeneratedIconIsRasterisedWithItsDescription) {
  write("Icons/Coin.json", R"({"shape": "circle", "width": 32, "height": 32, "fill": "#ff0000",
                               "outline": "#0000ff", "outlineWidth": 4, "glyph": "C"})");
  auto sprite = Resources::load<Sprite>("Icons/Coin");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->name, "Coin");
  EXPECT_EQ(sprite->size(), glm::vec2(32, 32));
  ASSERT_TRUE(sprite->icon);
  EXPECT_EQ(sprite->icon->glyph, "C");
  EXPECT_EQ(sprite->pixel(16, 16), (Color{1, 0, 0, 1}));  // fill in the middle
  // Row 1 lies within the 4 pixel outline at the top. The corner is about 22 pixels from the
  // centre, beyond the radius of 16.
  EXPECT_EQ(sprite->pixel(16, 1), (Color{0, 0, 1, 1}));   // outline at the rim
  EXPECT_EQ(sprite->pixel(0, 0).a, 0.0f);                 // outside the circle
}

TEST_F(SpriteTest, EveryShapeCoversItsCentreAndLeavesTheCornerForBoxesOnly) {
  const struct {
    const char* shape;
    bool cornerCovered;
  } cases[] = {{"circle", false}, {"box", true},     {"roundedBox", false}, {"diamond", false},
               {"triangle", false}, {"hexagon", false}, {"star", false}};
  for (const auto& c : cases) {
    // The raw strings supply the quotes around the shape name, e.g. {"shape": "circle"}. A file
    // per shape keeps the cache from returning the previous one.
    write(std::string("Icons/") + c.shape + ".json", std::string(R"({"shape": ")") + c.shape + R"("})");
    auto sprite = Resources::load<Sprite>(std::string("Icons/") + c.shape);
    ASSERT_TRUE(sprite) << c.shape;
    // No size is given, so this relies on the default of 64 x 64, whose centre is (32, 32).
    EXPECT_EQ(sprite->pixel(32, 32).a, 1.0f) << c.shape;
    EXPECT_EQ(sprite->pixel(0, 0).a > 0, c.cornerCovered) << c.shape;
  }
}

TEST_F(SpriteTest, PngIsDecodedAndPreferredOverADescription) {
  const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,
                                          10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  writePng("Icons/Dots.png", 3, 2, rgba);
  write("Icons/Dots.json", R"({"shape": "box"})");
  auto sprite = Resources::load<Sprite>("Icons/Dots");
  ASSERT_TRUE(sprite);
  EXPECT_FALSE(sprite->icon);
  EXPECT_EQ(sprite->width, 3);
  EXPECT_EQ(sprite->height, 2);
  EXPECT_EQ(sprite->pixels(), rgba);
}

TEST_F(SpriteTest, BadFilesAreReportedWithWhereAndWhat) {
  write("Icons/Odd.json", R"({"shape": "blob"})");
  // Only the width is given, so the message shows the default height: 0x64.
  write("Icons/Huge.json", R"({"shape": "box", "width": 0})");
  write("Icons/Broken.png", "not a picture");
  const struct {
    const char* path;
    std::vector<std::string> fragments;
  } cases[] = {
      {"Icons/Odd", {"Odd.json", "field shape", "unknown value 'blob'"}},
      {"Icons/Huge", {"Huge.json", "icon size 0x64"}},
      {"Icons/Broken", {"Broken.png", "not a readable PNG"}},
      {"Icons/Missing", {"missing asset 'Icons/Missing'"}},
  };
  for (const auto& c : cases) {
    // Otherwise a message from an earlier case could satisfy this one.
    world_.log().clear();
    EXPECT_FALSE(Resources::load<Sprite>(c.path)) << c.path;
    for (const std::string& f : c.fragments) EXPECT_TRUE(world_.log().contains(f)) << c.path << ": " << f;
  }
}

TEST_F(SpriteTest, ImagesNameTheirSpriteInSceneData) {
  write("Icons/Leaf.json", R"({"shape": "diamond", "width": 16, "height": 8, "fill": "#00ff00"})");
  ASSERT_TRUE(world_.loadScene(R"({"objects": [{"name": "Canvas", "components": [{"component": "Canvas"}],
    "children": [{"name": "Icon", "components": [{"component": "Image", "sprite": "Icons/Leaf",
                                                 "preserveAspect": true}]}]}]})"));
  auto* image = world_.engine().find("Canvas/Icon")->getComponent<Image>();
  ASSERT_TRUE(image->sprite);
  EXPECT_EQ(image->sprite->aspect(), 2.0f);
  // The rect is 100 wide, and an aspect of 16 / 8 = 2 leaves a height of 50.
  EXPECT_EQ(image->drawRect().size(), glm::vec2(100, 50));
}

}  // namespace
}  // namespace dw
