#pragma once
// Pictures for images: loaded from a PNG file, or generated from a JSON icon description so the
// game can ship art it makes itself. "Icons/Wood" finds Icons/Wood.png, else Icons/Wood.json.
// A generated picture is painted when something first asks for its pixels (a renderer drawing it), so a
// game that never draws, headless, never paints one.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/Resources.h"
#include "platform/ui/GeneratedIcon.h"

namespace dw {

/// A picture in memory, ready for a renderer to upload.
struct Sprite : Asset {
  int width = 0;
  int height = 0;
  /// Set when the sprite was generated; the renderer draws its glyph.
  std::optional<GeneratedIcon> icon;

  /// RGBA8, top row first, straight alpha; a generated sprite paints them on the first call.
  const std::vector<std::uint8_t>& pixels() const;

  glm::vec2 size() const { return {float(width), float(height)}; }
  /// Width ÷ height; 1 for an empty sprite.
  float aspect() const { return height > 0 ? float(width) / float(height) : 1.0f; }
  /// The pixel at (x, y) from the top-left; transparent outside.
  Color pixel(int x, int y) const;

  static std::shared_ptr<Sprite> fromIcon(const GeneratedIcon& icon);
  /// Decodes PNG bytes; throws LoadError naming `source` when they are not a picture.
  static std::shared_ptr<Sprite> fromPng(const std::vector<std::uint8_t>& bytes, const std::string& source);

private:
  mutable std::vector<std::uint8_t> pixels_;
  mutable std::once_flag painted_;
};

template <>
struct AssetLoader<Sprite> {
  static std::filesystem::path find(const std::string& resourcePath);
  static std::shared_ptr<Sprite> load(const std::filesystem::path& file, LoadContext& ctx);
};

}  // namespace dw
