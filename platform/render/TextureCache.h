#pragma once
// GL textures of sprites, uploaded from their RGBA8 pixels on first use.

#include <map>
#include <memory>
#include <set>
#include <string>

#include <GL/glcorearb.h>

#include "platform/ui/Sprite.h"

namespace dw {

/// Textures by sprite; holds the sprites so that an address is never reused for another one.
class TextureCache {
public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// 0 for an empty sprite.
  GLuint texture(const std::shared_ptr<const Sprite>& sprite);
  /// The sprite at a resource path, or null (its load error is logged once).
  std::shared_ptr<const Sprite> sprite(const std::string& resourcePath);

private:
  std::map<const Sprite*, std::pair<std::shared_ptr<const Sprite>, GLuint>> textures_;
  std::set<std::string> missing_;
};

}  // namespace dw
