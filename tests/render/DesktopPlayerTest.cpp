#include "platform/render/DesktopPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include <SDL2/SDL.h>
#include <stb_image.h>

#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Joystick.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/UiTesting.h"
#include "render/RenderTesting.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

using namespace testing_render;

// __FILE__ is the path given to the compiler, so if that was relative the scene is looked up from
// the working directory.
const std::filesystem::path kHere = std::filesystem::path(__FILE__).parent_path();

TEST(DesktopPlayerTest, RendersTheSceneWithSkyLandSeaAndThePlayerAtTheCentre) {
  HeadlessWorld world;
  auto player = openOffscreen(world.engine());
  ASSERT_TRUE(player);
  ASSERT_TRUE(SceneLoader::loadFile(world.engine(), (kHere / "shore.json").string()));
  const Png png(renderToPng(*player, "driftwood-shore.png", 3));
  ASSERT_EQ(png.width, 1280);
  ASSERT_EQ(png.height, 720);

  // The sky runs from the scene's sky colour overhead to its horizon colour.
  const glm::vec3 zenith(0xa0, 0xd8, 0xff), horizon(0xe0, 0xf4, 0xff);
  const auto onSkyGradient = [&](const glm::ivec3& c) {
    const glm::vec3 along = horizon - zenith;
    const float t = glm::clamp(glm::dot(glm::vec3(c) - zenith, along) / glm::dot(along, along), 0.0f, 1.0f);
    return glm::all(glm::lessThanEqual(glm::abs(glm::vec3(c) - (zenith + along * t)), glm::vec3(3.0f)));
  };
  int skyPixels = 0, land = 0, sea = 0, total = png.width * png.height;
  int centreRed = 0, centreTotal = 0;
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) {
      const glm::ivec3 c = png.at(x, y);
      const bool isSky = onSkyGradient(c);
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
  // Down the middle from the top the sky lightens towards the horizon.
  int lowestSky = 2;
  while (lowestSky + 1 < png.height && onSkyGradient(png.at(png.width / 2, lowestSky + 1))) ++lowestSky;
  const glm::ivec3 top = png.at(png.width / 2, 2), low = png.at(png.width / 2, lowestSky);
  EXPECT_TRUE(onSkyGradient(top)) << top.r << " " << top.g << " " << top.b;
  EXPECT_GT(low.r, top.r + 3) << "the sky is one colour from top to horizon";
}

// The scene loads and its first frame runs while the window opens; the first step draws that frame as a
// player opened before the scene was loaded draws its first one.
TEST(DesktopPlayerTest, TheSceneLoadedWhileTheWindowOpensIsDrawnAsItsFirstFrame) {
  HeadlessWorld before, meanwhile;
  auto first = openOffscreen(before.engine());
  ASSERT_TRUE(first);
  ASSERT_TRUE(SceneLoader::loadFile(before.engine(), (kHere / "shore.json").string()));
  const Png expected(renderToPng(*first, "driftwood-shore-loaded-before.png", 1));
  first.reset();  // one player at a time

  PlayerOptions options;
  options.window.offscreen = true;
  options.useDevices = false;
  WindowError error;
  auto player = DesktopPlayer::open(
      meanwhile.engine(), options, error,
      [&] { return SceneLoader::loadFile(meanwhile.engine(), (kHere / "shore.json").string()) != nullptr; }, 1.0 / 55.0);
  ASSERT_TRUE(player) << error.message;
  EXPECT_EQ(meanwhile.engine().time().frameCount(), 1);
  EXPECT_DOUBLE_EQ(meanwhile.engine().time().time(), 1.0 / 55.0);
  const Png drawn(renderToPng(*player, "driftwood-shore-loaded-meanwhile.png", 1));
  EXPECT_EQ(meanwhile.engine().time().frameCount(), before.engine().time().frameCount());
  ASSERT_EQ(drawn.rgb.size(), expected.rgb.size());
  EXPECT_TRUE(drawn.rgb == expected.rgb) << "the first frames differ";
  player.reset();

  // A scene that does not load has no frame run ahead.
  HeadlessWorld failing;
  auto none = DesktopPlayer::open(failing.engine(), options, error, [] { return false; }, 1.0 / 55.0);
  ASSERT_TRUE(none) << error.message;
  EXPECT_EQ(failing.engine().time().frameCount(), 0);
}

