#pragma once
// The SDL window and its GL 3.3 core context.

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;

namespace dw {

/// How the window opens.
struct WindowOptions {
  std::string title = "Driftwood";
  glm::ivec2 size{1280, 720};
  /// Render through SDL's offscreen EGL driver: no display server needed, nothing shown.
  bool offscreen = false;
};

/// Why a window could not open.
struct WindowError {
  std::string message;
  /// No display server to talk to (and offscreen was not asked for).
  bool noDisplay = false;
};

/// Owns SDL's video subsystem, the window and the context for its lifetime.
class RenderWindow {
public:
  /// Null, with `error` filled, when no window or context can be made. `videoStarted` runs once SDL's
  /// video is up, before the window and its context are made, which is when the GL driver loads (the
  /// slow part): what else must start with SDL can run meanwhile.
  static std::unique_ptr<RenderWindow> open(const WindowOptions& options, WindowError& error,
                                            const std::function<void()>& videoStarted = {});
  ~RenderWindow();
  RenderWindow(const RenderWindow&) = delete;
  RenderWindow& operator=(const RenderWindow&) = delete;

  SDL_Window* window() const { return window_; }
  void* context() const { return context_; }
  /// Size in pixels of what GL draws into.
  glm::ivec2 drawableSize() const;
  /// Size in the units of SDL's mouse events.
  glm::ivec2 windowSize() const;
  uint32_t windowId() const;
  /// Whether GL draws on the CPU (Mesa's llvmpipe, softpipe or swrast), where every pixel costs.
  bool softwareRasteriser() const;
  /// Shows the frame, then waits until no more than `kFramesInFlight` frames are still being drawn,
  /// so a driver that queues work (the software rasteriser does) never piles frames up.
  void swap();
  /// Waits until every swapped frame is drawn.
  void finishFrames() { waitForFrames(0); }

  static constexpr size_t kFramesInFlight = 2;

private:
  RenderWindow() = default;
  void waitForFrames(size_t mostInFlight);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  /// One fence per swapped frame the GPU may still be drawing, oldest first.
  std::deque<void*> inFlight_;
};

}  // namespace dw
