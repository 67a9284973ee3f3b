/*
 * Turns an icon description into pixels by measuring, at each pixel centre, the signed distance to
 * the shape's edge. That distance gives both the anti-aliased coverage and the blend between
 * outline and fill. The sizes should pass validate first, since rasterize allocates from them
 * unchecked.
 */
#include "platform/ui/GeneratedIcon.h"

#include <algorithm>
#include <cmath>

namespace dw {

namespace {
constexpr int kMaxSide = 2048;

// Signed distances in pixels, negative inside; `p` is relative to the centre with y up and `half`
// is the half size of the icon.
float boxDistance(glm::vec2 p, glm::vec2 half, float radius) {
  // q is measured from the corner of a box shrunk by the radius; subtracting the radius at the end
  // grows it back with round corners. For half size 32 and radius 8, the point (32, 0) gives q =
  // (8, -24) and distance 8 - 8 = 0, exactly on the edge.
  const glm::vec2 q = glm::abs(p) - (half - glm::vec2(radius));
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// The bracket is -1 at the centre and 0 on the edge; the factor, the centre's distance to a side,
// turns it into pixels. With half size 32x32 the centre gives about -22.6.
float diamondDistance(glm::vec2 p, glm::vec2 half) {
  const float a = half.x, b = half.y;
  return (std::abs(p.x) / a + std::abs(p.y) / b - 1.0f) * (a * b / std::sqrt(a * a + b * b));
}

float triangleDistance(glm::vec2 p, float r) {
  // Equilateral, pointing up, circumradius-ish size r.
  const float k = std::sqrt(3.0f);
  // Here r acts as half the side length. Mirroring x and then folding the slanted side onto the
  // base leaves one segment to measure against.
  p.x = std::abs(p.x) - r;
  p.y = p.y + r / k;
  if (p.x + k * p.y > 0.0f) p = glm::vec2(p.x - k * p.y, -k * p.x - p.y) / 2.0f;
  p.x -= std::clamp(p.x, -2.0f * r, 0.0f);
  return -glm::length(p) * (p.y < 0 ? -1.0f : 1.0f);
}

float hexagonDistance(glm::vec2 p, float r) {
  const glm::vec3 k(-0.866025404f, 0.5f, 0.577350269f);
  // Folds the plane by symmetry until only the top edge matters; r is the distance from the centre
  // to a flat side.
  p = glm::abs(p);
  p -= 2.0f * std::min(glm::dot(glm::vec2(k.x, k.y), p), 0.0f) * glm::vec2(k.x, k.y);
  p -= glm::vec2(std::clamp(p.x, -k.z * r, k.z * r), r);
  return glm::length(p) * (p.y < 0 ? -1.0f : 1.0f);
}

float starDistance(glm::vec2 p, float r, float innerFraction) {
  const glm::vec2 k1(0.809016994375f, -0.587785252292f);
  const glm::vec2 k2(-k1.x, k1.y);
  p.x = std::abs(p.x);
  // The reflections fold all five points onto one, so a single edge is enough. That edge runs from
  // the tip at height r to an inner corner at innerFraction * r from the centre.
  p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
  p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
  p.x = std::abs(p.x);
  p.y -= r;
  const glm::vec2 ba = innerFraction * glm::vec2(-k1.y, k1.x) - glm::vec2(0, 1);
  const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
  return glm::length(p - ba * h) * (p.y * ba.x - p.x * ba.y < 0 ? -1.0f : 1.0f);
}

float shapeDistance(const GeneratedIcon& icon, glm::vec2 p, glm::vec2 half) {
  const float shortHalf = std::min(half.x, half.y);
  switch (icon.shape) {
    case IconShape::Circle: return glm::length(p) - shortHalf;
    case IconShape::Box: return boxDistance(p, half, 0.0f);
    case IconShape::RoundedBox:
      // As a fraction of the shorter half side, 0.25 on a 64x64 icon is a radius of 8 pixels.
      return boxDistance(p, half, std::clamp(icon.cornerRadius, 0.0f, 1.0f) * shortHalf);
    case IconShape::Diamond: return diamondDistance(p, half);
    case IconShape::Triangle:
      // Shifted down so the triangle's bounding box is centred.
      return triangleDistance(p + glm::vec2(0, shortHalf * 0.25f), shortHalf * 0.866f * 1.15f);
    // The corners lie at the flat-side distance divided by 0.866, so this factor makes them reach
    // shortHalf.
    case IconShape::Hexagon: return hexagonDistance(p, shortHalf * 0.866f);
    case IconShape::Star: return starDistance(p + glm::vec2(0, shortHalf * 0.1f), shortHalf * 0.95f, 0.45f);
  }
  // A value outside the enum counts as one pixel outside the shape, which yields zero coverage and
  // a transparent icon.
  return 1.0f;
}

std::uint8_t toByte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

void GeneratedIcon::validate(const LoadContext& ctx) const {
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide)
    ctx.fail("icon size " + std::to_string(width) + "x" + std::to_string(height) + " is outside 1.." +
             std::to_string(kMaxSide));
  if (outlineWidth < 0) ctx.fail("outlineWidth must not be negative");
}

std::vector<std::uint8_t> GeneratedIcon::rasterize() const {
  std::vector<std::uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
  const glm::vec2 half(width * 0.5f, height * 0.5f);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Samples pixel centres and flips y, because rows run downwards while the shapes use y up.
      // In a 64x64 icon, pixel (0, 0) becomes (-31.5, 31.5).
      const glm::vec2 p(x + 0.5f - half.x, half.y - (y + 0.5f));
      const float d = shapeDistance(*this, p, half);
      // The edge fades over one pixel: full at d = -0.5, half at 0, none at 0.5.
      const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (coverage <= 0) continue;
      Color c = fill;
      // The outline lies inside the shape. With width 3 it is pure outline down to d = -2.5 and
      // pure fill from -3.5 inwards.
      if (outlineWidth > 0) c = Color::lerp(outline, fill, std::clamp(0.5f - (d + outlineWidth), 0.0f, 1.0f));
      std::uint8_t* px = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
      px[0] = toByte(c.r);
      px[1] = toByte(c.g);
      px[2] = toByte(c.b);
      px[3] = toByte(c.a * coverage);
    }
  }
  return pixels;
}

}  // namespace dw
