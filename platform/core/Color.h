/*
 * Stores a colour as four floats, opaque white by default. Equality is exact, and lerp clamps
 * neither `t` nor its result.
 */
#pragma once
// An RGBA colour with components in [0, 1].

namespace dw {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
  static Color lerp(const Color& from, const Color& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
  }
};

}  // namespace dw
