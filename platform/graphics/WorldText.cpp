/*
 * Binds the label's fields and the SetText operation to the names data uses, and registers the
 * component; nothing is laid out or drawn here.
 */
#include "platform/graphics/WorldText.h"

namespace dw {

void WorldText::reflect(TypeBuilder& t) {
  t.field("text", &WorldText::text)
      .field("size", &WorldText::size)
      .field("color", &WorldText::color)
      .field("alignment", &WorldText::alignment)
      .field("billboard", &WorldText::billboard)
      .field("alwaysOnTop", &WorldText::alwaysOnTop)
      .op("SetText", &WorldText::setText);
}

DW_REGISTER_COMPONENT(WorldText);

}  // namespace dw
