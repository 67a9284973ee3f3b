#include "platform/render/DesktopPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <thread>

#include <SDL2/SDL.h>
#include <imgui.h>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/graphics/Lighting.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/RumbleHapticsBackend.h"
#include "platform/input/InputState.h"
#include "platform/log/Log.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SdlAudioBackend.h"
#include "platform/render/SdlSubsystems.h"
#include "platform/render/TextureCache.h"
#include "platform/render/WidgetRenderer.h"
#include "platform/store/Store.h"
#include "platform/ui/UiSystem.h"

namespace dw {

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// Eases a displayed figure towards the latest one so the overlay stays readable.
void smooth(double& shown, double latest) { shown = shown == 0 ? latest : shown * 0.9 + latest * 0.1; }

// Scancodes name physical positions, so W, A, S and D keep their places on other keyboard layouts.
// Keys without a mapping give null and never reach the game.
std::optional<Key> keyFor(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_W: return Key::W;
    case SDL_SCANCODE_A: return Key::A;
    case SDL_SCANCODE_S: return Key::S;
    case SDL_SCANCODE_D: return Key::D;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_SPACE: return Key::Space;
    default: return std::nullopt;
  }
}

constexpr float kStickDeadZone = 0.2f;
/// The pause menu's text, larger than the overlay's so it reads across a room.
constexpr float kMenuFontScale = 1.5f;
// How many fixed frames one picture may run to keep up with real time; slower, the game slows down.
constexpr int kMostFixedFramesPerPicture = 4;
// How often a store that cannot commit tries again while the player goes on.
constexpr double kSaveRetrySeconds = 2;

/// What `leaveForExit` left for the process's exit, held where a leak check still finds it (volatile:
/// nothing reads it, which must not let the compiler drop it).
struct {
  DesktopPlayer* volatile player = nullptr;
  AudioBackend* volatile sound = nullptr;
} leftForExit;

}  // namespace

// Only records its arguments; open does the work that can fail.
DesktopPlayer::DesktopPlayer(Engine& engine, const PlayerOptions& options) : engine_(engine), options_(options) {}

