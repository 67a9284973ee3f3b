#include "platform/render/RenderWindow.h"

#include <cstdlib>
#include <string>

#include <GL/glcorearb.h>
#include <SDL2/SDL.h>

#include "platform/render/SdlSubsystems.h"

namespace dw {

std::unique_ptr<RenderWindow> RenderWindow::open(const WindowOptions& options, WindowError& error,
                                                 const std::function<void()>& videoStarted) {
  {
    auto lock = lockSdlSubsystems();
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error.message = SDL_GetError();
      error.noDisplay = !options.offscreen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
      return nullptr;
    }
  }
  // With no display server SDL falls back to its offscreen driver; a player nobody can see is no
  // player, unless offscreen was asked for.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!options.offscreen && (driver == "offscreen" || driver == "dummy")) {
    auto lock = lockSdlSubsystems();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error.message = "SDL found no display server";
    error.noDisplay = true;
    return nullptr;
  }
  std::unique_ptr<RenderWindow> w(new RenderWindow);
  if (videoStarted) videoStarted();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.size.x,
                                options.size.y, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    error.message = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error.message = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // The play loop paces itself to the game's target frame rate.
  SDL_GL_SetSwapInterval(0);
  return w;
}

RenderWindow::~RenderWindow() {
  for (void* fence : inFlight_) glDeleteSync(static_cast<GLsync>(fence));
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  auto lock = lockSdlSubsystems();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On a high-DPI display this can exceed windowSize, so mouse positions need scaling before they
// match pixels.
glm::ivec2 RenderWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 RenderWindow::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

uint32_t RenderWindow::windowId() const { return SDL_GetWindowID(window_); }

bool RenderWindow::softwareRasteriser() const {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string name = renderer ? renderer : "";
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer"})
    if (name.find(software) != std::string::npos) return true;
  return false;
}

void RenderWindow::swap() {
  SDL_GL_SwapWindow(window_);
  inFlight_.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
  waitForFrames(kFramesInFlight);
}

void RenderWindow::waitForFrames(size_t mostInFlight) {
  while (inFlight_.size() > mostInFlight) {
    auto* oldest = static_cast<GLsync>(inFlight_.front());
    inFlight_.pop_front();
    // No timeout: a frame that never finishes is a lost context, and waiting is all there is to do.
    while (glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1e9)) == GL_TIMEOUT_EXPIRED) {
    }
    glDeleteSync(oldest);
  }
}

}  // namespace dw
