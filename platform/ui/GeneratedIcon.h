#pragma once
// A sprite described in data instead of shipped as a picture: a shape with fill and outline
// colours and an optional glyph, rasterised at load.
//
//   {"shape": "roundedBox", "width": 64, "height": 64, "fill": "#8b5a2b", "outline": "#3b2410",
//    "outlineWidth": 3, "cornerRadius": 0.25, "glyph": "W", "glyphColor": "#ffffff"}

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Codec.h"

namespace dw {

enum class IconShape { Circle, Box, RoundedBox, Diamond, Triangle, Hexagon, Star };
DW_ENUM_NAMES(IconShape, "circle", "box", "roundedBox", "diamond", "triangle", "hexagon", "star")

/// The description of a generated icon.
struct GeneratedIcon {
  IconShape shape = IconShape::Circle;
  int width = 64;
  int height = 64;
  Color fill;
  Color outline{0, 0, 0, 1};
  /// Outline thickness in pixels; 0 draws none.
  float outlineWidth = 0;
  /// Corner radius of a rounded box, as a fraction of the shorter half side.
  float cornerRadius = 0.25f;
  /// Drawn over the shape by the renderer (the pixels hold the shape only).
  std::string glyph;
  Color glyphColor;
  /// Glyph height as a fraction of the icon's height.
  float glyphScale = 0.6f;

  static void reflect(TypeBuilder& t) {
    t.field("shape", &GeneratedIcon::shape)
        .field("width", &GeneratedIcon::width)
        .field("height", &GeneratedIcon::height)
        .field("fill", &GeneratedIcon::fill)
        .field("outline", &GeneratedIcon::outline)
        .field("outlineWidth", &GeneratedIcon::outlineWidth)
        .field("cornerRadius", &GeneratedIcon::cornerRadius)
        .field("glyph", &GeneratedIcon::glyph)
        .field("glyphColor", &GeneratedIcon::glyphColor)
        .field("glyphScale", &GeneratedIcon::glyphScale);
  }

  /// Checks the sizes; fails with where and what.
  void validate(const LoadContext& ctx) const;
  /// RGBA8 pixels, top row first, straight (not premultiplied) alpha, edges anti-aliased.
  std::vector<std::uint8_t> rasterize() const;
};

}  // namespace dw
