#include "platform/render/DesktopPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <SDL2/SDL.h>
#include <stb_image.h>

#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Joystick.h"
#include "platform/ui/UiTesting.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

const std::filesystem::path kHere = std::filesystem::path(__FILE__).parent_path();

std::unique_ptr<DesktopPlayer> openOffscreen(Engine& engine) {
  PlayerOptions options;
  options.window.offscreen = true;
  options.useDevices = false;
  WindowError error;
  auto player = DesktopPlayer::open(engine, options, error);
  EXPECT_TRUE(player) << error.message;
  return player;
}

/// A PNG read back from disk, so the test sees what a person opening the file sees.
struct Png {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  explicit Png(const std::string& path) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!data) return;
    rgb.assign(data, data + size_t(width) * size_t(height) * 3);
    stbi_image_free(data);
  }
  glm::ivec3 at(int x, int y) const {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

std::string renderToPng(DesktopPlayer& player, const std::string& name, int frames) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::filesystem::remove(path);
  for (int i = 0; i < frames; ++i) {
    if (i == frames - 1) player.requestScreenshot(path);
    player.step(1.0 / 55.0);
  }
  EXPECT_TRUE(player.lastScreenshotSaved());
  return path;
}

TEST(DesktopPlayerTest, RendersTheSceneWithSkyLandSeaAndThePlayerAtTheCentre) {
  HeadlessWorld world;
  auto player = openOffscreen(world.engine());
  ASSERT_TRUE(player);
  ASSERT_TRUE(SceneLoader::loadFile(world.engine(), (kHere / "shore.json").string()));
  const Png png(renderToPng(*player, "driftwood-shore.png", 3));
  ASSERT_EQ(png.width, 1280);
  ASSERT_EQ(png.height, 720);

  const glm::ivec3 sky(0xa0, 0xd8, 0xff);
  int skyPixels = 0, land = 0, sea = 0, total = png.width * png.height;
  int centreRed = 0, centreTotal = 0;
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) {
      const glm::ivec3 c = png.at(x, y);
      const bool isSky = glm::all(glm::lessThanEqual(glm::abs(c - sky), glm::ivec3(2)));
      skyPixels += isSky;
      land += !isSky && c.g > c.r + 30 && c.g > c.b + 30;
      sea += !isSky && c.b > c.r + 40 && c.b > c.g + 20;
      if (std::abs(x - png.width / 2) < png.width / 20 && std::abs(y - png.height / 2) < png.height / 20) {
        ++centreTotal;
        centreRed += c.r > c.g + 60 && c.r > c.b + 60;
      }
    }
  // The sky is the top band, the land a box in the middle, the sea the rest of the lower half.
  EXPECT_GT(skyPixels, total / 10);
  EXPECT_LT(skyPixels, total / 2);
  EXPECT_GT(land, total / 20);
  EXPECT_GT(sea, total / 10);
  EXPECT_GT(centreRed, centreTotal / 5);
  EXPECT_EQ(png.at(png.width / 2, 2), sky);
}

TEST(DesktopPlayerTest, TheShippedIslandRendersAPicture) {
  const std::filesystem::path island = Resources::assetsRoot() / "scenes" / "island.json";
  if (!std::filesystem::is_regular_file(island)) GTEST_SKIP() << "no island scene yet";
  HeadlessWorld world;
  auto player = openOffscreen(world.engine());
  ASSERT_TRUE(player);
  ASSERT_TRUE(SceneLoader::loadFile(world.engine(), island.string()));
  const Png png(renderToPng(*player, "driftwood-island.png", 5));
  ASSERT_FALSE(png.rgb.empty());
  std::map<int, int> counts;
  for (int y = 0; y < png.height; y += 4)
    for (int x = 0; x < png.width; x += 4) {
      const glm::ivec3 c = png.at(x, y) / 16;
      ++counts[c.r * 256 + c.g * 16 + c.b];
    }
  int largest = 0;
  for (auto& [colour, n] : counts) largest = std::max(largest, n);
  const int samples = (png.width / 4) * (png.height / 4);
  EXPECT_GT(counts.size(), 8u);
  EXPECT_LT(largest, samples * 9 / 10) << "one colour fills the picture";
}

