#include "platform/render/TextureCache.h"

namespace dw {

TextureCache::~TextureCache() {
  for (auto& [sprite, entry] : textures_) glDeleteTextures(1, &entry.second);
}

GLuint TextureCache::texture(const std::shared_ptr<const Sprite>& sprite) {
  if (!sprite || sprite->width <= 0 || sprite->height <= 0 ||
      sprite->pixels().size() < size_t(sprite->width) * size_t(sprite->height) * 4)
    return 0;
  auto it = textures_.find(sprite.get());
  if (it != textures_.end()) return it->second.second;
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows go up top row first, so v = 0 is the picture's top.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               sprite->pixels().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  textures_[sprite.get()] = {sprite, id};
  return id;
}

std::shared_ptr<const Sprite> TextureCache::sprite(const std::string& resourcePath) {
  // A path that failed once is not tried again by this cache.
  if (resourcePath.empty() || missing_.count(resourcePath)) return nullptr;
  auto sprite = Resources::load<Sprite>(resourcePath);
  if (!sprite) missing_.insert(resourcePath);
  return sprite;
}

}  // namespace dw
