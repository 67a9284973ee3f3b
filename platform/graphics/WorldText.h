#pragma once
// Text drawn in the world, for labels and floating numbers.

#include <string>

#include "platform/core/Codec.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace dw {

enum class TextAlignment { Left, Center, Right };
DW_ENUM_NAMES(TextAlignment, "Left", "Center", "Right")

/// A line (or lines, split at '\n') of text at the object, in its x/y plane or facing the camera.
class WorldText : public Component {
public:
  std::string text;
  /// Height of one line in world units before the object's scale.
  float size = 0.5f;
  Color color;
  TextAlignment alignment = TextAlignment::Center;
  bool billboard = true;
  /// Draw over the world, ignoring depth, so walls never hide it.
  bool alwaysOnTop = false;

  static void reflect(TypeBuilder& t);

  float alpha() const { return color.a; }
  void setAlpha(float a) { color.a = a; }
  void setText(const std::string& value) { text = value; }
};

}  // namespace dw