/// A screen-space canvas with a button and a joystick, shown in an offscreen window.
class PlayerInputTest : public ::testing::Test {
protected:
  testing::UiWorld u;
  GameObject& canvas = u.canvas();
  int clicks = 0;
  Button& button = u.button("Play", canvas, {300, 150}, {160, 60}, clicks);
  RectTransform& stickBase = u.widget("Joystick", canvas, {-400, -200}, {200, 200});
  Joystick& stick = *stickBase.gameObject().addComponent<Joystick>();
  std::unique_ptr<DesktopPlayer> player = openOffscreen(u.world.engine());

  void push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void mouse(Uint32 type, glm::vec2 screen) {
    const glm::vec2 w = player->toWindow(screen);
    SDL_Event e{};
    e.type = type;
    e.button.windowID = player->window().windowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = int(std::lround(w.x));
    e.button.y = int(std::lround(w.y));
    push(e);
  }
  void key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = player->window().windowId();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    push(e);
  }
  glm::vec2 buttonCentre() {
    for (const UiDrawItem& item : u.world.engine().service<UiSystem>().drawList())
      if (&item.graphic->gameObject() == &button.gameObject())
        return (item.screenCorners[0] + item.screenCorners[2]) * 0.5f;
    ADD_FAILURE() << "the button is not drawn";
    return {};
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) player->step(1.0 / 55.0);
  }
};

