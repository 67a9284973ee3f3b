#include "platform/render/ScaledWorldTarget.h"

#include <algorithm>
#include <cmath>

namespace dw {

namespace {

// One screen-aligned quad that reads the world's picture with a plain interpolated coordinate: the
// cheapest texture read a software rasteriser has.
const char* kStretchVertex = R"(#version 330 core
noperspective out vec2 vUv;
void main() {
  vec2 corner = vec2(gl_VertexID % 2, gl_VertexID / 2);
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
})";

const char* kStretchFragment = R"(#version 330 core
uniform sampler2D uWorld;
noperspective in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = texture(uWorld, vUv); })";

}  // namespace

ScaledWorldTarget::ScaledWorldTarget() : stretch_(kStretchVertex, kStretchFragment) { glGenVertexArrays(1, &vao_); }

ScaledWorldTarget::~ScaledWorldTarget() {
  release();
  glDeleteVertexArrays(1, &vao_);
}

glm::ivec2 ScaledWorldTarget::scaledSize(glm::ivec2 window, float scale) {
  return {std::max(1, int(std::lround(float(window.x) * scale))), std::max(1, int(std::lround(float(window.y) * scale)))};
}

void ScaledWorldTarget::begin(glm::ivec2 size, glm::ivec2 window) {
  if (size != size_ || window != window_) {
    release();
    size_ = size;
    window_ = window;
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // A window a whole number of times the picture's size shows each of its pixels as an even block,
    // which reads sharper than a blend and costs less; any other ratio blends, so no block is wider
    // than its neighbours.
    const bool whole = window.x % size.x == 0 && window.y % size.y == 0 && window.x / size.x == window.y / size.y;
    const GLint filter = whole ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The window's own depth precision, so nearby surfaces sort as they do at full size.
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size.x, size.y);
}

void ScaledWorldTarget::end() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, window_.x, window_.y);
  // Every window pixel is written, so the window's framebuffer needs no clear of its own.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  stretch_.use();
  stretch_.set("uWorld", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void ScaledWorldTarget::release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = color_ = depth_ = 0;
  size_ = window_ = {0, 0};
}

}  // namespace dw