std::unique_ptr<DesktopPlayer> DesktopPlayer::open(Engine& engine, const PlayerOptions& options, WindowError& error,
                                                   const std::function<bool()>& load, double firstFrameTime) {
  if (options.renderScale != 0 && !validRenderScale(options.renderScale)) {
    char text[96];
    std::snprintf(text, sizeof text, "the render scale %g is not from %g to 1", double(options.renderScale),
                  double(kMinRenderScale));
    error.message = text;
    return nullptr;
  }
  std::unique_ptr<DesktopPlayer> p(new DesktopPlayer(engine, options));
  engine.service<Lighting>();
  // Laid out for the size asked for until the window says what it draws.
  engine.service<UiSystem>().setScreenSize(glm::vec2(options.window.size));
  p->soundEffects_ = engine.store().getInt("sfx", 1) != 0;  // the menu shows it every frame while open
  // Sounds played while the scene wakes reach the device from when it runs.
  SdlAudioBackend* sound = nullptr;
  if (options.useDevices) {
    AudioSystem& audio = engine.service<AudioSystem>();
    std::unique_ptr<SdlAudioBackend> backend = SdlAudioBackend::unopened();
    sound = backend.get();
    audio.setBackend(std::move(backend));
    audio.setMuted(!p->soundEffects());
  }
  std::exception_ptr loadFailure;
  std::thread loading;
  std::unique_ptr<ImFontAtlas> fonts;
  if (load)
    loading = std::thread([&] {
      try {
        if (load()) {
          engine.frame(firstFrameTime);
          p->firstFrameSimulated_ = true;
        }
        // The widgets' letters too: this thread is done well before the window and GL are open.
        fonts = rasteriseWidgetFonts();
      } catch (...) {
        loadFailure = std::current_exception();
      }
    });
  // The sound device is looked for (which can take a tenth of a second) while the GL driver loads.
  p->window_ = RenderWindow::open(options.window, error, [&] {
    if (sound) sound->startOpening();
  });
  if (p->window_) {
    p->textures_ = std::make_unique<TextureCache>();
    p->scene_ = std::make_unique<SceneRenderer>();
    const float automatic = !options.window.offscreen && p->window_->softwareRasteriser() ? kSoftwareRenderScale : 1.0f;
    p->renderScale_ = options.renderScale > 0 ? options.renderScale : automatic;
    if (p->renderScale_ < 1) p->scaledWorld_ = std::make_unique<ScaledWorldTarget>();
  }
  if (loading.joinable()) loading.join();
  if (loadFailure) std::rethrow_exception(loadFailure);
  if (!p->window_) return nullptr;
  p->widgets_ = std::make_unique<WidgetRenderer>(p->window_->window(), p->window_->context(),
                                                 fonts ? std::move(fonts) : rasteriseWidgetFonts());
  {
    auto lock = lockSdlSubsystems();
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  engine.service<UiSystem>().setScreenSize(glm::vec2(p->window_->drawableSize()));
  if (options.useDevices) engine.service<Haptics>().setBackend(std::make_unique<RumbleHapticsBackend>());
  return p;
}

DesktopPlayer::~DesktopPlayer() {
  // The sound device's last buffers drain while the rasteriser finishes the last frame and the GL objects go.
  if (auto* audio = engine_.findService<AudioSystem>())
    if (auto* sound = dynamic_cast<SdlAudioBackend*>(&audio->backend())) sound->beginClosing();
  if (controller_) SDL_GameControllerClose(controller_);
  // GL objects go before the context that holds them.
  widgets_.reset();
  scene_.reset();
  scaledWorld_.reset();
  textures_.reset();
  window_.reset();
  auto lock = lockSdlSubsystems();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void DesktopPlayer::leaveForExit(std::unique_ptr<DesktopPlayer> player) {
  if (!player) return;
  // The engine's last moments play to a silent recorder; the device stops with the process.
  if (auto* audio = player->engine_.findService<AudioSystem>())
    if (dynamic_cast<SdlAudioBackend*>(&audio->backend()))
      leftForExit.sound = audio->setBackend(std::make_unique<RecordingAudioBackend>(player->engine_.time())).release();
  leftForExit.player = player.release();
}

// Goes from window coordinates, with y down from the top, to drawable pixel centres with y up from
// the bottom. In an 800x600 window with a 1600x1200 drawable, (10, 20) scales to (20, 40) and
// becomes (20.5, 1159.5).
glm::vec2 DesktopPlayer::toScreen(glm::vec2 w) const {
  // The lower bound of 1 avoids dividing by zero when the window reports no size.
  const glm::vec2 scale = glm::vec2(window_->drawableSize()) / glm::max(glm::vec2(window_->windowSize()), glm::vec2(1));
  const glm::vec2 pixel = w * scale;
  return {pixel.x + 0.5f, float(window_->drawableSize().y) - pixel.y - 0.5f};
}

// The inverse of toScreen: in the same window (20.5, 1159.5) gives back (10, 20).
glm::vec2 DesktopPlayer::toWindow(glm::vec2 s) const {
  const glm::vec2 scale = glm::vec2(window_->drawableSize()) / glm::max(glm::vec2(window_->windowSize()), glm::vec2(1));
  return glm::vec2(s.x - 0.5f, float(window_->drawableSize().y) - s.y - 0.5f) / scale;
}

// Keeps the flag the menu reads, the stored setting and the audio mute in step; changing one alone
// would let them disagree.
void DesktopPlayer::setSoundEffects(bool on) {
  soundEffects_ = on;
  engine_.store().setInt("sfx", on ? 1 : 0);
  engine_.service<AudioSystem>().setMuted(!on);
}

void DesktopPlayer::setPauseMenuOpen(bool open) {
  if (open == paused_) return;
  paused_ = open;
  // Nothing stays held across the menu: the character stops, the drag ends.
  InputState& input = engine_.service<InputState>();
  for (Key k : {Key::W, Key::A, Key::S, Key::D, Key::Up, Key::Down, Key::Left, Key::Right, Key::Space})
    input.setKey(k, false);
  if (open && (mouseDown_ || fingerDown_)) input.pointerUp(input.pointerPosition());
  if (open) mouseDown_ = fingerDown_ = false;
  // No frame runs while the menu is open, so nothing waits on the store.
  if (open) engine_.store().settle();
}

void DesktopPlayer::handleKey(const SDL_Event& e, bool down) {
  const SDL_Scancode code = e.key.keysym.scancode;
  // Auto-repeat is left out, or holding Escape would open and close the menu over and over.
  if (down && !e.key.repeat) {
    if (code == SDL_SCANCODE_ESCAPE) return setPauseMenuOpen(!paused_);
    if (code == SDL_SCANCODE_F3) return setOverlayVisible(!overlay_);
    if (code == SDL_SCANCODE_F12) {
      // The stamp takes 15 characters and a terminator for a four-digit year, so it fits.
      char stamp[32];
      const std::time_t now = std::time(nullptr);
      std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
      requestScreenshot((std::filesystem::path(options_.screenshotFolder) / ("driftwood-" + std::string(stamp) + ".png")).string());
      return;
    }
  }
  // Releases still pass while paused, so a key let go during the menu does not stay down.
  if (paused_ && down) return;
  if (auto key = keyFor(code)) engine_.service<InputState>().setKey(*key, down);
}

void DesktopPlayer::handleEvent(const SDL_Event& e) {
  const bool imguiWantsMouse = widgets_->processEvent(e);
  InputState& input = engine_.service<InputState>();
  const bool pointerForGame = !paused_ && !imguiWantsMouse;
  switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_KEYDOWN: handleKey(e, true); break;
    case SDL_KEYUP: handleKey(e, false); break;
    // Touch arrives as finger events; SDL's mouse copies of them are skipped.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && pointerForGame && !fingerDown_) {
        mouseDown_ = true;
        input.pointerDown(toScreen({float(e.button.x), float(e.button.y)}));
      }
      break;
    case SDL_MOUSEMOTION:
      if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
        input.pointerMove(toScreen({float(e.motion.x), float(e.motion.y)}));
      break;
    case SDL_MOUSEBUTTONUP:
      if (mouseDown_ && e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
        mouseDown_ = false;
        input.pointerUp(toScreen({float(e.button.x), float(e.button.y)}));
      }
      break;
    case SDL_MOUSEWHEEL:
      if (pointerForGame && e.wheel.which != SDL_TOUCH_MOUSEID) {
        const float notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
        input.scroll(toScreen({float(e.wheel.mouseX), float(e.wheel.mouseY)}), notches);
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const glm::vec2 at = toScreen(glm::vec2(e.tfinger.x, e.tfinger.y) * glm::vec2(window_->windowSize()));
      if (e.type == SDL_FINGERDOWN && !fingerDown_ && !mouseDown_ && pointerForGame) {
        fingerDown_ = true;
        fingerId_ = e.tfinger.fingerId;
        input.pointerDown(at);
      } else if (fingerDown_ && e.tfinger.fingerId == fingerId_) {
        if (e.type == SDL_FINGERMOTION) input.pointerMove(at);
        if (e.type == SDL_FINGERUP) {
          fingerDown_ = false;
          input.pointerUp(at);
        }
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (!controller_) controller_ = SDL_GameControllerOpen(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controller_ && SDL_GameControllerGetAttached(controller_) == SDL_FALSE) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
      }
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: engine_.notifyFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: engine_.notifyFocus(false); break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimized_ = true;
          engine_.notifyPause(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          if (minimized_) engine_.notifyPause(false);
          minimized_ = false;
          break;
        default: break;
      }
      break;
    default: break;
  }
}

void DesktopPlayer::pollController() {
  if (!controller_) return;
  // Axis values become roughly -1 to 1. SDL's y axis grows downwards, so it is negated to make up
  // positive.
  glm::vec2 d(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f,
              -SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f);
  InputState& input = engine_.service<InputState>();
  if (!paused_ && glm::length(d) > kStickDeadZone) {
    // Corners can exceed length 1: (0.9, 0.9) is about 1.27 long and shrinks to about (0.71,
    // 0.71). Shorter deflections keep their length.
    input.holdDirection(glm::length(d) > 1 ? glm::normalize(d) : d);
    controllerSteering_ = true;
  } else if (controllerSteering_) {
    // Released once, and only if the stick was steering, so a centred stick does not keep
    // cancelling a direction set by other means.
    input.releaseDirection();
    controllerSteering_ = false;
  }
}

bool DesktopPlayer::step(double realDt, int frames) {
  const bool simulated = std::exchange(firstFrameSimulated_, false);
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e);
  pollController();
  engine_.service<UiSystem>().setScreenSize(glm::vec2(window_->drawableSize()));
  if (!paused_ && !minimized_) {
    const auto start = Clock::now();
    for (int i = simulated ? 1 : 0; i < frames && !engine_.quitRequested(); ++i) engine_.frame(realDt);
    times_.simulation = millisecondsSince(start);
  } else {
    times_.simulation = 0;
  }
  times_.frame = realDt * frames * 1000.0;
  retryUnsavedValues(realDt * frames);
  if (!minimized_) {
    const auto start = Clock::now();
    render();
    if (!screenshotPath_.empty()) saveScreenshotNow(std::exchange(screenshotPath_, {}));
    window_->swap();
    times_.render = millisecondsSince(start);
  }
  smooth(shownTimes_.frame, times_.frame);
  smooth(shownTimes_.simulation, times_.simulation);
  smooth(shownTimes_.render, times_.render);
  return !quit_ && !engine_.quitRequested();
}