TEST(DesktopPlayerTest, TheShippedIslandRendersAPicture) {
  const std::filesystem::path island = Resources::assetsRoot() / "scenes" / "island.json";
  // The scene is an asset that may be absent, so the test is skipped then, not failed.
  if (!std::filesystem::is_regular_file(island)) GTEST_SKIP() << "no island scene yet";
  HeadlessWorld world;
  auto player = openOffscreen(world.engine());
  ASSERT_TRUE(player);
  ASSERT_TRUE(SceneLoader::loadFile(world.engine(), island.string()));
  // The fade screen has cleared by 1.5 s.
  const Png png(renderToPng(*player, "driftwood-island.png", 90));
  ASSERT_FALSE(png.rgb.empty());
  std::map<int, int> counts;
  for (int y = 0; y < png.height; y += 4)
    for (int x = 0; x < png.width; x += 4) {
      // Sixteen levels per channel, so slight shading does not count as a new colour.
      const glm::ivec3 c = png.at(x, y) / 16;
      // Packs the three levels into one key without overlap: (160, 216, 255) becomes (10, 13, 15),
      // and so 10 * 256 + 13 * 16 + 15 = 2783.
      ++counts[c.r * 256 + c.g * 16 + c.b];
    }
  int largest = 0;
  for (auto& [colour, n] : counts) largest = std::max(largest, n);
  // 320 x 180 = 57600 samples for a 1280x720 picture, so no colour may reach 51840 of them.
  const int samples = (png.width / 4) * (png.height / 4);
  EXPECT_GT(counts.size(), 8u);
  EXPECT_LT(largest, samples * 9 / 10) << "one colour fills the picture";
}

/// A screen-space canvas with a button and a joystick, shown in an offscreen window.
class PlayerInputTest : public ::testing::Test {
protected:
  // Members are built in this order and destroyed in reverse. The world must come first, as
  // everything below is made from it, and the player last, so that it goes before the world it
  // draws.
  testing::UiWorld u;
  GameObject& canvas = u.canvas();
  int clicks = 0;
  Button& button = u.button("Play", canvas, {300, 150}, {160, 60}, clicks);
  RectTransform& stickBase = u.widget("Joystick", canvas, {-400, -200}, {200, 200});
  Joystick& stick = *stickBase.gameObject().addComponent<Joystick>();
  std::unique_ptr<DesktopPlayer> player = openOffscreen(u.world.engine());

  // SDL copies the event into its queue, so a local one will do. A failed assertion here leaves
  // only this helper; the test itself goes on.
  void push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // Takes a screen point with y up and converts it, because SDL events carry window points with y
  // down.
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
    // Both the physical key and the symbol for the current layout are filled in, as in a real key
    // event.
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    push(e);
  }
  /// A left click at a window point (SDL mouse units), as a pointer moving there and pressing.
  void clickAt(glm::vec2 w) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = player->window().windowId();
    move.motion.x = int(std::lround(w.x));
    move.motion.y = int(std::lround(w.y));
    push(move);
    // mouse() converts from screen to window points, so the window point is first turned into a
    // screen point to end up where it began.
    mouse(SDL_MOUSEBUTTONDOWN, player->toScreen(w));
    mouse(SDL_MOUSEBUTTONUP, player->toScreen(w));
  }
  // An index out of range records a failure and returns an empty control, so the test can go on
  // without reading past the list. Copy the result if it is needed after another step, since the
  // menu's controls change as it opens and closes.
  const MenuControl& control(size_t i) {
    static const MenuControl none;
    const auto& controls = player->pauseMenuControls();
    if (i < controls.size()) return controls[i];
    ADD_FAILURE() << "the pause menu shows " << controls.size() << " controls";
    return none;
  }
  // The middle of two opposite corners, in screen points. The button is found in the UI draw list,
  // so the tests step once before asking.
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
  // D is released in the same step in which Up is pressed; were it still held, the stick would not
  // point straight up.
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
  // Screen y grows upwards, so taking 200 away moves the pointer down in the window.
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

