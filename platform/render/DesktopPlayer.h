#pragma once
// The desktop front end: a window showing an engine's world and widgets, fed by the mouse, touch,
// keyboard and a game controller, with a pause menu, a frame-time overlay and screenshots.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/RenderWindow.h"
#include "platform/render/ScaledWorldTarget.h"
#include "platform/render/SceneRenderer.h"

union SDL_Event;
struct _SDL_GameController;

namespace dw {

class Engine;
class TextureCache;
class WidgetRenderer;

/// How the player opens.
struct PlayerOptions {
  WindowOptions window;
  /// Where F12 writes screenshots.
  std::string screenshotFolder = ".";
  /// Plays sound through SDL and rumbles a controller; off leaves the engine's backends alone.
  bool useDevices = true;
  /// The share of the window's width and height the world is drawn at, from kMinRenderScale to 1,
  /// scaled up to fill the window; the widgets are always drawn at the window's resolution. 0 chooses:
  /// kSoftwareRenderScale for a window on a software rasteriser, 1 on graphics hardware and offscreen.
  float renderScale = 0;
};

/// The smallest render scale a player can ask for.
inline constexpr float kMinRenderScale = 0.25f;
/// The render scale a window drawn by a software rasteriser gets unless asked otherwise.
inline constexpr float kSoftwareRenderScale = 0.5f;
/// Whether `scale` is a render scale a player can ask for (0, which chooses, is not one).
constexpr bool validRenderScale(float scale) { return scale >= kMinRenderScale && scale <= 1.0f; }

/// Milliseconds spent on a frame.
struct FrameTimes {
  double frame = 0, simulation = 0, render = 0;
};

/// A control of the pause menu as last drawn: its label and rectangle in window units (y down).
struct MenuControl {
  std::string label;
  glm::vec2 min{0}, max{0};
};

/// Owns the window and renderers for one engine, which must outlive it.
class DesktopPlayer {
public:
  /// Null, with `error` filled, when no window opens. With `load`, the scene is loaded and its first frame
  /// of `firstFrameTime` seconds simulated on a thread of their own while the window and its GL context
  /// open, which takes a while (the GL driver loads): `load` may use the engine, which nothing else touches
  /// until the frame is done, and the first `step` draws that frame, handling the events that came
  /// meanwhile in the next. No frame runs ahead when `load` returns false.
  static std::unique_ptr<DesktopPlayer> open(Engine& engine, const PlayerOptions& options, WindowError& error,
                                             const std::function<bool()>& load = {}, double firstFrameTime = 0);
  /// Closes the sound device, the GL objects, the context and the window, and lets go of SDL.
  ~DesktopPlayer();
  /// For a process about to end, in place of destroying the player: the window, the GL context, SDL and
  /// the sound device are left for the process's exit, which takes them down with everything else far
  /// faster than closing them one by one (the GL driver's own teardown is tens of milliseconds, and the
  /// sound device's close waits out its last buffers). The engine may be destroyed after; nothing of
  /// the player runs again. Tests and library callers destroy the player, which closes everything.
  static void leaveForExit(std::unique_ptr<DesktopPlayer> player);
  DesktopPlayer(const DesktopPlayer&) = delete;
  DesktopPlayer& operator=(const DesktopPlayer&) = delete;

  /// Handles waiting events, runs `frames` engine frames of `realDt` seconds each (none while paused)
  /// and draws the last. False once the player should close.
  bool step(double realDt, int frames = 1);
  /// Steps with real frame times until closed, pacing to the engine's target frame rate, then tells
  /// the engine it quits. With `fixedFrameTime` above 0 every engine frame advances exactly that, so
  /// that the session can be replayed frame for frame; a slow picture is made up with a few more.
  void run(double fixedFrameTime = 0);

  /// Written from the next drawn frame; the result shows in `lastScreenshotSaved`.
  void requestScreenshot(std::string path) { screenshotPath_ = std::move(path); }
  bool lastScreenshotSaved() const { return screenshotSaved_; }

  bool pauseMenuOpen() const { return paused_; }
  void setPauseMenuOpen(bool open);
  /// The message shown while progress cannot be saved (say why; writes are retried every few seconds);
  /// empty while every value is saved.
  std::string saveWarning() const;

  /// The pause menu's sound switch: the store's "sfx" key and the audio mute, at once.
  void setSoundEffects(bool on);
  bool soundEffects() const { return soundEffects_; }
  void setOverlayVisible(bool visible) { overlay_ = visible; }
  /// What the last drawn frame showed of the pause menu, top to bottom; empty while it is closed.
  const std::vector<MenuControl>& pauseMenuControls() const { return menuControls_; }

  /// The last frame's times, as measured.
  const FrameTimes& times() const { return times_; }
  const SceneDrawStats& drawStats() const { return scene_->stats(); }
  /// The render scale in use (see PlayerOptions::renderScale).
  float renderScale() const { return renderScale_; }
  RenderWindow& window() { return *window_; }
  /// A window position (SDL mouse units) as a screen point: pixels from the bottom-left, y up.
  glm::vec2 toScreen(glm::vec2 windowPoint) const;
  /// The inverse, for tests that click where a widget is.
  glm::vec2 toWindow(glm::vec2 screenPoint) const;

private:
  DesktopPlayer(Engine& engine, const PlayerOptions& options);
  void handleEvent(const SDL_Event& event);
  void handleKey(const SDL_Event& event, bool down);
  void pollController();
  void render();
  void drawPauseMenu();
  void drawOverlay();
  void retryUnsavedValues(double realDt);
  void drawSaveWarning();
  void saveScreenshotNow(const std::string& path);

  Engine& engine_;
  PlayerOptions options_;
  std::unique_ptr<RenderWindow> window_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<SceneRenderer> scene_;
  float renderScale_ = 1;
  /// Where the world is drawn while the render scale is below 1.
  std::unique_ptr<ScaledWorldTarget> scaledWorld_;
  std::unique_ptr<WidgetRenderer> widgets_;
  _SDL_GameController* controller_ = nullptr;
  bool controllerSteering_ = false;
  std::int64_t fingerId_ = 0;
  bool fingerDown_ = false, mouseDown_ = false;
  bool paused_ = false, overlay_ = false, quit_ = false, minimized_ = false;
  /// The first frame ran while the window opened: the first step only draws it.
  bool firstFrameSimulated_ = false;
  /// The stored sound switch, read once at opening and written through.
  bool soundEffects_ = true;
  std::string screenshotPath_;
  bool screenshotSaved_ = false;
  FrameTimes times_, shownTimes_;
  std::vector<MenuControl> menuControls_;
  /// Real seconds until the store next retries its unsaved values.
  double saveRetryIn_ = 0;
};

}  // namespace dw
