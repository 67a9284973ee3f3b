#pragma once
// The SDL window and its GL 3.3 core context.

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
  /// Null, with `error` filled, when no window or context can be made.
  static std::unique_ptr<RenderWindow> open(const WindowOptions& options, WindowError& error);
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
  void swap();

private:
  RenderWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace dw