/// A store whose commits fail while `full` holds, keeping what failed as the file store does.
class FullDiskStore : public Store {
public:
  bool full = true;
  int retries = 0;

  bool hasKey(const std::string& key) const override { return values_.hasKey(key); }
  std::optional<StoreValue> get(const std::string& key) const override { return values_.get(key); }
  // The value can be read back at once even when this returns false; only the commit counts as
  // failed. A later set that succeeds does not clear the mark, which retryUnsaved alone does.
  bool set(const std::string& key, const StoreValue& value) override {
    values_.set(key, value);
    if (full) unsaved_ = true;
    return !full;
  }
  void deleteKey(const std::string& key) override { values_.deleteKey(key); }
  void deleteAll() override { values_.deleteAll(); }
  std::vector<std::string> keys() const override { return values_.keys(); }
  // Reports 1 however many values failed to commit.
  size_t unsavedCount() const override { return unsaved_ ? 1 : 0; }
  std::string unsavedReason() const override { return unsaved_ ? "database or disk is full" : ""; }
  // Counts the attempt even when it fails, so a test can tell how often the player tried.
  bool retryUnsaved() override {
    ++retries;
    if (!full) unsaved_ = false;
    return !unsaved_;
  }

private:
  MemoryStore values_;
  bool unsaved_ = false;
};

/// Resident memory of this process, in MiB.
double residentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The software rasteriser queues frames it has not drawn yet; the player waits for all but the last two,
// so a long run holds no more memory than a short one, and nothing else a frame does may pile up either.
TEST(DesktopPlayerTest, ALongOffscreenRunKeepsItsMemoryFlat) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer keeps freed blocks resident in its quarantine; the optimised build checks this";
#endif
  constexpr double kBoundMiB = 24;
  const std::filesystem::path island = Resources::assetsRoot() / "scenes" / "island.json";
  if (!std::filesystem::is_regular_file(island)) GTEST_SKIP() << "no island scene yet";
  HeadlessWorld world;
  auto player = openOffscreen(world.engine());
  ASSERT_TRUE(player);
  ASSERT_TRUE(SceneLoader::loadFile(world.engine(), island.string()));
  for (int i = 0; i < 30; ++i) player->step(1.0 / 55.0);  // first uploads, the driver's own buffers
  const double settled = residentMiB();
  for (int i = 0; i < 300; ++i) player->step(1.0 / 55.0);
  EXPECT_LT(residentMiB() - settled, kBoundMiB) << "after 30 frames " << settled << " MiB";
}

TEST(DesktopPlayerTest, ProgressThatCannotBeSavedIsShownAndRetried) {
  HeadlessWorld world;
  FullDiskStore store;
  world.engine().setStore(&store);
  std::unique_ptr<DesktopPlayer> player = openOffscreen(world.engine());
  ASSERT_TRUE(player);
  player->step(1.0 / 55.0);
  EXPECT_EQ(player->saveWarning(), "");

  store.setInt("coins", 3);
  player->step(0.5);
  EXPECT_EQ(player->saveWarning(),
            "Progress cannot be saved: database or disk is full. Retrying every 2 seconds.");
  // Eight steps of 0.5 s make 4 s, time for two retries at one every 2 seconds.
  for (int i = 0; i < 8; ++i) player->step(0.5);  // four seconds
  EXPECT_EQ(store.retries, 2);
  EXPECT_NE(player->saveWarning(), "");

  store.full = false;  // space again: the next retry saves, and the message goes
  for (int i = 0; i < 4; ++i) player->step(0.5);
  EXPECT_EQ(store.retries, 3);
  EXPECT_EQ(player->saveWarning(), "");
  // The value set while the disk was full is still there after the retry.
  EXPECT_EQ(store.getInt("coins"), 3);
}

