#pragma once
// Reads back what was drawn and writes it as a PNG.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace dw {

/// RGB8 pixels, top row first.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};

/// The current framebuffer's back buffer, flipped so the top row comes first.
Picture readFramebuffer(glm::ivec2 size);
/// False when the file cannot be written.
bool writePng(const std::string& path, const Picture& picture);

}  // namespace dw
