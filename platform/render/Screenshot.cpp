/*
 * Copies the rendered pixels into memory with the rows turned over, ready for stb to save as a
 * PNG.
 */
#include "platform/render/Screenshot.h"

#include <cstring>

#include <GL/glcorearb.h>
#include <stb_image_write.h>

namespace dw {

Picture readFramebuffer(glm::ivec2 size) {
  Picture p;
  p.width = size.x;
  p.height = size.y;
  const size_t row = size_t(size.x) * 3;
  std::vector<std::uint8_t> bottomUp(row * size_t(size.y));
  // Rows are packed tightly here; the default alignment of 4 would pad a 5 pixel row from 15 to 16
  // bytes and overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  p.rgb.resize(bottomUp.size());
  // GL's rows start at the bottom.
  for (int y = 0; y < size.y; ++y)
    std::memcpy(&p.rgb[size_t(y) * row], &bottomUp[size_t(size.y - 1 - y) * row], row);
  return p;
}

bool writePng(const std::string& path, const Picture& picture) {
  return stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(), picture.width * 3) != 0;
}

}  // namespace dw