void DesktopPlayer::run(double fixedFrameTime) {
  auto last = Clock::now();
  double due = 0;  // real time that fixed frames have not yet made up
  while (true) {
    const auto frameStart = Clock::now();
    const double dt = std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    int frames = 1;
    if (fixedFrameTime > 0) {
      due = std::min(due + dt, kMostFixedFramesPerPicture * fixedFrameTime);
      frames = std::max(1, int(due / fixedFrameTime));
      due = std::max(0.0, due - frames * fixedFrameTime);
    }
    if (!step(fixedFrameTime > 0 ? fixedFrameTime : dt, frames)) break;
    const int target = engine_.time().targetFrameRate;
    if (fixedFrameTime > 0) std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(fixedFrameTime));
    else if (target > 0) std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / target));
    else if (minimized_) std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  engine_.notifyQuit();
}

void DesktopPlayer::render() {
  const glm::ivec2 size = window_->drawableSize();
  if (scaledWorld_) {
    const glm::ivec2 scaled = ScaledWorldTarget::scaledSize(size, renderScale_);
    scaledWorld_->begin(scaled, size);
    scene_->render(engine_, scaled, *textures_);
    scaledWorld_->end();
  } else {
    scene_->render(engine_, size, *textures_);
  }
  widgets_->beginFrame();
  widgets_->drawWorldTexts(engine_, glm::vec2(size), *textures_);
  widgets_->drawWidgets(engine_.service<UiSystem>(), glm::vec2(size), *textures_);
  if (paused_) drawPauseMenu();
  else menuControls_.clear();
  if (overlay_) drawOverlay();
  drawSaveWarning();
  widgets_->endFrame();
}

