#pragma once
// Shared by the offscreen rendering tests: a player on SDL's offscreen driver, frames written to PNG
// and read back from disk, and pixel counts over them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <stb_image.h>

#include "platform/core/Engine.h"
#include "platform/render/DesktopPlayer.h"

namespace dw::testing_render {

/// At `renderScale` (0: the player's own choice, which offscreen is full size).
inline std::unique_ptr<DesktopPlayer> openOffscreen(Engine& engine, float renderScale = 0) {
  PlayerOptions options;
  options.window.offscreen = true;
  options.useDevices = false;
  options.renderScale = renderScale;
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

inline std::string renderToPng(DesktopPlayer& player, const std::string& name, int frames) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::filesystem::remove(path);
  for (int i = 0; i < frames; ++i) {
    if (i == frames - 1) player.requestScreenshot(path);
    player.step(1.0 / 55.0);
  }
  EXPECT_TRUE(player.lastScreenshotSaved());
  return path;
}

/// Pixels inside a window rectangle (window units equal pixels here) that pass a test.
template <class Test>
inline int pixelsIn(const Png& png, glm::vec2 min, glm::vec2 max, Test test) {
  int n = 0;
  for (int y = std::max(0, int(min.y)); y < std::min(png.height, int(max.y)); ++y)
    for (int x = std::max(0, int(min.x)); x < std::min(png.width, int(max.x)); ++x) n += test(png.at(x, y));
  return n;
}

}  // namespace dw::testing_render
