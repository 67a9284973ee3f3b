#include "platform/ui/Sprite.h"

#include <stb_image.h>

namespace dw {

Color Sprite::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const std::uint8_t* p = &pixels()[(size_t(y) * size_t(width) + size_t(x)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

const std::vector<std::uint8_t>& Sprite::pixels() const {
  std::call_once(painted_, [this] {
    if (icon) pixels_ = icon->rasterize();
  });
  return pixels_;
}

std::shared_ptr<Sprite> Sprite::fromIcon(const GeneratedIcon& icon) {
  auto sprite = std::make_shared<Sprite>();
  sprite->width = icon.width;
  sprite->height = icon.height;
  sprite->icon = icon;
  return sprite;
}

std::shared_ptr<Sprite> Sprite::fromPng(const std::vector<std::uint8_t>& bytes, const std::string& source) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
  if (!data) throw LoadError(source + ": not a readable PNG image (" + stbi_failure_reason() + ")");
  auto sprite = std::make_shared<Sprite>();
  sprite->width = w;
  sprite->height = h;
  sprite->pixels_.assign(data, data + size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  return sprite;
}

std::filesystem::path AssetLoader<Sprite>::find(const std::string& resourcePath) {
  return Resources::find(resourcePath, {".png", ".json"});
}

std::shared_ptr<Sprite> AssetLoader<Sprite>::load(const std::filesystem::path& file, LoadContext& ctx) {
  if (file.extension() == ".png") {
    return Sprite::fromPng(readBinaryFile(file), file.string());
  }
  GeneratedIcon icon;
  readFields(recordInfo<GeneratedIcon>(), &icon, readJsonFile(file), ctx);
  icon.validate(ctx);
  return Sprite::fromIcon(icon);
}

}  // namespace dw
