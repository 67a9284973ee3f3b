#pragma once
// A line or block of text drawn inside its rectangle.

#include <string>

#include "platform/ui/Alignment.h"
#include "platform/ui/Graphic.h"

namespace dw {

/// A text widget; fonts are the renderer's, sizes are in canvas units.
class Text : public Graphic {
public:
  std::string text;
  float fontSize = 24.0f;
  Alignment alignment = Alignment::MiddleCenter;
  /// Long lines break at the rectangle's width when set.
  bool wrap = false;
  /// A thin rim round the letters, so the text reads over any background; transparent draws none.
  Color outlineColor{0, 0, 0, 0};

  static void reflect(TypeBuilder& t);

  void setText(const std::string& value) { text = value; }
};

}  // namespace dw