TEST_F(PlayerInputTest, AMouseClickOnTheButtonFiresItsClick) {
  ASSERT_TRUE(player);
  steps(1);
  const glm::vec2 at = buttonCentre();
  // Screen-space canvases have their origin at the bottom-left: the button sits right of and above
  // the centre, which is the upper half of the window in SDL's terms.
  EXPECT_GT(at.y, 360);
  EXPECT_LT(player->toWindow(at).y, 360);
  mouse(SDL_MOUSEBUTTONDOWN, at);
  mouse(SDL_MOUSEBUTTONUP, at);
  steps(1);
  EXPECT_EQ(clicks, 1);

  // A press mirrored top to bottom misses it: the y flip is what makes the first click land.
  const glm::vec2 mirrored(at.x, 720 - at.y);
  mouse(SDL_MOUSEBUTTONDOWN, mirrored);
  mouse(SDL_MOUSEBUTTONUP, mirrored);
  steps(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PlayerInputTest, AHeldKeyAndADragSteerTheJoystick) {
  ASSERT_TRUE(player);
  steps(1);
  key(SDL_KEYDOWN, SDL_SCANCODE_D);
  steps(1);
  EXPECT_NEAR(stick.direction().x, 1, 1e-4f);
  EXPECT_NEAR(stick.direction().y, 0, 1e-4f);
  key(SDL_KEYUP, SDL_SCANCODE_D);
  key(SDL_KEYDOWN, SDL_SCANCODE_UP);
  steps(1);
  EXPECT_NEAR(stick.direction().y, 1, 1e-4f);
  key(SDL_KEYUP, SDL_SCANCODE_UP);
  steps(1);
  EXPECT_EQ(stick.direction(), glm::vec2(0));

  // A press away from the button steers from where it started; dragging down moves the stick down.
  const glm::vec2 start(640, 300);
  mouse(SDL_MOUSEBUTTONDOWN, start);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = player->window().windowId();
  const glm::vec2 w = player->toWindow(start - glm::vec2(0, 200));
  move.motion.x = int(w.x);
  move.motion.y = int(w.y);
  push(move);
  steps(1);
  EXPECT_TRUE(stick.dragging());
  EXPECT_LT(stick.direction().y, -0.9f);
  mouse(SDL_MOUSEBUTTONUP, start);
  steps(1);
  EXPECT_EQ(stick.direction(), glm::vec2(0));
}

TEST(DesktopPlayerTest, TheSoundSwitchStartsFromTheStoreAndWritesThrough) {
  HeadlessWorld world;
  world.store().setInt("sfx", 0);
  std::unique_ptr<DesktopPlayer> player = openOffscreen(world.engine());
  ASSERT_TRUE(player);
  EXPECT_FALSE(player->soundEffects());
  player->setSoundEffects(true);
  EXPECT_TRUE(player->soundEffects());
  EXPECT_EQ(world.store().getInt("sfx", -1), 1);
  player->setSoundEffects(false);
  EXPECT_FALSE(player->soundEffects());
  EXPECT_EQ(world.store().getInt("sfx", -1), 0);
}

TEST_F(PlayerInputTest, EscapePausesTheGameAndTheSoundSwitchWritesTheStore) {
  ASSERT_TRUE(player);
  steps(1);
  key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  steps(1);
  EXPECT_TRUE(player->pauseMenuOpen());
  const long frames = u.world.engine().time().frameCount();
  steps(3);
  EXPECT_EQ(u.world.engine().time().frameCount(), frames);

  player->setSoundEffects(false);
  EXPECT_EQ(u.world.store().getInt("sfx", -1), 0);
  EXPECT_TRUE(u.world.engine().service<AudioSystem>().muted());
  player->setSoundEffects(true);
  EXPECT_EQ(u.world.store().getInt("sfx", -1), 1);
  EXPECT_FALSE(u.world.engine().service<AudioSystem>().muted());

  key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  steps(1);
  EXPECT_FALSE(player->pauseMenuOpen());
  EXPECT_EQ(u.world.engine().time().frameCount(), frames + 1);
}

// A list taller than its viewport: the rows below the viewport and the cut-off half of a row at its
// edge draw nothing, and the wheel brings further rows in.
TEST_F(PlayerInputTest, AScrollViewDrawsOnlyInsideItsViewport) {
  ASSERT_TRUE(player);
  canvas.getComponent<Canvas>()->sortOrder = 1;
  testing::ScrollList list(u, canvas, 10);
  list.view->scrollBy(145);  // row 2 straddles the viewport's top edge (y 460)
  const auto isRow = [](glm::ivec3 c) { return c.r > 200 && c.g > 100 && c.g < 160 && c.b < 50; };
  const auto rowPixels = [&](const Png& png, bool inside) {
    int n = 0;
    for (int y = 0; y < png.height; ++y)
      for (int x = 0; x < png.width; ++x) {
        const glm::vec2 screen(float(x) + 0.5f, float(png.height - y) - 0.5f);  // PNG rows run down
        const bool within = screen.x >= 490 && screen.x <= 790 && screen.y >= 260 && screen.y <= 460;
        n += within == inside && isRow(png.at(x, y));
      }
    return n;
  };
  const Png png(renderToPng(*player, "driftwood-scroll.png", 2));
  ASSERT_EQ(png.height, 720);
  EXPECT_GT(rowPixels(png, true), 280 * 100);  // at least two rows' worth inside
  EXPECT_EQ(rowPixels(png, false), 0);
  EXPECT_TRUE(isRow(png.at(640, 720 - 455)));   // row 2's lower part, inside
  EXPECT_FALSE(isRow(png.at(640, 720 - 470)));  // its upper part, cut off above the viewport
  EXPECT_FALSE(isRow(png.at(640, 720 - 200)));  // where row 7 lies, below the viewport

  // Two wheel notches towards the user over the list move it 80 further down the rows.
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = player->window().windowId();
  wheel.wheel.y = -2;
  wheel.wheel.preciseY = -2;
  wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  const glm::vec2 over = player->toWindow({640, 360});
  wheel.wheel.mouseX = int(over.x);
  wheel.wheel.mouseY = int(over.y);
  push(wheel);
  steps(1);
  EXPECT_NEAR(list.content->anchoredPosition.y, 225, 1e-3f);
  const Png scrolled(renderToPng(*player, "driftwood-scrolled.png", 1));
  EXPECT_EQ(rowPixels(scrolled, false), 0);
  EXPECT_GT(rowPixels(scrolled, true), 280 * 100);
}

}  // namespace
}  // namespace dw