// A process about to end leaves the window, GL and the sound device to its exit; the engine, destroyed
// after, ends on a silent sound of its own and never reaches the device or the player again.
TEST(DesktopPlayerTest, APlayerLeftForTheProcessExitKeepsItsWindowAndLetsTheEngineGoFirst) {
  auto world = std::make_unique<HeadlessWorld>();
  PlayerOptions options;
  options.window.offscreen = true;  // with the devices: SDL's sound
  WindowError error;
  std::unique_ptr<DesktopPlayer> player = DesktopPlayer::open(
      world->engine(), options, error,
      [&] { return SceneLoader::loadFile(world->engine(), (kHere / "shore.json").string()) != nullptr; }, 1.0 / 55.0);
  ASSERT_TRUE(player) << error.message;
  ASSERT_TRUE(player->step(1.0 / 55.0));
  AudioSystem& audio = world->engine().service<AudioSystem>();
  ASSERT_EQ(audio.recording(), nullptr) << "the player plays through SDL";

  DesktopPlayer::leaveForExit(std::move(player));
  EXPECT_NE(audio.recording(), nullptr);
  EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the window and SDL's video were closed";
  world.reset();
}

TEST(DesktopPlayerTest, TheSoundSwitchStartsFromTheStoreAndWritesThrough) {
  HeadlessWorld world;
  // Must be stored before the player is opened, which takes the switch's first state from it.
  world.store().setInt("sfx", 0);
  std::unique_ptr<DesktopPlayer> player = openOffscreen(world.engine());
  ASSERT_TRUE(player);
  EXPECT_FALSE(player->soundEffects());
  player->setSoundEffects(true);
  EXPECT_TRUE(player->soundEffects());
  // The fallback of -1 tells a missing key from a stored 0.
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
  // The player is still stepped while paused, but the game's frame count must stand still.
  EXPECT_EQ(u.world.engine().time().frameCount(), frames);

  player->setSoundEffects(false);
  EXPECT_EQ(u.world.store().getInt("sfx", -1), 0);
  EXPECT_TRUE(u.world.engine().service<AudioSystem>().muted());
  player->setSoundEffects(true);
  EXPECT_EQ(u.world.store().getInt("sfx", -1), 1);
  EXPECT_FALSE(u.world.engine().service<AudioSystem>().muted());

  // The release goes first so that the second Escape is a fresh press and not a held key.
  key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  steps(1);
  EXPECT_FALSE(player->pauseMenuOpen());
  // The step that closes the menu also runs one game frame.
  EXPECT_EQ(u.world.engine().time().frameCount(), frames + 1);
}

// Near white: every channel must pass 215, so a light blue such as (160, 216, 255) fails on red.
bool textColoured(glm::ivec3 c) { return c.r > 215 && c.g > 215 && c.b > 215; }
/// The check mark's blue.
bool checkColoured(glm::ivec3 c) { return c.b > 200 && c.r < 120 && c.g > 110 && c.g < 190; }

TEST_F(PlayerInputTest, ThePauseMenuShowsItsControlsCentredWithTextAndTheSwitchState) {
  ASSERT_TRUE(player);
  steps(1);
  key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  steps(2);  // a window sized to its content shows from its second frame
  const Png png(renderToPng(*player, "driftwood-pause-menu.png", 1));
  ASSERT_EQ(player->pauseMenuControls().size(), 3u);
  EXPECT_EQ(control(0).label, "Resume");
  EXPECT_EQ(control(1).label, "Sound effects: on");
  EXPECT_EQ(control(2).label, "Quit");
  for (const MenuControl& c : player->pauseMenuControls()) {
    EXPECT_GT(c.max.x - c.min.x, 120) << c.label;
    EXPECT_GT(c.max.y - c.min.y, 20) << c.label;
    EXPECT_GT(pixelsIn(png, c.min, c.max, textColoured), 40) << c.label << " shows no text";
  }
  // From the top-left of the first control to the bottom-right of the last, so this is the middle
  // of the whole stack; 640, 360 is the middle of the picture.
  const glm::vec2 centre = (control(0).min + control(2).max) * 0.5f;
  EXPECT_NEAR(centre.x, 640, 4);
  EXPECT_NEAR(centre.y, 360, 30);
  const MenuControl sound = control(1);
  // A square at the left end of the row, as wide as the row is high: a row 24 high gives 24 x 24.
  // The check mark is looked for there, clear of the label.
  const glm::vec2 box = sound.min + glm::vec2(sound.max.y - sound.min.y);
  EXPECT_GT(pixelsIn(png, sound.min, box, checkColoured), 10) << "the switch shows no mark while on";

  // Closed, the same place shows no text: those pixels came from the menu.
  const MenuControl resume = control(0);
  key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  // No step is needed after the key events: rendering runs the player's frames, which take them
  // from the queue.
  const Png closed(renderToPng(*player, "driftwood-no-menu.png", 2));
  EXPECT_TRUE(player->pauseMenuControls().empty());
  EXPECT_EQ(pixelsIn(closed, resume.min, resume.max, textColoured), 0);
}

