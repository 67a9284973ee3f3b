#pragma once
// Where content sits inside a box: text in its rectangle, children inside a layout group.

#include "platform/core/Codec.h"

namespace dw {

/// Nine anchor points of a box, top row first.
enum class Alignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
DW_ENUM_NAMES(Alignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight")

/// 0 at the left, 0.5 centred, 1 at the right.
inline float horizontalFraction(Alignment a) { return float(int(a) % 3) * 0.5f; }
/// 0 at the top, 0.5 centred, 1 at the bottom.
inline float verticalFraction(Alignment a) { return float(int(a) / 3) * 0.5f; }

}  // namespace dw
