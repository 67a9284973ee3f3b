#include "platform/ui/Text.h"

namespace dw {

void Text::reflect(TypeBuilder& t) {
  t.base<Graphic>()
      .field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("alignment", &Text::alignment)
      .field("wrap", &Text::wrap)
      .field("outlineColor", &Text::outlineColor)
      .op("setText", &Text::setText);
}

DW_REGISTER_COMPONENT(Text);

}  // namespace dw