TEST_F(PlayerInputTest, ClicksWhereThePauseMenuDrawsItsControlsReachThem) {
  ASSERT_TRUE(player);
  steps(1);
  player->setPauseMenuOpen(true);
  steps(2);
  ASSERT_EQ(player->pauseMenuControls().size(), 3u);

  // A copy, so the place stays known while the menu is redrawn with another label.
  const MenuControl sound = control(1);
  clickAt((sound.min + sound.max) * 0.5f);
  // Press and release are queued together but take a frame each, hence two steps.
  steps(2);
  EXPECT_FALSE(player->soundEffects());
  EXPECT_EQ(u.world.store().getInt("sfx", -1), 0);
  const Png off(renderToPng(*player, "driftwood-sound-off.png", 1));
  EXPECT_EQ(control(1).label, "Sound effects: off");
  const glm::vec2 box = sound.min + glm::vec2(sound.max.y - sound.min.y);
  EXPECT_EQ(pixelsIn(off, sound.min, box, checkColoured), 0) << "the switch still shows its mark";
  clickAt((sound.min + sound.max) * 0.5f);
  steps(2);
  EXPECT_TRUE(player->soundEffects());
  // The fixture's counter rises only when the game's own button is clicked.
  EXPECT_EQ(clicks, 0) << "a click on the menu went through to the game's button";

  const long frames = u.world.engine().time().frameCount();
  clickAt((control(0).min + control(0).max) * 0.5f);
  steps(3);  // pressed, released (the menu closes as it draws), then a game frame
  EXPECT_FALSE(player->pauseMenuOpen());
  EXPECT_GT(u.world.engine().time().frameCount(), frames);

  player->setPauseMenuOpen(true);
  steps(2);
  ASSERT_EQ(player->pauseMenuControls().size(), 3u);
  clickAt((control(2).min + control(2).max) * 0.5f);
  bool running = true;
  // step returns false once the player is to close. The loop stops there, so a closed player is
  // not stepped again.
  for (int i = 0; i < 2 && running; ++i) running = player->step(1.0 / 55.0);
  EXPECT_FALSE(running) << "Quit did not close the player";
}

