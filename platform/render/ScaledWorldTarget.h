#pragma once
// The world drawn at a fraction of the window's resolution: a colour and depth framebuffer of the
// scaled size, stretched over the whole window afterwards, so that the widgets drawn next stay at
// the window's own resolution. A software rasteriser's time goes with the pixels it fills: at half
// the width and height the world's pixel work is about a quarter, and round shapes pick coarser
// detail levels for their smaller outlines, while the stretch costs about one textured pass over the
// window.

#include <GL/glcorearb.h>
#include <glm/glm.hpp>

#include "platform/render/ShaderProgram.h"

namespace dw {

/// Needs a current GL 3.3 core context for its whole life.
class ScaledWorldTarget {
public:
  ScaledWorldTarget();
  ~ScaledWorldTarget();
  ScaledWorldTarget(const ScaledWorldTarget&) = delete;
  ScaledWorldTarget& operator=(const ScaledWorldTarget&) = delete;

  /// The size the world is drawn at for a window of `window` pixels: `scale` of each side, rounded,
  /// at least one pixel.
  static glm::ivec2 scaledSize(glm::ivec2 window, float scale);
  /// Binds the framebuffer, of `size` pixels (made or remade when a size changes), for the world pass of
  /// a window of `window` pixels.
  void begin(glm::ivec2 size, glm::ivec2 window);
  /// Stretches what was drawn over the whole window's framebuffer and leaves that bound with its full
  /// viewport.
  void end();

private:
  void release();

  ShaderProgram stretch_;
  GLuint vao_ = 0, framebuffer_ = 0, color_ = 0, depth_ = 0;
  glm::ivec2 size_{0}, window_{0};
};

}  // namespace dw