void DesktopPlayer::drawPauseMenu() {
  const ImGuiIO& io = ImGui::GetIO();
  // The stopped game dims behind the menu, so the menu reads as what answers now.
  ImGui::GetBackgroundDrawList()->AddRectFilled({0, 0}, io.DisplaySize, IM_COL32(0, 0, 0, 90));
  ImGui::SetNextWindowPos({io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
  ImGui::SetNextWindowBgAlpha(0.9f);
  ImGui::Begin("Paused", nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                      ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
  ImGui::SetWindowFontScale(kMenuFontScale);
  const ImGuiStyle& style = ImGui::GetStyle();
  // Every control as wide as the widest label, so the column reads as one block.
  const char* soundLabel = soundEffects() ? "Sound effects: on" : "Sound effects: off";
  // Measured from the longer label whatever the state, so toggling does not resize the menu. The
  // frame height and inner spacing make room for the checkbox's square.
  const float width = ImGui::CalcTextSize("Sound effects: off").x + ImGui::GetFrameHeight() + style.ItemInnerSpacing.x +
                      style.FramePadding.x * 2;
  menuControls_.clear();
  // Reads the rectangle of the last ImGui item, so it has to be called right after that item.
  auto record = [&](const char* label) {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    menuControls_.push_back({label, {a.x, a.y}, {b.x, b.y}});
  };
  const bool resume = ImGui::Button("Resume", {width, 0});
  record("Resume");
  bool sound = soundEffects();
  // The id stays the same while the label says the state.
  const bool toggled = ImGui::Checkbox((std::string(soundLabel) + "###sound").c_str(), &sound);
  record(soundLabel);
  const bool quit = ImGui::Button("Quit", {width, 0});
  record("Quit");
  ImGui::End();
  // Clicks take effect after the window is finished, so the state does not change halfway through
  // drawing it.
  if (toggled) setSoundEffects(sound);
  if (quit) quit_ = true;
  if (resume) setPauseMenuOpen(false);
}

void DesktopPlayer::drawOverlay() {
  ImGui::SetNextWindowPos({8, 8});
  ImGui::SetNextWindowBgAlpha(0.6f);
  ImGui::Begin("Frame times", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                           ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
  ImGui::Text("frame %.1f ms  simulation %.1f ms  render %.1f ms", shownTimes_.frame, shownTimes_.simulation,
              shownTimes_.render);
  const SceneDrawStats& s = scene_->stats();
  ImGui::Text("%d meshes (%d culled), %d draws, %d particles", s.meshInstances, s.culled, s.drawCalls, s.particles);
  if (renderScale_ < 1) ImGui::Text("world drawn at %d %% of the window's width and height", int(std::lround(renderScale_ * 100)));
  ImGui::End();
}

std::string DesktopPlayer::saveWarning() const {
  const Store& store = engine_.store();
  if (store.unsavedCount() == 0) return {};
  return "Progress cannot be saved: " + store.unsavedReason() + ". Retrying every " +
         std::to_string(int(kSaveRetrySeconds)) + " seconds.";
}

void DesktopPlayer::retryUnsavedValues(double realDt) {
  Store& store = engine_.store();
  if (store.unsavedCount() == 0) {
    // Rearmed while nothing is pending, so the first retry comes a full interval after a value
    // fails to save.
    saveRetryIn_ = kSaveRetrySeconds;
    return;
  }
  // With steps of 0.5 seconds, the 2 second wait reaches zero on the fourth step, which retries
  // and starts the wait again.
  saveRetryIn_ -= realDt;
  if (saveRetryIn_ > 0) return;
  saveRetryIn_ = kSaveRetrySeconds;
  store.retryUnsaved();
}

void DesktopPlayer::drawSaveWarning() {
  const std::string warning = saveWarning();
  if (warning.empty()) return;
  const ImGuiIO& io = ImGui::GetIO();
  // The pivot (0.5, 0) centres the panel horizontally and hangs it 8 units below the top edge.
  ImGui::SetNextWindowPos({io.DisplaySize.x * 0.5f, 8}, ImGuiCond_Always, {0.5f, 0});
  ImGui::SetNextWindowBgAlpha(0.8f);
  ImGui::Begin("Saving", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                      ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
  // Passed through a format string because the store's reason may contain percent signs.
  ImGui::TextColored({1.0f, 0.8f, 0.3f, 1.0f}, "%s", warning.c_str());
  ImGui::End();
}

void DesktopPlayer::saveScreenshotNow(const std::string& path) {
  // The outcome is kept as well as logged, and a failed write does not stop the player.
  screenshotSaved_ = writePng(path, readFramebuffer(window_->drawableSize()));
  if (screenshotSaved_) logInfo("Screenshot saved to " + path);
  else logError("cannot write the screenshot '" + path + "'");
}

}  // namespace dw