TEST_F(PlayerInputTest, TheFrameTimeOverlayShowsItsLines) {
  ASSERT_TRUE(player);
  const glm::vec2 corner(0, 0), reach(640, 80);
  // Rendered before F3 as a baseline: with no text-coloured pixel in this corner, those counted
  // later must come from the overlay.
  const Png hidden(renderToPng(*player, "driftwood-no-overlay.png", 2));
  EXPECT_EQ(pixelsIn(hidden, corner, reach, textColoured), 0);
  key(SDL_KEYDOWN, SDL_SCANCODE_F3);
  const Png shown(renderToPng(*player, "driftwood-overlay.png", 3));
  EXPECT_GT(pixelsIn(shown, corner, reach, textColoured), 300);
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

namespace dw {
namespace {

using namespace testing_render;

/// One tall post on open ground under a low sun from -x, seen from above, with the shadow map of
/// `shadowMapSize` texels (0: blobs), on ground that receives shadows unless told otherwise.
struct PostScene {
  HeadlessWorld world;
  std::unique_ptr<DesktopPlayer> player;
  explicit PostScene(int shadowMapSize, bool groundReceives = true) {
    player = openOffscreen(world.engine());
    if (!player) return;
    const std::string scene = R"({"render": {"ambientIntensity": 1.2, "shadowMapSize": )" + std::to_string(shadowMapSize) +
                              R"(}, "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": {"x": 0, "y": 14, "z": -6}, "rotation": {"x": 65, "y": 0, "z": 0},
     "components": [{"component": "Camera"}]},
    {"name": "Sun", "rotation": {"x": 40, "y": 90, "z": 0},
     "components": [{"component": "Light", "type": "Directional", "shadows": "Soft"}]},
    {"name": "Ground", "components": [{"component": "MeshRenderer", "shape": "Plane", "size": {"x": 40, "y": 1, "z": 40},
                                        "color": "#60b040", "receiveShadows": )" +
                              std::string(groundReceives ? "true" : "false") + R"(}]},
    {"name": "Post", "position": {"x": -3, "y": 2, "z": 0},
     "components": [{"component": "MeshRenderer", "shape": "Box", "size": {"x": 0.6, "y": 4, "z": 0.6}, "color": "#8b5a2b"}]}]})";
    if (!world.loadScene(scene, "post.json")) player.reset();
  }
};

/// The ground pixels of `png` darker than the lit ground (the brown post is not counted), and their
/// mean column.
struct ShadowedGround {
  int pixels = 0;
  float meanX = 0;
};
ShadowedGround shadowedGround(const Png& png) {
  const glm::ivec3 lit = png.at(png.width - 20, png.height / 2);  // open ground far from the post
  ShadowedGround dark;
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) {
      const glm::ivec3 c = png.at(x, y);
      if (c.g > c.r + 20 && c.g > c.b + 20 && c.g < lit.g - 25) {
        ++dark.pixels;
        dark.meanX += float(x);
      }
    }
  if (dark.pixels) dark.meanX /= float(dark.pixels);
  return dark;
}

int shadowedGroundPixels(int shadowMapSize, bool groundReceives = true) {
  PostScene post(shadowMapSize, groundReceives);
  if (!post.player) return -1;
  return shadowedGround(Png(renderToPng(*post.player, "driftwood-post-" + std::to_string(shadowMapSize) + ".png", 3))).pixels;
}

TEST(DesktopPlayerShadows, TheSunCastsAPostsShadowAlongTheGroundUnlessTheSceneTurnsTheMapOff) {
  const int mapped = shadowedGroundPixels(1024), blobs = shadowedGroundPixels(0);
  ASSERT_GE(mapped, 0);
  ASSERT_GE(blobs, 0);
  // The low sun throws a shadow longer than the post along the ground; without the map only a faint
  // blob at its foot (mostly behind the post from here) darkens anything.
  EXPECT_GT(mapped, 2000) << "no shadow on the ground";
  EXPECT_LT(blobs, mapped / 10);
}

TEST(DesktopPlayerShadows, GroundThatDoesNotReceiveShadowsShowsNoneUnderTheMap) {
  const int received = shadowedGroundPixels(1024), refused = shadowedGroundPixels(1024, false);
  ASSERT_GE(refused, 0);
  EXPECT_GT(received, 2000);
  EXPECT_LT(refused, received / 10);
}

TEST(DesktopPlayerShadows, AStillSceneKeepsItsShadowMapAndAMovedCasterTakesItsShadowAlong) {
  PostScene post(1024);
  ASSERT_TRUE(post.player);
  const ShadowedGround before = shadowedGround(Png(renderToPng(*post.player, "driftwood-post-still.png", 3)));
  // Nothing moved since the first frame: its map is still the right one.
  EXPECT_EQ(post.player->drawStats().shadowMapsKept, 1);
  EXPECT_EQ(post.player->drawStats().shadowCasters, 0);

  post.world.engine().find("Post")->transform().setPosition({3, 2, 0});
  const ShadowedGround after = shadowedGround(Png(renderToPng(*post.player, "driftwood-post-moved.png", 1)));
  EXPECT_EQ(post.player->drawStats().shadowMapsKept, 0);
  EXPECT_EQ(post.player->drawStats().shadowCasters, 1);
  // The same shadow, six units (well over a hundred pixels) to the right, and none left where it was.
  EXPECT_GT(before.pixels, 2000);
  EXPECT_NEAR(after.pixels, before.pixels, before.pixels / 5);
  EXPECT_GT(after.meanX, before.meanX + 120) << "the shadow stayed where the post was";
}

}  // namespace
}  // namespace dw
